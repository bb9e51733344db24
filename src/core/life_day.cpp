#include "core/life_day.h"

namespace davo {

namespace {

// The date n months later, its day cut to the last day of a shorter target month.
QDate addMonthsClamped(const QDate& date, int n) {
    const int k = date.year() * 12 + date.month() - 1 + n;
    const int year = k / 12;
    const int month = k % 12 + 1;
    const int last = QDate(year, month, 1).daysInMonth();
    return QDate(year, month, qMin(date.day(), last));
}

}  // namespace

std::optional<LifeSpan> lifeSpanSince(const QDate& start, const QDate& today) {
    if (!start.isValid() || !today.isValid() || today < start) return std::nullopt;
    int m = (today.year() - start.year()) * 12 + today.month() - start.month();
    if (addMonthsClamped(start, m) > today) --m;
    const QDate anniversary = addMonthsClamped(start, m);
    LifeSpan span;
    span.dayNumber = start.daysTo(today) + 1;
    span.years = m / 12;
    span.months = m % 12;
    span.days = int(anniversary.daysTo(today));
    return span;
}

bool isAnniversary(const QDate& date, const QDate& today) {
    if (!date.isValid() || !today.isValid()) return false;
    if (date.year() >= today.year()) return false;
    if (date.month() == 2 && date.day() == 29 && !QDate::isLeapYear(today.year()))
        return today.month() == 2 && today.day() == 28;
    return date.month() == today.month() && date.day() == today.day();
}

QString groupThousands(qint64 value) {
    const bool negative = value < 0;
    // Through the unsigned form, so the smallest number has a positive counterpart.
    QString digits = QString::number(negative ? 0ULL - quint64(value) : quint64(value));
    for (int i = int(digits.size()) - 3; i > 0; i -= 3) digits.insert(i, QLatin1Char('.'));
    return negative ? QStringLiteral("-") + digits : digits;
}

}  // namespace davo
