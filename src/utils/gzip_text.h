#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace davo {

// The content of gzip data (RFC 1952, members one after another); none when the bytes are not
// complete gzip data.
std::optional<QByteArray> gunzipBytes(const QByteArray& compressed);
// Strict UTF-8: none for a malformed sequence.
std::optional<QString> decodeUtf8Strict(const QByteArray& bytes);

}  // namespace davo
