#pragma once

#include <QWidget>

#include "business/leave_list_rows.h"
#include "business/leave_record_repository.h"
#include "business/staff_member.h"
#include "ui/kit/entity_list_scaffold.h"

namespace davo {

// The leave records of all staff ("Personel İzin Takibi"), latest start first: who, which kind,
// the days, the return day and, for annual leave, the member's total of that year. A record
// whose member was deleted lists under "Bilinmeyen personel".
class LeaveRecordListScreen : public QWidget {
    Q_OBJECT
public:
    explicit LeaveRecordListScreen(QWidget* parent = nullptr);

    void reload();
    EntityListScaffold<LeaveListRow>* list() const { return list_; }
    const QList<LeaveListRow>& rows() const { return list_->items(); }
    // Opens the form for that record, or for a new one.
    void openForm(const std::optional<LeaveRecord>& record);
    void openStaffList();

private:
    QWidget* buildRow(QWidget* parent, const LeaveListRow& row, EntityRowActions* actions);

    LeaveRecordRepository repository_;
    StaffRepository staff_;
    EntityListScaffold<LeaveListRow>* list_;
};

}  // namespace davo
