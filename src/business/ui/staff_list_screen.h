#pragma once

#include <QWidget>
#include <optional>

#include "business/staff_member.h"
#include "ui/kit/dialog_seam.h"
#include "ui/kit/entity_list_scaffold.h"
#include "ui/kit/forms/register_kit.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;

namespace davo {

class MoneyField;

class DateField;
class TextFormField;

// The dialog that adds a member ("Yeni Personel") or edits one ("Personel Düzenle"). "Kaydet"
// checks the fields and writes the member; a write that fails is shown and keeps the dialog
// with its input.
class StaffDialog : public DialogFrame {
    Q_OBJECT
public:
    StaffDialog(QWidget* parent, const std::optional<StaffMember>& member);

    // The saved member, once "Kaydet" wrote it.
    const std::optional<StaffMember>& saved() const { return saved_; }
    DateField* hireField() const { return hire_; }
    DateField* birthField() const { return birth_; }
    DateField* exitField() const { return exit_; }
    QCheckBox* leftSwitch() const { return left_; }
    // Shows the exit date and the severance estimate for the values now in the fields.
    void refresh();

private:
    void save();

    std::optional<StaffMember> member_;
    std::optional<StaffMember> saved_;
    TextFormField* name_;
    TextFormField* days_;
    TextFormField* phone_;
    TextFormField* sgkNo_;
    DateField* hire_;
    DateField* birth_;
    MoneyField* wage_;
    QCheckBox* left_;
    DateField* exit_;
    QLabel* estimate_;
    QPlainTextEdit* note_;
};

// The saved member, none when the dialog was left.
std::optional<StaffMember> editStaffDialog(QWidget* context, const std::optional<StaffMember>& member);

// The staff, current and former ("Personel Listesi"). A tap opens the member's staff card. In
// pick mode ("Personel Seç") a tap, or saving a new member, closes the screen with the member's
// id as its result; rows can be neither edited nor deleted there.
class StaffListScreen : public QWidget {
    Q_OBJECT
public:
    explicit StaffListScreen(bool pickMode = false, QWidget* parent = nullptr);

    void reload();
    const QList<StaffMember>& members() const { return list_->items(); }
    EntityListScaffold<StaffMember>* list() const { return list_; }
    std::optional<StaffMember> picked() const { return pick_.picked(); }

private:
    QWidget* buildRow(QWidget* parent, const StaffMember& member, EntityRowActions* actions);
    void openCard(const StaffMember& member);

    RecordPick<StaffMember> pick_;
    StaffRepository repository_;
    EntityListScaffold<StaffMember>* list_;
    QWidget* header_ = nullptr;
    std::optional<double> ceiling_;  // the stored severance ceiling, read at each reload
};

}  // namespace davo
