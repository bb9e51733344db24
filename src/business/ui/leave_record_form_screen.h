#pragma once

#include <qcoro/qcorotask.h>

#include <QWidget>
#include <optional>

#include "business/leave_record_repository.h"
#include "business/staff_member.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;

namespace davo {

class DateField;
class EntityFormScaffold;

// The form of a leave record ("Yeni İzin Kaydı", "İzin Kaydını Düzenle"): member (with a way to
// add one on the spot), type, first and last day, whether Sundays and holidays count, the day
// count, a note and the home-panel switch. A new record may come with its member chosen (the
// staff card gives its own). Once saved it holds the stored record, so saving again after a
// failed later step updates that record instead of adding a second one.
class LeaveRecordFormScreen : public QWidget {
    Q_OBJECT
public:
    explicit LeaveRecordFormScreen(const std::optional<LeaveRecord>& record,
                                   const std::optional<QString>& staffId = std::nullopt,
                                   QWidget* parent = nullptr);

    EntityFormScaffold* form() const { return form_; }
    const std::optional<LeaveRecord>& record() const { return record_; }
    const QList<StaffMember>& staff() const { return staff_; }
    std::optional<QString> selectedStaffId() const;
    // Reads the staff again and selects the member with that id (nothing when there is none).
    void loadStaff(const std::optional<QString>& wantedId);
    void setDates(const std::optional<QDate>& start, const std::optional<QDate>& end);
    // "Kullanılan gün sayısı: 3 gün" while both days are chosen in order; empty otherwise.
    QString dayCountText() const;

private:
    QCoro::Task<void> addStaff();
    std::optional<QString> precheck() const;
    void save();
    void showDayCount();

    std::optional<LeaveRecord> record_;
    LeaveRecordRepository repository_;
    QList<StaffMember> staff_;
    std::optional<QDate> start_;
    std::optional<QDate> end_;
    bool show_ = true;

    QComboBox* staffChoice_;
    QComboBox* typeChoice_;
    DateField* startField_;
    DateField* endField_;
    QCheckBox* exclude_;
    QLabel* dayCount_;
    QLabel* estimateNote_;  // bayram days left out whose dates are estimates
    QPlainTextEdit* note_;
    EntityFormScaffold* form_;
};

}  // namespace davo
