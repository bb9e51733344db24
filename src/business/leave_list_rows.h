#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "business/leave_record_repository.h"
#include "business/staff_member.h"

namespace davo {

// What the leave list shows of one record.
struct LeaveListRow {
    LeaveRecord record;
    // The member's name (or "Bilinmeyen personel" once the member is gone), " · ", the type.
    QString heading;
    // "01.02.2025 – 05.02.2025 (4 gün)".
    QString datesLine;
    // "Dönüş: " and the day after the end, with "Bugün", "Yarın" or "2 gün sonra" while that day
    // is at most three days ahead.
    QString returnLine;
    // For annual leave of a member who still exists: "2025 yılında kullanılan yıllık izin: 9 gün".
    std::optional<QString> yearLine;

    QString subtitle() const;
    QString searchText() const;
    // The words naming the record in the delete question and its failure.
    QString label() const { return heading + QStringLiteral(" izin kaydı"); }
};

using StaffLookup = std::function<std::optional<StaffMember>(const QString& id)>;

// The rows of the records in their order, as of today. Each member is looked up once, and the
// yearly totals come from `records` itself, so a reload reads the leave box only once.
QList<LeaveListRow> buildLeaveListRows(const QList<LeaveRecord>& records, const StaffLookup& staffById);

}  // namespace davo
