/*
 * Formats dates in Turkish and does calendar arithmetic on local days. The month calculations meet
 * in clampedMonthDay, which rolls the year and shortens the day to fit, so addMonths and the two
 * next-occurrence searches can hand it months past December. Leave days rest on fullYearsBetween,
 * which compares month and day rather than counting days. The relative labels read Clock:
 * relativeDayLabel counts calendar days, forumAgo elapsed time.
 */
#include "utils/tr_date.h"

#include <QDate>
#include <QRegularExpression>
#include <QStringList>
#include <QTime>
#include <algorithm>

#include "utils/clock.h"

namespace davo {

namespace {
QString pad2(int value) {
    return QStringLiteral("%1").arg(value, 2, 10, QChar('0'));
}

// Floor division and non-negative remainder, for month arithmetic with negative months.
int floorDiv(int a, int b) {
    // C++ division rounds toward zero, so -1 / 12 is 0; the correction makes it -1 when the signs
    // differ and a remainder is left.
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}
}  // namespace

QString formatTime(const QDateTime& date) {
    const QTime t = date.time();
    return pad2(t.hour()) + QChar(':') + pad2(t.minute());
}

QString formatDateShort(const QDate& d) {
    if (!d.isValid()) return {};
    return pad2(d.day()) + QChar('.') + pad2(d.month()) + QChar('.') + QString::number(d.year());
}

QString formatDateShort(const QDateTime& date) {
    return formatDateShort(date.date());
}

std::optional<QDate> parseDateShort(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4})$"));
    const QRegularExpressionMatch m = pattern.match(text.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    // The pattern checks only the shape; QDate then refuses days such as 31.02.2026. Captures are
    // passed in reverse because QDate takes the year first.
    const QDate date(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    if (!date.isValid()) return std::nullopt;
    return date;
}

QString formatDateLong(const QDateTime& date) {
    return formatDayMonth(date) + QChar(' ') + QString::number(date.date().year());
}

QString formatDayMonth(const QDateTime& date) {
    return QString::number(date.date().day()) + QChar(' ') + trMonthName(date.date().month());
}

QString formatDateTimeShort(const QDateTime& date) {
    if (!date.isValid()) return {};
    return formatDateShort(date) + QChar(' ') + formatTime(date);
}

QString formatDateTimeLong(const QDateTime& date) {
    return formatDateLong(date) + QStringLiteral(" · ") + formatTime(date);
}

QString trMonthName(int month) {
    static const QStringList names = {
        QStringLiteral("Ocak"),   QStringLiteral("Şubat"),   QStringLiteral("Mart"),
        QStringLiteral("Nisan"),  QStringLiteral("Mayıs"),   QStringLiteral("Haziran"),
        QStringLiteral("Temmuz"), QStringLiteral("Ağustos"), QStringLiteral("Eylül"),
        QStringLiteral("Ekim"),   QStringLiteral("Kasım"),   QStringLiteral("Aralık")};
    return names[qBound(1, month, 12) - 1];
}

QString trWeekdayName(int dayOfWeek) {
    static const QStringList names = {QStringLiteral("Pazartesi"), QStringLiteral("Salı"),
                                      QStringLiteral("Çarşamba"),  QStringLiteral("Perşembe"),
                                      QStringLiteral("Cuma"),      QStringLiteral("Cumartesi"),
                                      QStringLiteral("Pazar")};
    return dayOfWeek >= 1 && dayOfWeek <= 6 ? names[dayOfWeek - 1] : names[6];
}

QString trWeekdayName(const QDateTime& date) {
    // An invalid date has weekday 0, which the number overload would name "Pazar"; raising it to 1
    // gives "Pazartesi" instead.
    return trWeekdayName(std::max(1, date.date().dayOfWeek()));
}

QDateTime dateOnly(const QDateTime& date) {
    return QDateTime(date.date(), QTime(0, 0));
}

qint64 daysBetween(const QDateTime& first, const QDateTime& second) {
    // Only the dates count: from 23:59 to 00:01 the next morning is 1.
    return first.date().daysTo(second.date());
}

QDateTime clampedMonthDay(int year, int month, int day) {
    // Months are counted from 0 so that floorDiv yields whole years. Month 14 of 2026 with day 31
    // gives m0 = 13, year 2027, month 2 and, clamped, 28 February. Month 0 gives m0 = -1 and so
    // December of the year before.
    const int m0 = month - 1;
    const int y = year + floorDiv(m0, 12);
    const int m = m0 - floorDiv(m0, 12) * 12 + 1;
    const int last = QDate(y, m, 1).daysInMonth();
    return QDateTime(QDate(y, m, qBound(1, day, last)), QTime(0, 0));
}

QDateTime addMonths(const QDateTime& date, int months) {
    const QDate d = date.date();
    // The result is a midnight, so the time of day is dropped. Clamping makes steps differ from
    // one jump: 31 January plus 1 and again 1 month ends on 28 March in a common year, plus 2
    // months on 31 March.
    return clampedMonthDay(d.year(), d.month() + months, d.day());
}

int fullYearsBetween(const QDate& first, const QDate& second) {
    int years = second.year() - first.year();
    // From 29 February 2024 to 28 February 2025 is still 0 years, as 28 < 29; 1 March makes it 1.
    if (second.month() < first.month() || (second.month() == first.month() && second.day() < first.day()))
        --years;
    return std::max(0, years);
}

int statutoryAnnualLeaveDays(std::optional<int> age, const QDate& asOf, const QDate& hire) {
    const int years = fullYearsBetween(hire, asOf);
    if (years < 1) return 0;
    // Five years from the hire day; a hire on 29 February reaches it on 1 March of a common year.
    QDate fiveYears(hire.year() + 5, hire.month(), hire.day());
    // An invalid QDate sorts before valid ones, so without this replacement the comparison below
    // would grant 20 days as soon as the first year is over.
    if (!fiveYears.isValid()) fiveYears = QDate(hire.year() + 5, 3, 1);
    int days = 14;
    // The year count alone cannot tell the anniversary from the day after. Hired 10.03.2020,
    // 10.03.2025 gives 14 and 11.03.2025 gives 20, both with years = 5.
    if (years > 5 || asOf > fiveYears) days = years >= 15 ? 26 : 20;
    // Taking the larger value keeps 26 at 26; an unknown age changes nothing.
    if (age && (*age <= 18 || *age >= 50)) days = std::max(days, 20);
    return days;
}

QDateTime nextOccurrenceOfMonthDay(int month, int day, std::optional<QDateTime> from) {
    const QDateTime start = dateOnly(from.value_or(Clock::now()));
    const QDateTime candidate = clampedMonthDay(start.date().year(), month, day);
    // Both sides are midnights, so today itself still counts. The wanted day is clamped afresh for
    // the next year: 29 February asked from 1 March 2027 gives 29.02.2028, not the 28th.
    if (candidate < start) return clampedMonthDay(start.date().year() + 1, month, day);
    return candidate;
}

QDateTime nextOccurrenceOfDay(int day, std::optional<QDateTime> from) {
    const QDateTime today = dateOnly(from.value_or(Clock::now()));
    const QDate t = today.date();
    const QDateTime candidate = clampedMonthDay(t.year(), t.month(), day);
    // In December this passes month 13, which clampedMonthDay turns into January of the next year.
    if (candidate < today) return clampedMonthDay(t.year(), t.month() + 1, day);
    return candidate;
}

QString relativeDayLabel(const QDateTime& date) {
    const qint64 n = daysBetween(Clock::now(), date);
    if (n == 0) return QStringLiteral("Bugün");
    if (n == 1) return QStringLiteral("Yarın");
    if (n == -1) return QStringLiteral("Dün");
    if (n < 0) return QString::number(-n) + QStringLiteral(" gün önce");
    return QString::number(n) + QStringLiteral(" gün sonra");
}

QString forumAgo(const QDateTime& time) {
    const qint64 elapsedMs = time.msecsTo(Clock::now());
    const qint64 minutes = elapsedMs / 60000;
    // A time in the future gives a negative count and also reads "şimdi".
    if (minutes < 1) return QStringLiteral("şimdi");
    if (minutes < 60) return QString::number(minutes) + QStringLiteral(" dk önce");
    const qint64 hours = elapsedMs / 3600000;
    if (hours < 24) return QString::number(hours) + QStringLiteral(" sa önce");
    // Divisions cut off the remainder, so 47 hours is 1 day; from 7 full days on the short date is
    // shown.
    const qint64 days = elapsedMs / 86400000;
    if (days <= 6) return QString::number(days) + QStringLiteral(" gün önce");
    return formatDateShort(time);
}

}  // namespace davo
