/*
 * Builds the two appointment forms and writes their contents to storage. The constructors fill the
 * fields from an existing record or leave them blank, then hand the scaffold a date check and a
 * save callback. The date and the dashboard switch reach the members through callbacks, while the
 * text fields are read when save() runs. save() updates the held record or adds a new one, and
 * applies the dashboard choice last because that step needs the record's reminder id.
 */
#include "reminders/ui/appointment_form_screen.h"

#include <QLineEdit>

#include "reminders/dashboard_visibility.h"
#include "reminders/ui/dashboard_visibility_toggle.h"
#include "ui/kit/date_time_field.h"
#include "ui/kit/entity_form_scaffold.h"
#include "ui/kit/forms/form_kit.h"
#include "ui/kit/text_form_field.h"

namespace davo {

namespace {

const QString kNoDateTime = QStringLiteral("Lütfen randevu tarih ve saatini seçin.");

// Given to the title and the hospital name; the other text fields have no validator and may stay
// empty.
TextValidator required() {
    return [](const QString& v) { return requiredField(v); };
}

// Works for both optional record types. A new record yields an empty list, which makes the
// dashboard switch start on.
QStringList idsOf(const auto& record) {
    return record ? QStringList{record->reminderId()} : QStringList();
}

}  // namespace

AppointmentFormScreen::AppointmentFormScreen(const std::optional<Appointment>& appointment, QWidget* parent)
    : QWidget(parent), record_(appointment) {
    setObjectName("randevu-formu");
    // Must come before the DateTimeField is built, since the field takes its starting value from
    // dateTime_.
    if (record_) dateTime_ = record_->appointmentDateTime;
    titleCtrl_ =
        new TextFormField(QStringLiteral("randevu-baslik"), QStringLiteral("Randevu Konusu / Başlık"),
                          record_ ? record_->title : QString(), required());
    // A missing person is shown as an empty field; save() goes the other way through
    // trimmedOrNone, so the record holds an optional and not a blank text.
    personCtrl_ =
        new TextFormField(QStringLiteral("randevu-kisi"), QStringLiteral("Kişi / Kurum (opsiyonel)"),
                          record_ ? record_->personOrInstitution.value_or(QString()) : QString());
    addressCtrl_ = new NoteField(QStringLiteral("randevu-adres"), QStringLiteral("Adres (opsiyonel)"),
                                 record_ ? record_->address.value_or(QString()) : QString());
    // The field is not kept as a member: its callback is the one way a picked date gets into
    // dateTime_.
    auto* when = new DateTimeField(dateTime_, [this](const QDateTime& d) { dateTime_ = d; });
    when->setObjectName("randevu-tarih");
    noteCtrl_ = new NoteField(QStringLiteral("randevu-not"), QStringLiteral("Not (opsiyonel)"),
                              record_ ? record_->note.value_or(QString()) : QString());
    auto* toggle = new DashboardVisibilityToggle(idsOf(record_), [this](bool on) { showOnDashboard_ = on; });
    // The toggle reports changes but not its starting state, so that state is read here. Without
    // this line a hidden record would be shown again on saving, as the member defaults to true.
    showOnDashboard_ = toggle->isOn();
    form_ = new EntityFormScaffold(
        record_ ? QStringLiteral("Randevuyu Düzenle") : QStringLiteral("Yeni Randevu"),
        {titleCtrl_, personCtrl_, addressCtrl_, when, noteCtrl_, toggle},
        [this]() -> std::optional<QString> {
            // save() dereferences dateTime_ without testing it and relies on this check having
            // passed.
            if (!dateTime_) return kNoDateTime;
            return std::nullopt;
        },
        syncSave([this] { save(); }));
    hostForm(this, form_);
}

void AppointmentFormScreen::save() {
    const std::optional<QString> person = trimmedOrNone(personCtrl_->text());
    const std::optional<QString> address = trimmedOrNone(addressCtrl_->text());
    const std::optional<QString> note = trimmedOrNone(noteCtrl_->text());
    if (record_) {
        // Editing starts from a full copy, so values the form has no field for, such as
        // snoozedUntil, are carried into update().
        Appointment edited = *record_;
        edited.title = titleCtrl_->text().trimmed();
        edited.personOrInstitution = person;
        edited.address = address;
        edited.appointmentDateTime = *dateTime_;
        edited.note = note;
        repository_.update(edited);
        // Set after update(), so if that throws, record_ still holds the earlier values.
        record_ = edited;
    } else {
        // From here on the form edits the record it made, so saving again after a failure below
        // does not add it twice.
        record_ = repository_.add(titleCtrl_->text(), *dateTime_, person, address, note);
    }
    // By now record_ is set in either branch; a new record has no reminder id before add()
    // returns.
    applyDashboardVisibility({record_->reminderId()}, showOnDashboard_);
}

// Follows the same steps as the general form, with the hospital name as the required text in place
// of a title.
DoctorAppointmentFormScreen::DoctorAppointmentFormScreen(const std::optional<DoctorAppointment>& appointment,
                                                         QWidget* parent)
    : QWidget(parent), record_(appointment) {
    setObjectName("doktor-randevu-formu");
    if (record_) dateTime_ = record_->appointmentDateTime;
    hospitalCtrl_ = new TextFormField(QStringLiteral("doktor-hastane"), QStringLiteral("Hastane Adı"),
                                      record_ ? record_->hospitalName : QString(), required());
    personCtrl_ = new TextFormField(QStringLiteral("doktor-kisi"), QStringLiteral("Kişi (opsiyonel)"),
                                    record_ ? record_->personName.value_or(QString()) : QString());
    personCtrl_->input()->setPlaceholderText(QStringLiteral("Örn. Ben, Eşim, Çocuğum"));
    // Doctor and department are plain strings in the record, not optionals, and may be saved
    // empty; the list row leaves out an empty doctor name.
    doctorCtrl_ = new TextFormField(QStringLiteral("doktor-adi"), QStringLiteral("Doktor Adı"),
                                    record_ ? record_->doctorName : QString());
    departmentCtrl_ = new TextFormField(QStringLiteral("doktor-bolum"), QStringLiteral("Bölüm (Branş)"),
                                        record_ ? record_->department : QString());
    auto* when = new DateTimeField(dateTime_, [this](const QDateTime& d) { dateTime_ = d; });
    when->setObjectName("doktor-tarih");
    noteCtrl_ = new NoteField(QStringLiteral("doktor-not"), QStringLiteral("Not (opsiyonel)"),
                              record_ ? record_->note.value_or(QString()) : QString());
    auto* toggle = new DashboardVisibilityToggle(idsOf(record_), [this](bool on) { showOnDashboard_ = on; });
    // Same reason as in the general form: the starting state of the switch is not reported by its
    // callback.
    showOnDashboard_ = toggle->isOn();
    form_ = new EntityFormScaffold(
        record_ ? QStringLiteral("Randevuyu Düzenle") : QStringLiteral("Yeni Doktor Randevusu"),
        {hospitalCtrl_, personCtrl_, doctorCtrl_, departmentCtrl_, when, noteCtrl_, toggle},
        [this]() -> std::optional<QString> {
            if (!dateTime_) return kNoDateTime;
            return std::nullopt;
        },
        syncSave([this] { save(); }));
    hostForm(this, form_);
}

void DoctorAppointmentFormScreen::save() {
    const std::optional<QString> person = trimmedOrNone(personCtrl_->text());
    const std::optional<QString> note = trimmedOrNone(noteCtrl_->text());
    if (record_) {
        DoctorAppointment edited = *record_;
        edited.hospitalName = hospitalCtrl_->text().trimmed();
        edited.personName = person;
        edited.doctorName = doctorCtrl_->text().trimmed();
        edited.department = departmentCtrl_->text().trimmed();
        edited.appointmentDateTime = *dateTime_;
        edited.note = note;
        repository_.update(edited);
        record_ = edited;
    } else {
        // Keeping the new record makes a second save take the update branch. This add() takes the
        // date first, while the general repository's takes the title first.
        record_ = repository_.add(*dateTime_, hospitalCtrl_->text(), doctorCtrl_->text(),
                                  departmentCtrl_->text(), person, note);
    }
    applyDashboardVisibility({record_->reminderId()}, showOnDashboard_);
}

}  // namespace davo
