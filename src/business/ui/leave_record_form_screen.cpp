/*
 * Builds the form of one leave record and keeps its day count in step with the input. Changes to
 * either date or to the holiday check box end in showDayCount, which recalculates the texts from
 * start_, end_ and the check box. The staff list and its drop-down are filled together by
 * loadStaff, both at the start and after a visit to the staff screen. Saving relies on precheck
 * for a chosen member and two ordered dates, then stores the record and applies the home-panel
 * switch to its reminder.
 */
#include "business/ui/leave_record_form_screen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "business/annual_leave.h"
#include "business/ui/staff_list_screen.h"
#include "reminders/dashboard_visibility.h"
#include "reminders/ui/dashboard_visibility_toggle.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/date_field.h"
#include "ui/kit/entity_form_scaffold.h"
#include "ui/kit/forms/form_kit.h"
#include "ui/kit/forms/record_choice_field.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/primitives.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/text_form_field.h"

namespace davo {

LeaveRecordFormScreen::LeaveRecordFormScreen(const std::optional<LeaveRecord>& record,
                                             const std::optional<QString>& staffId, QWidget* parent)
    : QWidget(parent), record_(record) {
    setObjectName("leave-record-form");
    if (record_) {
        start_ = record_->startDate.date();
        end_ = record_->endDate.date();
        // Loads the stored state of the reminder, because save applies show_ even when the switch
        // was never touched. A new record keeps the default of true.
        show_ = !DashboardVisibilityRepository().isHidden(record_->reminderId());
    }
    auto* fields = new QWidget(this);  // parent of the fields until the form takes them
    auto* staffField = new RecordChoiceField(QStringLiteral("izin-personel"), QStringLiteral("Personel"),
                                             QStringLiteral("Personel seçin"), fields);
    staffChoice_ = staffField->combo();
    auto* newStaff = new QPushButton(QStringLiteral("Yeni Personel Ekle"), fields);
    newStaff->setObjectName("izin-yeni-personel");
    newStaff->setIcon(MaterialIcons::icon(QStringLiteral("add"), currentTheme().scheme.primary, 18));
    setRole(newStaff, "textButton");
    connect(newStaff, &QPushButton::clicked, this, [this] { addStaff(); });

    typeChoice_ = new QComboBox;
    typeChoice_->setObjectName("izin-tur");
    for (LeaveType t : kLeaveTypes) typeChoice_->addItem(leaveTypeLabel(t), leaveTypeName(t));
    // The enum value serves as the row number, so kLeaveTypes must list the types in the order of
    // the enum. Save goes the other way and uses the row as an index into kLeaveTypes.
    typeChoice_->setCurrentIndex(int(record_ ? record_->leaveType : LeaveType::yillik));
    QWidget* typeField = labelled(QStringLiteral("İzin Türü"), typeChoice_, fields);

    // The callback stores the day before recounting, since showDayCount reads the member and not
    // the field.
    startField_ = new DateField(
        QStringLiteral("İzin Başlangıç Tarihi"), start_,
        [this](const QDate& d) {
            start_ = d;
            showDayCount();
        },
        fields);
    startField_->setObjectName("izin-baslangic");
    endField_ = new DateField(
        QStringLiteral("İzin Bitiş Tarihi"), end_,
        [this](const QDate& d) {
            end_ = d;
            showDayCount();
        },
        fields);
    endField_->setObjectName("izin-bitis");
    exclude_ = new QCheckBox(QStringLiteral("Pazar günleri ve resmi tatilleri düş"), fields);
    exclude_->setObjectName("izin-tatil-dus");
    // The box is set before its signal is connected. The other way round, checking it would run
    // showDayCount while the two labels it writes to do not exist yet.
    exclude_->setChecked(record_ ? record_->excludeSundaysAndHolidays : true);
    connect(exclude_, &QCheckBox::toggled, this, [this] { showDayCount(); });
    dayCount_ = new QLabel(fields);
    dayCount_->setObjectName("izin-gun-sayisi");
    dayCount_->setWordWrap(true);
    estimateNote_ = new QLabel(fields);
    estimateNote_->setObjectName("izin-tahmini-bayram");
    estimateNote_->setWordWrap(true);

    auto* noteField = new NoteField(QStringLiteral("f-izin-not"), QStringLiteral("Not (opsiyonel)"),
                                    record_ ? record_->note.value_or(QString()) : QString(), fields);
    note_ = noteField->input();

    // The id of the reminder comes from the record, so a new record has none to pass until save
    // has stored it.
    const QStringList ids = record_ ? QStringList{record_->reminderId()} : QStringList();
    auto* toggle = new DashboardVisibilityToggle(
        ids, [this](bool on) { show_ = on; }, fields);

    form_ = new EntityFormScaffold(
        record_ ? QStringLiteral("İzin Kaydını Düzenle") : QStringLiteral("Yeni İzin Kaydı"),
        {staffField, newStaff, typeField, startField_, endField_, exclude_, dayCount_, estimateNote_,
         noteField, toggle},
        [this] { return precheck(); }, syncSave([this] { save(); }), this);
    delete fields;
    hostForm(this, form_);
    // An existing record always selects its own member; the staffId argument counts only for a new
    // one.
    loadStaff(record_ ? record_->staffId : staffId);
    // Fills the labels for the dates of an edited record, and hides both when there are no dates
    // yet.
    showDayCount();
    // The label colours are written out as fixed values, so a theme change needs the whole refresh
    // to run again.
    whenThemeChanges(this, [this] { showDayCount(); });
}

// staff_ and the drop-down must change together, as selectedStaffId resolves the chosen row
// against staff_. Refilling only one could yield the wrong member.
void LeaveRecordFormScreen::loadStaff(const std::optional<QString>& wantedId) {
    staff_ = StaffRepository().all();
    fillRecordChoice(staffChoice_, staff_, wantedId, -1, &StaffMember::fullName);
}

std::optional<QString> LeaveRecordFormScreen::selectedStaffId() const {
    return chosenRecordId(staffChoice_, staff_);
}

// Writes the members as well as the fields, because the count, precheck and save look only at the
// members. The count is refreshed once both are set, so it does not see a new start with an old
// end.
void LeaveRecordFormScreen::setDates(const std::optional<QDate>& start, const std::optional<QDate>& end) {
    start_ = start;
    end_ = end;
    startField_->setValue(start);
    endField_->setValue(end);
    showDayCount();
}

QString LeaveRecordFormScreen::dayCountText() const {
    // Only an end before the start is refused: 5 May to 4 May gives an empty text, while 5 May to
    // 5 May is counted.
    if (!start_ || !end_ || *end_ < *start_) return QString();
    return QStringLiteral("Kullanılan gün sayısı: %1 gün")
        .arg(calculateLeaveDays(*start_, *end_, exclude_->isChecked()));
}

void LeaveRecordFormScreen::showDayCount() {
    const QString text = dayCountText();
    dayCount_->setText(text);
    dayCount_->setVisible(!text.isEmpty());
    // A non-empty text means that both days are set and in order, which is what allows them to be
    // dereferenced here.
    const QString estimate =
        text.isEmpty() ? QString() : estimatedHolidayNote(*start_, *end_, exclude_->isChecked());
    estimateNote_->setText(estimate);
    estimateNote_->setVisible(!estimate.isEmpty());
    const ColorScheme& s = currentTheme().scheme;
    kit::stylePill(
        dayCount_,
        {s.onPrimaryContainer, s.primaryContainer, {}, 12, 10, 12, FontStyle(1.0, QFont::DemiBold)});
    estimateNote_->setStyleSheet(
        QStringLiteral("QLabel { color: %1; font-size: 12px; }").arg(s.onSurfaceVariant.name()));
}

// Passes the current choice to the staff screen and feeds the id it reports to loadStaff. The
// staff are read again there, so a member added in between can be found and selected.
QCoro::Task<void> LeaveRecordFormScreen::addStaff() {
    return pickFromList(this, new StaffListScreen(true), selectedStaffId(),
                        [this](const std::optional<QString>& id) { loadStaff(id); });
}

// The first failed check decides the message. The order of the dates is compared last because that
// needs both of them; a leave of a single day passes.
std::optional<QString> LeaveRecordFormScreen::precheck() const {
    if (!selectedStaffId()) return QStringLiteral("Lütfen personel seçin.");
    if (!start_ || !end_) return QStringLiteral("Lütfen başlangıç ve bitiş tarihini seçin.");
    if (*end_ < *start_) return QStringLiteral("Bitiş tarihi başlangıçtan önce olamaz.");
    return std::nullopt;
}

void LeaveRecordFormScreen::save() {
    // Dereferenced without a check, as are both dates below; precheck must have passed just
    // before.
    const QString staffId = *selectedStaffId();
    // A drop-down without a selection reports row -1, which is raised to 0 and so saves the first
    // type.
    const LeaveType type = kLeaveTypes[std::max(0, typeChoice_->currentIndex())];
    // Both days are stored as midnight in local time.
    const QDateTime start(*start_, QTime(0, 0));
    const QDateTime end(*end_, QTime(0, 0));
    const std::optional<QString> note = trimmedOrNone(note_->toPlainText());
    if (record_) {
        LeaveRecord edited = *record_;
        edited.staffId = staffId;
        edited.leaveType = type;
        edited.startDate = start;
        edited.endDate = end;
        edited.excludeSundaysAndHolidays = exclude_->isChecked();
        edited.note = note;
        repository_.update(edited);
        // Set only after the update has returned, so a failed update leaves the previous record in
        // place.
        record_ = edited;
    } else {
        record_ = repository_.add(staffId, type, start, end, exclude_->isChecked(), note);
    }
    // Needs record_ from the branches above, because a new record gets its reminder id only by
    // being stored.
    applyDashboardVisibility({record_->reminderId()}, show_);
}

}  // namespace davo
