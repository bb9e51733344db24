/*
 * Grades a date by its distance in days from Clock::now() and words it in Turkish.
 */
#include "utils/deadline_status.h"

#include "utils/clock.h"
#include "utils/tr_date.h"

namespace davo {

DeadlineStatus deadlineStatus(const QDateTime& date, int dangerDays, int warnDays) {
    const qint64 d = daysBetween(Clock::now(), date);
    if (d < 0) return {DeadlineLevel::red, QStringLiteral("Süresi geçti (%1 gün önce)").arg(-d)};
    if (d == 0) return {DeadlineLevel::red, QStringLiteral("Bugün")};
    const QString left = QStringLiteral("%1 gün kaldı").arg(d);
    // The narrower limit is tested first: with limits 3 and 10, 3 days is red, 10 orange, 11
    // green.
    if (d <= dangerDays) return {DeadlineLevel::red, left};
    if (d <= warnDays) return {DeadlineLevel::orange, left};
    return {DeadlineLevel::green, left};
}

}  // namespace davo
