#pragma once

#include <QDateTime>
#include <QString>
#include <QVariantMap>
#include <optional>

// Readers for the value kinds of stored records: each throws RecordFormatError, naming the
// record kind and the key, when the value is of another kind.
namespace davo::record_fields {

QString requiredText(const QVariantMap& map, const QString& key, const QString& kind);
std::optional<QString> optionalText(const QVariantMap& map, const QString& key, const QString& kind);
// Whole numbers only; a real number is refused even when it has no fraction.
int optionalInt(const QVariantMap& map, const QString& key, int fallback, const QString& kind);
bool optionalBool(const QVariantMap& map, const QString& key, bool fallback, const QString& kind);

QVariant nullable(const std::optional<QString>& value);

// ISO-8601 with milliseconds, "Z" only for UTC values: 2026-09-01T00:00:00.000Z.
QString isoText(const QDateTime& value);
// Date or date and time; an offset gives a UTC value, none when the text does not parse.
std::optional<QDateTime> parseIso(const QString& text);

}  // namespace davo::record_fields
