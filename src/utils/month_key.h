#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

namespace davo {

// The key of a calendar month, "2025-03": the year in decimal digits, "-", the month padded to
// two digits. Monthly series (card due cycles, the net worth history) are keyed by it.
QString monthKey(const QDate& date);
inline QString monthKey(const QDateTime& date) {
    return monthKey(date.date());
}

// The two numbers of a month key as written, not yet checked against the calendar ("2025-13"
// gives 2025 and 13): the one reader of the text, for those that need the day and for those that
// only name the month.
struct MonthKeyParts {
    int year = 0;
    int month = 0;
};
// None unless the text is exactly two decimal integers joined by "-".
std::optional<MonthKeyParts> readMonthKey(const QString& key);

// The first day of the keyed month, 00:00 local time. Throws std::invalid_argument when the text
// is not two integers joined by "-" naming a month.
QDateTime parseMonthKey(const QString& key);

}  // namespace davo
