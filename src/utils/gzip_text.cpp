/*
 * Unpacks gzip data in 64 KiB pieces into one byte array, and separately decodes bytes as UTF-8.
 * Both functions give no value on failure instead of a partial result.
 */
#include "utils/gzip_text.h"

#include <zlib.h>

#include <QStringDecoder>

namespace davo {

std::optional<QByteArray> gunzipBytes(const QByteArray& compressed) {
    if (compressed.isEmpty()) return std::nullopt;
    z_stream zs{};
    // The 16 added to the window bits makes zlib expect a gzip header and trailer, not a zlib one.
    if (inflateInit2(&zs, 15 + 16) != Z_OK) return std::nullopt;
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.constData()));
    zs.avail_in = static_cast<uInt>(compressed.size());
    QByteArray out;
    char buffer[65536];
    int rc = Z_OK;
    while (true) {
        zs.next_out = reinterpret_cast<Bytef*>(buffer);
        zs.avail_out = sizeof buffer;
        rc = inflate(&zs, Z_NO_FLUSH);
        out.append(buffer, static_cast<qsizetype>(sizeof buffer - zs.avail_out));
        // Bytes left after a finished member must start another one; trailing bytes that do not
        // make the whole input fail.
        if (rc == Z_STREAM_END) {
            if (zs.avail_in == 0) break;
            if (inflateReset(&zs) != Z_OK) break;  // the next member
            continue;
        }
        if (rc != Z_OK) break;
        if (zs.avail_in == 0 && zs.avail_out != 0) break;  // input ended inside a member
    }
    inflateEnd(&zs);
    if (rc != Z_STREAM_END) return std::nullopt;
    return out;
}

std::optional<QString> decodeUtf8Strict(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    // The error state is known only after decode() has run.
    if (decoder.hasError()) return std::nullopt;
    return text;
}

}  // namespace davo
