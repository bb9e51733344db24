/*
 * Reads a pack of JSON lines into the knowledge-base stores and proves that the load was complete.
 * The first non-blank line must be the header; each later line is routed to a store by its "k"
 * tag, while its id goes into a set for that kind. After the last line the set sizes are compared
 * with the header's counts, and only then are the cached views dropped and the totals returned.
 * Every failure leaves as an exception.
 */
#include "sample-pack/sample_pack_loader.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <stdexcept>

#include "core/box_store.h"
#include "core/document_store.h"
#include "kb/content_repository.h"
#include "kb/content_store.h"
#include "kb/menu_repository.h"
#include "kb/menu_store.h"

namespace davo::samplepack {

namespace {

[[noreturn]] void fail(const QString& message) {
    throw std::runtime_error(message.toStdString());
}

// A missing or non-numeric count reads as 0, so a header without "codes" matches only a pack that
// holds no code lists.
int headerCount(const QJsonObject& header, const char* key) {
    return header.value(QStringLiteral("counts")).toObject().value(QLatin1String(key)).toInt();
}

}  // namespace

QString sourcePath() {
    return QStringLiteral(DAVO_SAMPLE_PACK);
}

SamplePackCounts loadSamplePack(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) fail(QStringLiteral("Örnek paket açılamadı: ") + path);
    // A newline at the end of the file yields one empty last element, which the blank check in the
    // loop skips.
    const QList<QByteArray> lines = file.readAll().split('\n');

    SamplePackCounts counts;
    QJsonObject header;
    // Sets count distinct ids, not lines: two "m" lines with the same id add 1 to the menu count,
    // so the header has to count the same way.
    QSet<QString> menus, contents, codes, files;
    ContentStore::withFullBox([&] {
        for (const QByteArray& raw : lines) {
            if (raw.trimmed().isEmpty()) continue;
            QJsonParseError error;
            const QJsonDocument doc = QJsonDocument::fromJson(raw, &error);
            if (error.error != QJsonParseError::NoError || !doc.isObject())
                fail(QStringLiteral("Veri paketi bozuk: geçersiz satır."));
            const QJsonObject line = doc.object();
            // The header stays empty until the first non-blank line is accepted. An empty object
            // cannot slip through, as its missing format fails the comparison.
            if (header.isEmpty()) {
                if (line.value(QStringLiteral("format")).toString() != QLatin1String("davo-data-pack"))
                    fail(QStringLiteral("Bu bir DAVO veri paketi değil."));
                header = line;
                counts.version = line.value(QStringLiteral("version")).toString();
                continue;
            }
            const QString kind = line.value(QStringLiteral("k")).toString();
            const QVariantMap v = line.value(QStringLiteral("v")).toObject().toVariantMap();
            if (kind == QLatin1String("m")) {
                const QString id = v.value(QStringLiteral("id")).toString();
                MenuStore::write(id, v);
                menus.insert(id);
            } else if (kind == QLatin1String("c")) {
                const QString id = v.value(QStringLiteral("id")).toString();
                ContentStore::write(id, v);
                contents.insert(id);
            } else if (kind == QLatin1String("x")) {
                const QString menu = v.value(QStringLiteral("m")).toString();
                // The whole list is stored under its menu's id, so a menu with 40 codes adds 1 to
                // the codes count, not 40.
                BoxStore::box(QStringLiteral("code_lists")).put(menu, v.value(QStringLiteral("e")).toList());
                codes.insert(menu);
            } else if (kind == QLatin1String("f")) {
                const QString id = v.value(QStringLiteral("id")).toString();
                // By default fromBase64 skips invalid characters instead of failing, so damaged
                // text shows up only in the digest comparison.
                const QByteArray bytes = QByteArray::fromBase64(v.value(QStringLiteral("b64")).toByteArray());
                const QString digest =
                    QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
                // The comparison is case-sensitive and toHex gives lowercase, so the pack must
                // list lowercase digests. Without "sha256" the comparison is skipped, but the
                // computed digest is still stored.
                if (v.contains(QStringLiteral("sha256")) &&
                    v.value(QStringLiteral("sha256")).toString() != digest)
                    fail(QStringLiteral("Veri paketi bozuk: belge dosyası sağlama toplamı tutmuyor."));
                QVariantMap record;
                record.insert(QStringLiteral("name"), v.value(QStringLiteral("name")));
                record.insert(QStringLiteral("size"), bytes.size());
                record.insert(QStringLiteral("sha256"), digest);
                const QString text = v.value(QStringLiteral("text")).toString();
                // The key is left out when there is no text, so a record with "text" always has
                // some.
                if (!text.isEmpty()) record.insert(QStringLiteral("text"), text);
                record.insert(QStringLiteral("addedAt"),
                              QDateTime::currentDateTime().toString(Qt::ISODateWithMs));
                record.insert(QStringLiteral("bytes"), bytes);
                DocumentStore::ensureOpen();
                DocumentStore::blobs().write(id, record);
                // Shares its set with the "fr" lines, so an id that appears as both kinds counts
                // once.
                files.insert(id);
            } else if (kind == QLatin1String("v")) {
                // A note's earlier texts, kept only where the versions box is open (as installing does).
                if (BoxStore::isBoxOpen(QStringLiteral("content_versions")))
                    BoxStore::box(QStringLiteral("content_versions"))
                        .put(v.value(QStringLiteral("id")).toString(), v.value(QStringLiteral("list")));
            } else if (kind == QLatin1String("fr")) {
                // Fetched on first opening: only counted here, the data-pack installer keeps its record.
                files.insert(v.value(QStringLiteral("id")).toString());
            }
        }
    });
    // Reached with an empty header only when the file had no non-blank line.
    if (header.isEmpty()) fail(QStringLiteral("Veri paketi boş."));
    counts.menus = int(menus.size());
    counts.contents = int(contents.size());
    counts.codes = int(codes.size());
    counts.files = int(files.size());
    if (counts.menus != headerCount(header, "menus") || counts.contents != headerCount(header, "contents") ||
        counts.codes != headerCount(header, "codes") || counts.files != headerCount(header, "files"))
        fail(QStringLiteral("Veri paketi eksik: kayıt sayıları başlıkla uyuşmuyor."));
    // Must follow the writes: anything cached before or during the load may lack the new records.
    MenuRepository::invalidateCache();
    ContentRepository::invalidateCache();
    DocumentStore::invalidateSearchTexts();
    return counts;
}

}  // namespace davo::samplepack
