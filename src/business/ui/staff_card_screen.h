#pragma once

#include <QWidget>
#include <optional>

#include "business/leave_record_repository.h"
#include "business/staff_card_summary.h"
#include "business/staff_member.h"
#include "calculators/ui/tazminat_screen.h"

class QVBoxLayout;

namespace davo {

class ScreenPage;

// The card of one staff member ("Personel Kartı"): personal data with length of service and age,
// the annual-leave balance of the current service year with its warnings, the days per leave
// type, the member's leave records, the statutory leave rules and the way into the severance
// calculator. It shows what it read at its last reload and reloads after a leave form saved.
class StaffCardScreen : public QWidget {
    Q_OBJECT
public:
    explicit StaffCardScreen(const QString& staffId, QWidget* parent = nullptr);

    void reload();
    const std::optional<StaffMember>& member() const { return member_; }
    const QList<LeaveRecord>& records() const { return records_; }
    // What the severance calculator is opened with, as of today.
    TazminatPrefill severancePrefill() const;
    // Opens the leave form for that record, or for a new one of this member.
    void openLeaveForm(const std::optional<LeaveRecord>& record);
    void openSeverance();

private:
    void rebuild();
    QWidget* summaryCard(const StaffCardSummary& s);
    QWidget* leaveCard(const StaffCardSummary& s);
    QWidget* recordsCard();
    QWidget* rulesCard();

    QString staffId_;
    StaffRepository staff_;
    LeaveRecordRepository leaves_;
    std::optional<StaffMember> member_;
    QList<LeaveRecord> records_;
    ScreenPage* page_;
    QVBoxLayout* column_;
    bool rulesOpen_ = false;
};

}  // namespace davo
