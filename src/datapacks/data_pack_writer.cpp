/*
 * Builds a data pack as text with one JSON value per line, a header first and the records after
 * it. The record methods each add a finished line and note its kind and key beside it. Only when
 * text or gzip is called are those notes turned into the header's counts, so records may be added
 * in any order and the header still matches them.
 */
#include "datapacks/data_pack_writer.h"

#include <QCryptographicHash>
#include <QSet>

#include "core/net/pack_json.h"
#include "datapacks/pack_stream.h"
#include "datapacks/pack_values.h"

namespace davo {

DataPackWriter::DataPackWriter(const QString& version) {
    header.set(QStringLiteral("format"), QStringLiteral("davo-data-pack"));
    header.set(QStringLiteral("version"), version);
}

// The value is turned into JSON at once, so changing it afterwards does not alter the pack. The
// key is the identity by which finalHeader counts distinct records; kinds without one, such as
// "v", get an empty key.
void DataPackWriter::record(const QString& kind, const QVariant& value) {
    OrderedRecord line;
    line.set(QStringLiteral("k"), kind);
    line.set(QStringLiteral("v"), value);
    lines_.append(writePackJson(QVariant::fromValue(line)));
    kinds_.append(kind);
    QString key;
    if (kind == u"m" || kind == u"c" || kind == u"f" || kind == u"fr")
        key = jsonMember(value, u"id").toString();
    else if (kind == u"d")
        key = jsonMember(value, u"barcode").toString();
    else if (kind == u"x")
        key = jsonMember(value, u"m").toString();
    else if (kind == u"del")
        deletionIds_ += jsonMember(value, u"ids").toList().size();
    // Appended for every kind, even when empty: lines_, kinds_ and keys_ must stay the same
    // length, because finalHeader pairs kind and key by index.
    keys_.append(key);
}

// Takes the bytes as they are, without parsing them. The empty kind keeps the line out of the
// header's counts and deletions, whatever it holds.
void DataPackWriter::rawLine(const QByteArray& line) {
    lines_.append(line);
    kinds_.append(QString());
    keys_.append(QString());
}

// The menu id is the key of the line, so two lists for the same menu count as one under "codes".
void DataPackWriter::codeList(const QString& menuId, const QStringList& entries) {
    OrderedRecord v;
    v.set(QStringLiteral("m"), menuId);
    v.set(QStringLiteral("e"), entries);
    record(QStringLiteral("x"), QVariant::fromValue(v));
}

void DataPackWriter::versions(const QString& contentId, const QVariant& list) {
    OrderedRecord v;
    v.set(QStringLiteral("id"), contentId);
    v.set(QStringLiteral("list"), list);
    record(QStringLiteral("v"), QVariant::fromValue(v));
}

// The digest covers the raw bytes, not their base64 form, so a reader has to decode before
// comparing.
void DataPackWriter::document(const QString& id, const QByteArray& bytes, const QString& name,
                              const QString& text, bool withDigest) {
    OrderedRecord v;
    v.set(QStringLiteral("id"), id);
    v.set(QStringLiteral("b64"), QString::fromLatin1(bytes.toBase64()));
    if (withDigest)
        v.set(QStringLiteral("sha256"),
              QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()));
    v.set(QStringLiteral("name"), name);
    if (!text.isEmpty()) v.set(QStringLiteral("text"), text);
    record(QStringLiteral("f"), QVariant::fromValue(v));
}

// Carries no bytes; digest and size are written just as the caller gives them. The line counts
// under "files" together with embedded documents, and one id used in both forms counts once.
void DataPackWriter::remoteDocument(const QString& id, const QString& url, const QString& sha256,
                                    const QString& name, qint64 size, const QString& text) {
    OrderedRecord v;
    v.set(QStringLiteral("id"), id);
    v.set(QStringLiteral("url"), url);
    v.set(QStringLiteral("sha256"), sha256);
    v.set(QStringLiteral("name"), name);
    v.set(QStringLiteral("size"), size);
    if (!text.isEmpty()) v.set(QStringLiteral("text"), text);
    record(QStringLiteral("fr"), QVariant::fromValue(v));
}

// Ids are added up per line, repeats included: one call with 2 ids and another with 3 make
// "deletes" 5.
void DataPackWriter::deletion(const QString& kind, const QStringList& ids) {
    OrderedRecord v;
    v.set(QStringLiteral("t"), kind);
    v.set(QStringLiteral("ids"), ids);
    record(QStringLiteral("del"), QVariant::fromValue(v));
}

// Works on a copy and fills in only what is absent, so "counts" or "deletes" already set in the
// header win over the computed figures.
OrderedRecord DataPackWriter::finalHeader() const {
    OrderedRecord h = header;
    if (!h.contains(u"counts")) {
        // Sets, because a repeated key is one record: two lines for the same menu id give "menus"
        // 1.
        QSet<QString> menus, contents, drugs, codes, files;
        for (qsizetype i = 0; i < kinds_.size(); ++i) {
            const QString& k = kinds_[i];
            if (k == u"m") menus.insert(keys_[i]);
            if (k == u"c") contents.insert(keys_[i]);
            if (k == u"d") drugs.insert(keys_[i]);
            if (k == u"x") codes.insert(keys_[i]);
            if (k == u"f" || k == u"fr") files.insert(keys_[i]);
        }
        OrderedRecord counts;
        counts.set(QStringLiteral("menus"), menus.size());
        counts.set(QStringLiteral("contents"), contents.size());
        counts.set(QStringLiteral("drugs"), drugs.size());
        counts.set(QStringLiteral("codes"), codes.size());
        // A negative countFiles_ lets the content decide and leaves "files" out when there are
        // none; 1 writes it even as 0, and other values omit it even when documents exist.
        const bool countFiles = countFiles_ < 0 ? !files.isEmpty() : countFiles_ == 1;
        if (countFiles) counts.set(QStringLiteral("files"), files.size());
        h.set(QStringLiteral("counts"), QVariant::fromValue(counts));
    }
    if (h.value(u"format").toString() == QLatin1String("davo-data-pack-delta") && !h.contains(u"deletes"))
        h.set(QStringLiteral("deletes"), deletionIds_);
    return h;
}

// The header is worked out anew on each call, so records added between two calls appear in the
// second. The line ending follows the last line too.
QByteArray DataPackWriter::text(const QByteArray& eol) const {
    QByteArray out = writePackJson(QVariant::fromValue(finalHeader()));
    out.append(eol);
    for (const QByteArray& line : lines_) {
        out.append(line);
        out.append(eol);
    }
    return out;
}

QByteArray DataPackWriter::gzip(const QByteArray& eol) const {
    return gzipBytes(text(eol));
}

}  // namespace davo
