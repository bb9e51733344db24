#pragma once

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

#include "business/annual_leave.h"
#include "business/leave_record_repository.h"
#include "business/staff_member.h"

namespace davo {

// What the staff card shows of one member as of one day; the screen only lays it out.
struct StaffCardSummary {
    // The muted lines under the name: hire date and length of service, leaving date, birth date
    // and age, phone, SGK number, note (those that apply).
    QStringList detailLines;
    // The annual-leave balance; none without a hire date.
    std::optional<AnnualLeaveBalance> balance;
    // "Yıllık ücretli izin — 4. hizmet yılının hakkı (10.03.2025 tarihinden beri)" or the line
    // naming the day the first right arises.
    QString periodLine;
    // The sentences explaining the balance.
    QString explanation;
    std::optional<QString> advanceWarning;    // more used than earned
    std::optional<QString> statutoryWarning;  // entered days below the statutory minimum
    bool birthDateMissing = false;
    // Days per type of this period (from the period start, else the hire day, else all) and in
    // total, both up to the day.
    QMap<LeaveType, int> periodDays;
    QMap<LeaveType, int> totalDays;
    // What the severance calculator gets as leave days not taken: the remaining days (0 below 1);
    // none without a balance.
    std::optional<int> unusedLeaveDays;
};

// `records` are the member's leave records of every type.
StaffCardSummary summarizeStaffCard(const StaffMember& member, const QList<LeaveRecord>& records,
                                    const QDate& today);

}  // namespace davo
