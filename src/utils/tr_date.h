#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace davo {

// Turkish date texts and calendar-day arithmetic shared by every screen. Dates are local
// date-times; a calendar day is a local midnight. "Now" comes from Clock.

QString formatTime(const QDateTime& date);  // "09:05"
// "05.01.2026"; empty for an invalid date.
QString formatDateShort(const QDateTime& date);
QString formatDateShort(const QDate& date);
// A date typed as "gg.aa.yyyy" (one or two digits for day and month, four for the year,
// spaces around ignored); none for anything else, a two-digit year or a day the month lacks.
std::optional<QDate> parseDateShort(const QString& text);
QString formatDateLong(const QDateTime& date);       // "5 Ocak 2026"
QString formatDayMonth(const QDateTime& date);       // "5 Ocak"
QString formatDateTimeShort(const QDateTime& date);  // "05.01.2026 09:05"; empty when invalid
QString formatDateTimeLong(const QDateTime& date);   // "5 Ocak 2026 · 09:05"

// Month 1..12; numbers outside clamp to "Ocak" / "Aralık".
QString trMonthName(int month);
QString trWeekdayName(const QDateTime& date);
// "Pazartesi" for 1 … "Pazar" for 7 (and for any other number).
QString trWeekdayName(int dayOfWeek);

QDateTime dateOnly(const QDateTime& date);
// Whole calendar days from first to second (positive when second is later); time of day and
// daylight-saving changes play no part.
qint64 daysBetween(const QDateTime& first, const QDateTime& second);
// The day in a month that may lie outside 1..12 (rolling the year), clamped into that month.
QDateTime clampedMonthDay(int year, int month, int day);
QDateTime addMonths(const QDateTime& date, int months);
// Whole calendar years from first to second: the difference of the years, one less when second's
// month and day come before first's; never below 0.
int fullYearsBetween(const QDate& first, const QDate& second);
// The least annual paid leave the labour law grants for the service from `hire` to `asOf`: 0
// before one full year (whatever the age), 14 up to five years (on the fifth anniversary still
// 14, from the day after 20), 20 below fifteen years, 26 from then on. An age of 18 or less or 50
// or more lifts a lower minimum to 20.
int statutoryAnnualLeaveDays(std::optional<int> age, const QDate& asOf, const QDate& hire);
// First calendar day on or after `from` (default today) with that month and (clamped) day.
QDateTime nextOccurrenceOfMonthDay(int month, int day, std::optional<QDateTime> from = std::nullopt);
// First calendar day from the calendar day of `from` (default today) on with that (clamped) day
// of the month.
QDateTime nextOccurrenceOfDay(int day, std::optional<QDateTime> from = std::nullopt);

// "Bugün", "Yarın", "Dün", "3 gün önce", "2 gün sonra".
QString relativeDayLabel(const QDateTime& date);
// "şimdi", "5 dk önce", "2 sa önce", "3 gün önce" or the short date.
QString forumAgo(const QDateTime& time);

}  // namespace davo
