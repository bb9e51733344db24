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

// A month key as written, the one reader of the text: split at "-", the first piece the year and
// the second the month, each read as a decimal integer (none where it is missing or does not
// read) and not yet checked against the calendar ("2025-13" gives 2025 and 13). Each caller keeps
// what it needs: labels show the year as written, due days fall back piece by piece.
struct MonthKeyParts {
    qsizetype pieces = 0;
    QString yearText;
    std::optional<int> year;
    std::optional<int> month;
    // Exactly a year and a month, both integers.
    bool whole() const { return pieces == 2 && year && month; }
};
MonthKeyParts readMonthKey(const QString& key);

// The first day of the keyed month, 00:00 local time. Throws std::invalid_argument when the text
// is not two integers joined by "-" naming a month.
QDateTime parseMonthKey(const QString& key);

}  // namespace davo
