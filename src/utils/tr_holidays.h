#pragma once

#include <QDate>
#include <QDateTime>
#include <QSet>
#include <QString>
#include <optional>

namespace davo {

// Official holidays of Turkey: the fixed national days of every year plus the religious holidays
// of the years in the table (no eves, no half days). Years without a table row add nothing.
QSet<QDate> officialHolidaysForYear(int year);
// Whether the calendar day of `date` is an official holiday; handed to others as a day predicate.
bool isOfficialHoliday(const QDateTime& date);

// One day of Ramazan Bayramı or Kurban Bayramı in the table.
struct ReligiousHolidayDay {
    QDate date;
    QString name;           // "Ramazan Bayramı", "Kurban Bayramı"
    int number = 0;         // 1 for the first day
    bool estimate = false;  // the date is not confirmed yet ("tahmini")
};
// The religious holiday on that calendar day, if the table has one.
std::optional<ReligiousHolidayDay> religiousHolidayOn(const QDate& day);
// The last year the religious-holiday table covers.
int religiousHolidaysLastYear();

}  // namespace davo
