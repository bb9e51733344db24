#pragma once

#include <QStringView>
#include <QVariant>
#include <optional>

namespace davo {

// Reads one JSON text (RFC 8259, strict: no comments, no trailing commas, no leading zeros, no
// raw control characters in strings) into Qt values: objects as OrderedRecord (members in the
// order written; a repeated name keeps its first place and its last value), arrays as
// QVariantList, strings as QString, integers that fit as qint64 and other numbers as double,
// true/false as bool and null as a std::nullptr_t variant. None on a syntax error, and for input
// nested deeper than 512 levels.
std::optional<QVariant> parsePackJson(QStringView text);

// Writes Qt values as compact JSON, keeping the member order of OrderedRecords (QVariantMaps in
// key order). Byte arrays are not JSON and are refused with std::invalid_argument.
QByteArray writePackJson(const QVariant& value);

}  // namespace davo
