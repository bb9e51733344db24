/*
 * Edits one scale's calibration record and shows the next legal deadline as the user types. The
 * date, the validity number and its unit live in members; the widgets write to them and then
 * refresh the banner, so the banner and save work from the same values. Changing the unit also
 * refills the number list, whose length depends on it. Saving needs a date, which precheck
 * demands, and applies the dashboard choice once the record is stored.
 */
#include "business/ui/scale_calibration_form_screen.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "business/ui/attachment_picker_field.h"
#include "business/ui/register_form_parts.h"
#include "reminders/dashboard_visibility.h"
#include "reminders/ui/dashboard_visibility_toggle.h"
#include "ui/kit/date_field.h"
#include "ui/kit/entity_form_scaffold.h"
#include "ui/kit/forms/form_kit.h"
#include "ui/kit/primitives.h"
#include "ui/kit/text_form_field.h"
#include "utils/tr_date.h"

namespace davo {

ScaleCalibrationFormScreen::ScaleCalibrationFormScreen(const std::optional<ScaleCalibration>& scale,
                                                       QWidget* parent)
    : QWidget(parent), scale_(scale) {
    setObjectName("scale-calibration-form");
    // The members are loaded before the widgets, which take their start values from them. A new
    // scale starts without a date and with a validity of one year.
    if (scale_) {
        date_ = scale_->lastCalibrationDate.date();
        value_ = scale_->validityValue;
        unit_ = scale_->validityUnit;
        attachment_ = scale_->attachment;
        show_ = !DashboardVisibilityRepository().isHidden(scale_->reminderId());
    }
    auto* fields = new QWidget(this);  // parent of the fields until the form takes them
    brandModel_ = new TextFormField(QStringLiteral("terazi-marka"), QStringLiteral("Terazi Marka/Model"),
                                    scale_ ? scale_->brandModel : QString(), requiredField, fields);
    serialNo_ = new TextFormField(QStringLiteral("terazi-sicil"), QStringLiteral("Sicil/Seri Numarası"),
                                  scale_ ? scale_->serialNo : QString(), requiredField, fields);
    dateField_ = new DateField(
        QStringLiteral("Son Kalibrasyon (Damga) Tarihi"), date_,
        [this](const QDate& d) {
            // The banner is computed from date_, so the member has to be set first.
            date_ = d;
            showDeadline();
        },
        fields);
    dateField_->setObjectName("terazi-tarih");

    valueChoice_ = new QComboBox;
    valueChoice_->setObjectName("terazi-sure");
    unitChoice_ = new QComboBox;
    unitChoice_->setObjectName("terazi-birim");
    // The order matters: months at index 0 and years at index 1 are what the index tests in this
    // class expect.
    for (CalibrationValidityUnit u : {CalibrationValidityUnit::ay, CalibrationValidityUnit::yil})
        unitChoice_->addItem(calibrationValidityUnitLabel(u), calibrationValidityUnitName(u));
    unitChoice_->setCurrentIndex(unit_ == CalibrationValidityUnit::ay ? 0 : 1);
    fillValues();
    // QComboBox emits activated for a user's choice but not for setCurrentIndex, so refilling the
    // list does not come back here. The list starts at 1: index 11 means a validity of 12.
    connect(valueChoice_, &QComboBox::activated, this, [this](int i) {
        value_ = i + 1;
        showDeadline();
    });
    connect(unitChoice_, &QComboBox::activated, this,
            [this](int i) { setUnit(i == 0 ? CalibrationValidityUnit::ay : CalibrationValidityUnit::yil); });
    auto* validity = new QWidget(fields);
    auto* row = new QHBoxLayout(validity);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(labelled(QStringLiteral("Geçerlilik Süresi"), valueChoice_), 1);
    row->addWidget(labelled(QStringLiteral("Birim"), unitChoice_), 1);

    banner_ = formHighlight(QStringLiteral("terazi-sonraki"), fields);

    auto* attachmentCaption = kit::heading(QStringLiteral("Damga Beyannamesi / Yasal Evrak"), fields, 1.0,
                                           QString(), QFont::DemiBold);
    auto* attachment = boundAttachmentField(&attachment_, QStringLiteral("PDF/Görsel Yükle"),
                                            QStringLiteral("terazi"), fields);

    // Without a stored scale there is no reminder id to pass, so the choice is kept in show_ until
    // save.
    const QStringList ids = scale_ ? QStringList{scale_->reminderId()} : QStringList();
    auto* toggle = new DashboardVisibilityToggle(
        ids, [this](bool on) { show_ = on; }, fields);

    form_ = new EntityFormScaffold(
        scale_ ? QStringLiteral("Terazi Kaydını Düzenle") : QStringLiteral("Yeni Terazi Kaydı"),
        {brandModel_, serialNo_, dateField_, validity, banner_, attachmentCaption, attachment, toggle},
        [this] { return precheck(); }, syncSave([this] { save(); }), this);
    // The form holds the listed widgets by now; deleting their former parent earlier would have
    // deleted them too.
    delete fields;
    hostForm(this, form_);
    // Gives the banner its first state: the deadline of an edited scale, or hidden for a new one.
    showDeadline();
}

// Rebuilds the numbers for the current unit and selects value_ at index value_ - 1. value_ must
// already lie between 1 and the unit's maximum, or no entry matches it.
void ScaleCalibrationFormScreen::fillValues() {
    valueChoice_->clear();
    for (int v = 1; v <= maxCalibrationValidity(unit_); ++v) valueChoice_->addItem(QString::number(v), v);
    valueChoice_->setCurrentIndex(value_ - 1);
}

// The number is brought into range before the list is refilled. From months to years, 18 exceeds
// the limit of 10 and becomes 1, while 6 months becomes 6 years.
void ScaleCalibrationFormScreen::setUnit(CalibrationValidityUnit unit) {
    unit_ = unit;
    // A value the new unit does not offer starts again at 1; one it offers keeps its number.
    if (value_ > maxCalibrationValidity(unit)) value_ = 1;
    unitChoice_->setCurrentIndex(unit == CalibrationValidityUnit::ay ? 0 : 1);
    fillValues();
    showDeadline();
}

QString ScaleCalibrationFormScreen::deadlineText() const {
    if (!date_) return QString();
    return QStringLiteral("Sonraki yasal kalibrasyon süresi: ") +
           formatDateLong(calibrationDeadline(QDateTime(*date_, QTime(0, 0)), value_, unit_));
}

// Without a date the text is empty and the banner is hidden, so no blank coloured box is left in
// the form.
void ScaleCalibrationFormScreen::showDeadline() {
    banner_->setText(deadlineText());
    banner_->setVisible(date_.has_value());
}

std::optional<QString> ScaleCalibrationFormScreen::precheck() const {
    if (!date_) return QStringLiteral("Lütfen son kalibrasyon tarihini seçin.");
    return std::nullopt;
}

// Reads date_ without testing it, so precheck must have passed before this runs.
void ScaleCalibrationFormScreen::save() {
    const QDateTime date(*date_, QTime(0, 0));
    if (scale_) {
        ScaleCalibration edited = *scale_;
        edited.brandModel = brandModel_->text().trimmed();
        edited.serialNo = serialNo_->text().trimmed();
        edited.lastCalibrationDate = date;
        edited.validityValue = value_;
        edited.validityUnit = unit_;
        edited.attachment = attachment_;
        repository_.update(edited);
        scale_ = edited;
    } else {
        // The returned record is kept, which gives the line below its reminder id and makes a
        // further save an update.
        scale_ = repository_.add(brandModel_->text(), serialNo_->text(), date, value_, unit_, attachment_);
    }
    applyDashboardVisibility({scale_->reminderId()}, show_);
}

}  // namespace davo
