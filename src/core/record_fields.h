#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>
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

// Integers of any width or real numbers.
bool isNumber(const QVariant& value);
std::optional<double> optionalNumber(const QVariantMap& map, const QString& key, const QString& kind);
// A list (either list form the store hands back); the empty list when missing or null.
QVariantList optionalList(const QVariantMap& map, const QString& key, const QString& kind);
// A list whose every element is a text; the empty list when missing or null.
QStringList optionalTextList(const QVariantMap& map, const QString& key, const QString& kind);
// Throws the RecordFormatError of a field that is not what the kind needs.
[[noreturn]] void failField(const QString& kind, const QString& key, const QString& expected);

QVariant nullable(const std::optional<QString>& value);

// ISO-8601 with milliseconds, "Z" only for UTC values: 2026-09-01T00:00:00.000Z.
QString isoText(const QDateTime& value);
// Date or date and time; an offset gives a UTC value, none when the text does not parse.
std::optional<QDateTime> parseIso(const QString& text);

}  // namespace davo::record_fields
