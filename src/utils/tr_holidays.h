#pragma once

#include <QDate>
#include <QDateTime>
#include <QSet>

namespace davo {

// Official holidays of Turkey: the fixed national days of every year plus the religious holidays
// of the years in the table (no eves, no half days). Years without a table row add nothing.
QSet<QDate> officialHolidaysForYear(int year);
// Whether the calendar day of `date` is an official holiday; handed to others as a day predicate.
bool isOfficialHoliday(const QDateTime& date);

}  // namespace davo
