/*
 * Keeps earlier texts of notes in a box, compressed, and reads them back. recordIfChanged packs
 * the replaced text and appends it to the item's list, while of() unpacks that list and turns it
 * round to newest first. count and allStamps read just the stored maps, so they cost no
 * decompression and also include versions whose text would fail to unpack.
 */
#include "kb/note_versions.h"

#include <zlib.h>

#include <algorithm>

#include "core/box_store.h"
#include "core/record_fields.h"
#include "core/safe_decode.h"
#include "utils/clock.h"

namespace davo {

namespace {

// Stands in for a missing or unreadable time, so that such a version keeps its text and is still
// listed.
QDateTime fallbackTime() {
    return QDateTime(QDate(2000, 1, 1), QTime(0, 0));
}

QDateTime parseAt(const QVariant& value) {
    const auto parsed = record_fields::parseIso(value.toString());
    return parsed ? *parsed : fallbackTime();
}

// The stored list as maps; anything else in it is left out.
QVariantList rawList(DataBox& box, const QVariant& key) {
    const QVariant value = box.get(key);
    if (value.typeId() != QMetaType::QVariantList) return {};
    return value.toList();
}

// Used for counting, stamps and rewriting; of() takes rawList instead, so that decoding also meets
// the entries that are not maps.
QList<QVariantMap> rawMaps(DataBox& box, const QVariant& key) {
    QList<QVariantMap> out;
    for (const QVariant& v : rawList(box, key))
        if (isRecordMap(v)) out << recordMap(v);
    return out;
}

// 15 + 16 asks zlib for the largest window with a gzip header and trailer. The output is sized by
// deflateBound, so a single deflate call with Z_FINISH can complete the stream.
QByteArray gzip(const QByteArray& input) {
    z_stream zs{};
    if (deflateInit2(&zs, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("gzip başlatılamadı");
    QByteArray out(static_cast<qsizetype>(deflateBound(&zs, static_cast<uLong>(input.size()))) + 32,
                   Qt::Uninitialized);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.constData()));
    zs.avail_in = static_cast<uInt>(input.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&zs, Z_FINISH);
    const auto written = static_cast<qsizetype>(zs.total_out);
    deflateEnd(&zs);
    if (rc != Z_STREAM_END) throw std::runtime_error("gzip sıkıştırması tamamlanamadı");
    out.truncate(written);
    return out;
}

// The unpacked size is not known beforehand, so output is gathered in 16384-byte chunks: 40000
// bytes arrive as 16384, 16384 and 7232. Truncated input ends the loop with an error code instead
// of Z_STREAM_END and is reported as corrupt.
QByteArray gunzip(const QByteArray& input) {
    z_stream zs{};
    if (inflateInit2(&zs, 15 + 16) != Z_OK) throw RecordFormatError(QStringLiteral("Sürüm açılamadı."));
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.constData()));
    zs.avail_in = static_cast<uInt>(input.size());
    QByteArray out;
    char chunk[16384];
    int rc = Z_OK;
    while (rc == Z_OK) {
        zs.next_out = reinterpret_cast<Bytef*>(chunk);
        zs.avail_out = sizeof chunk;
        rc = inflate(&zs, Z_NO_FLUSH);
        out.append(chunk, static_cast<qsizetype>(sizeof chunk - zs.avail_out));
    }
    inflateEnd(&zs);
    if (rc != Z_STREAM_END) throw RecordFormatError(QStringLiteral("Sürüm metni bozuk."));
    return out;
}

// The text is required, the time is not: a missing "gz" throws, while a bad "at" falls back.
NoteVersion decodeVersion(const QVariantMap& map) {
    const QVariant gz = map.value(QStringLiteral("gz"));
    if (gz.typeId() != QMetaType::QString) throw RecordFormatError(QStringLiteral("Sürüm metni yok."));
    return {parseAt(map.value(QStringLiteral("at"))), NoteVersions::unpack(gz.toString())};
}

}  // namespace

QString NoteVersions::pack(const QString& text) {
    return QString::fromLatin1(gzip(text.toUtf8()).toBase64());
}

QString NoteVersions::unpack(const QString& packed) {
    // Characters outside Latin-1 turn into "?", which is not Base64, so they too end in the error
    // below.
    const auto decoded =
        QByteArray::fromBase64Encoding(packed.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) throw RecordFormatError(QStringLiteral("Sürüm metni bozuk."));
    return QString::fromUtf8(gunzip(*decoded));
}

bool NoteVersions::recordIfChanged(DataBox& box, const QString& itemId, const std::optional<QString>& newText,
                                   const std::optional<QString>& oldText) {
    // An absent text counts as empty, so removing a long text stores it, and a note that had none
    // stores nothing.
    const QString old = oldText.value_or(QString());
    if (old.size() < kMinLength) return false;
    if (old == newText.value_or(QString())) return false;
    // Rebuilt from the maps alone, so any other entry in the stored list is gone after the put
    // below.
    QVariantList list;
    for (const auto& m : rawMaps(box, itemId)) list << m;
    // The new version goes last and trimming takes from the front: with 8 stored, a ninth pushes
    // out the oldest.
    list << QVariantMap{{"at", record_fields::isoText(Clock::now())},
                        {"gz", pack(old)},
                        {"n", static_cast<qlonglong>(old.size())}};
    while (list.size() > kMaxVersions) list.removeFirst();
    box.put(itemId, list);
    return true;
}

QList<NoteVersion> NoteVersions::of(DataBox& box, const QString& itemId) {
    auto versions =
        decodeAll<NoteVersion>(rawList(box, itemId), &decodeVersion, QString::fromLatin1(kBoxName));
    std::reverse(versions.begin(), versions.end());
    return versions;
}

int NoteVersions::count(DataBox& box, const QString& itemId) {
    return static_cast<int>(rawMaps(box, itemId).size());
}

QList<VersionStamp> NoteVersions::allStamps(DataBox& box) {
    QList<VersionStamp> out;
    for (const QVariant& key : box.keys()) {
        const QString id = key.toString();
        for (const auto& m : rawMaps(box, key)) {
            bool ok = false;
            const int n = m.value(QStringLiteral("n")).toInt(&ok);
            // A missing or non-numeric "n" gives length 0 instead of dropping the stamp.
            out << VersionStamp{id, ok ? n : 0, parseAt(m.value(QStringLiteral("at")))};
        }
    }
    return out;
}

}  // namespace davo
