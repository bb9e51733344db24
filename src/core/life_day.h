#pragma once

#include <QDate>
#include <QString>
#include <optional>

namespace davo {

// How long ago a start date was, counted in calendar days: the start date itself is day 1.
struct LifeSpan {
    qint64 dayNumber = 0;
    int years = 0;
    int months = 0;  // 0..11 beyond the years
    int days = 0;    // since the last month anniversary
    bool operator==(const LifeSpan&) const = default;
};

// None when today is before the start.
std::optional<LifeSpan> lifeSpanSince(const QDate& start, const QDate& today);
// Whether today is the date's anniversary (never in the year of the date itself). One born on
// 29 February celebrates on 28 February in years that are not leap years.
bool isAnniversary(const QDate& date, const QDate& today);
// "1.234.567"; "-" in front of a negative number.
QString groupThousands(qint64 value);

}  // namespace davo
