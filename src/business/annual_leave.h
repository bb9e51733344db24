#pragma once

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <optional>

#include "business/leave_record_repository.h"

// Annual paid leave under the labour law: day counts of a leave, the service anniversaries, the
// balance of the current service year and the days per leave type. Every date here is a
// calendar day.

namespace davo {

// Days of a leave from `start` to `end`, both included; 0 when the end lies before the start.
// With `excludeSundaysAndHolidays` Sundays and official holidays do not count (Saturdays and the
// eves of holidays always do).
int calculateLeaveDays(const QDate& start, const QDate& end, bool excludeSundaysAndHolidays);
// When the count above leaves out bayram days whose dates are still estimates, the sentence that
// says so (the days and their holiday); empty otherwise.
QString estimatedHolidayNote(const QDate& start, const QDate& end, bool excludeSundaysAndHolidays);

// The n-th anniversary of the hire day; 29 February falls on 28 February in a common year.
QDate serviceAnniversary(const QDate& hire, int n);

// One annual leave as the balance takes it: its days and its first day.
struct LeaveDays {
    int days = 0;
    QDate start;
};

// A completed service year: the day its leave right arose, the days counted for it (the larger of
// the entered and the statutory days) and the statutory minimum of that year.
struct ServiceYearEntitlement {
    QDate anniversary;
    int entitledDays = 0;
    int statutoryDays = 0;
};

struct AnnualLeaveBalance {
    QList<ServiceYearEntitlement> serviceYears;  // oldest first
    int entitledThisPeriod = 0;
    int carriedOver = 0;  // may be negative
    int usedThisPeriod = 0;
    int earnedSinceHire = 0;
    int usedSinceHire = 0;
    int futureDays = 0;  // booked to start after the reference day, not deducted yet
    int daysIntoServiceYear = 0;
    std::optional<QDate> nextEntitlementDate;  // none for a member who has left
    int nextEntitlementDays = 0;

    // The anniversary that opened the current service year; none before the first one.
    std::optional<QDate> periodStart() const;
    // entitledThisPeriod + carriedOver − usedThisPeriod (= earned − used since hire).
    int remaining() const { return entitledThisPeriod + carriedOver - usedThisPeriod; }
};

// The balance as of `asOf` (or the termination day when that is earlier) for a member hired on
// `hire` with `enteredDays` agreed per year.
AnnualLeaveBalance computeAnnualLeaveBalance(const QList<LeaveDays>& leaves, const QDate& asOf,
                                             const std::optional<QDate>& birth, int enteredDays,
                                             const QDate& hire, const std::optional<QDate>& termination);

// Days of the records per type (every type present, 0 when none): a record counts wholly when
// its first day is neither before `from` (when given) nor after `asOf`.
QMap<LeaveType, int> leaveDaysByType(const QList<LeaveRecord>& records, const QDate& asOf,
                                     const std::optional<QDate>& from = std::nullopt);

// The length of service from `from` to `to`: "5 yıl 2 ay", "3 yıl", "2 ay", "0 ay".
QString lengthOfServiceText(const QDate& from, const QDate& to);

}  // namespace davo
