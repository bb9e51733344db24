#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace davo {

// The key of a calendar month, "2025-03": the year in decimal digits, "-", the month padded to
// two digits. Monthly series (card due cycles, the net worth history) are keyed by it.
QString monthKey(const QDate& date);
inline QString monthKey(const QDateTime& date) {
    return monthKey(date.date());
}

// The first day of the keyed month, 00:00 local time. Throws std::invalid_argument when the text
// is not two integers joined by "-" naming a month.
QDateTime parseMonthKey(const QString& key);

}  // namespace davo
