/*
 * Unpacks the gzipped drug file named at build time by DAVO_DRUG_DATA, sorts its JSON lines into
 * drugs and meta, and adds the counts file beside it. The result is read on first use and shared
 * by later callers; storeDrugData() copies it into the two drug boxes, which must be open already,
 * and then has the repository load.
 */
#include "support/drug_data.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <stdexcept>

#include "core/box_store.h"
#include "datapacks/pack_stream.h"
#include "drugs/paid_drug_repository.h"

namespace davo::test {

namespace {

DrugData read() {
    const QString path = QStringLiteral(DAVO_DRUG_DATA);
    DrugData data;
    QByteArray text;
    ByteChunkSource chunks = gunzip(fileChunks(path));
    while (const std::optional<QByteArray> chunk = chunks()) text += *chunk;
    for (const QByteArray& line : text.split('\n')) {
        if (line.trimmed().isEmpty()) continue;
        // A line that is not a JSON object yields an empty one, whose missing kind ends in the
        // throw below.
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        const QString kind = o.value(QStringLiteral("k")).toString();
        if (kind == QLatin1String("d"))
            data.drugs.append(o.value(QStringLiteral("v")).toObject().toVariantMap());
        else if (kind == QLatin1String("dm"))
            data.meta = o.value(QStringLiteral("v")).toObject().toVariantMap();
        else
            throw std::runtime_error("unexpected line in " + path.toStdString());
    }
    // The name is cut at ".ndjson", so drugs.ndjson.gz leads to drugs.counts.json.
    QFile counts(path.left(path.indexOf(QLatin1String(".ndjson"))) + QStringLiteral(".counts.json"));
    if (!counts.open(QIODevice::ReadOnly)) throw std::runtime_error("no counts beside " + path.toStdString());
    data.counts = QJsonDocument::fromJson(counts.readAll()).object().toVariantMap();
    return data;
}

}  // namespace

const DrugData& drugData() {
    // If read() throws, the static stays uninitialised and the next call tries again.
    static const DrugData data = read();
    return data;
}

void storeDrugData() {
    QList<std::pair<QVariant, QVariant>> records;
    for (const QVariantMap& d : drugData().drugs) records.append({d.value(QStringLiteral("barcode")), d});
    BoxStore::box(QStringLiteral("paid_drugs")).putAll(records);
    BoxStore::box(QStringLiteral("paid_drug_meta")).put(QStringLiteral("meta"), drugData().meta);
    PaidDrugRepository::instance().load();
}

}  // namespace davo::test
