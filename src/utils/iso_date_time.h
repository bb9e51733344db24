#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace davo {

// The stored form of a local date-time: "2025-03-14T09:30:00.000", no zone designator. A value of
// another zone is written as its local time. Microsecond digits would follow the milliseconds
// when not zero; QDateTime holds milliseconds only, so they never appear.
QString isoLocalText(const QDateTime& value);

// Reads an ISO-8601 date or date and time (extended or basic form, a blank or "T" before the time,
// optional seconds and fraction, "Z" or an offset). A fraction beyond milliseconds is cut off.
// A text with a zone gives that instant in UTC; without one a local date-time. None when the text
// does not parse.
std::optional<QDateTime> parseIsoDateTime(const QString& text);

// parseIsoDateTime as a local date-time.
std::optional<QDateTime> parseIsoLocal(const QString& text);

}  // namespace davo
