#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

// Date-times of the agenda records, stored as local ISO texts (utils/iso_date_time.h).
namespace davo::record_dates {

// A required date-time: missing, null or unreadable reads as the current moment; a value that is
// not a text makes the record undecodable (RecordFormatError).
QDateTime requiredDateTime(const QVariantMap& map, const QString& key, const QString& kind);
// An optional date-time: missing, null or unreadable reads as none; a value that is not a text
// makes the record undecodable.
std::optional<QDateTime> optionalDateTime(const QVariantMap& map, const QString& key, const QString& kind);

QVariant stored(const QDateTime& value);
QVariant stored(const std::optional<QDateTime>& value);

}  // namespace davo::record_dates
