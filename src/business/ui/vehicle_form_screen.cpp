/*
 * Edits one vehicle in a form and writes it to the repository. The dates live in members that the
 * date fields set through callbacks, while texts, amounts and switches are read from their widgets
 * at the moment of saving. The constructor fills the widgets from the given vehicle, hands them to
 * the form, then hides the fields that do not apply and loads the vehicle types. save() relies on
 * precheck() having passed, because it dereferences the dates and indexes the type list without
 * testing them again. The home-panel choice is applied last, once the record has an id.
 */
#include "business/ui/vehicle_form_screen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "business/ui/register_fields.h"
#include "business/ui/vehicle_type_list_screen.h"
#include "reminders/dashboard_visibility.h"
#include "reminders/ui/dashboard_visibility_toggle.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/date_field.h"
#include "ui/kit/entity_form_scaffold.h"
#include "ui/kit/forms/form_kit.h"
#include "ui/kit/forms/money_field.h"
#include "ui/kit/forms/record_choice_field.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/relative_font.h"

namespace davo {

VehicleFormScreen::VehicleFormScreen(const std::optional<Vehicle>& vehicle, QWidget* parent)
    : QWidget(parent), record_(vehicle) {
    setObjectName("vehicle-form");
    // Done before the date fields are built, since each takes its starting value from the member.
    // For a new vehicle the dates stay empty until the user picks them.
    if (record_) {
        inspectionEnd_ = record_->inspectionEnd.date();
        trafficEnd_ = record_->trafficInsuranceEnd.date();
        if (record_->kaskoEnd) kaskoEnd_ = record_->kaskoEnd->date();
    }
    // Reads an optional amount through a pointer to member, so amount(&Vehicle::kaskoAmount) gives
    // the stored fee, or none for a new vehicle.
    const auto amount = [this](std::optional<double> Vehicle::*field) {
        return record_ ? (*record_).*field : std::nullopt;
    };

    auto* fields = new QWidget(this);  // parent of the fields until the form takes them
    plate_ = new TextFormField(
        QStringLiteral("arac-plaka"), QStringLiteral("Plaka"), record_ ? record_->plate : QString(),
        [](const QString& v) { return requiredField(v); }, fields);
    // This is only a hint to on-screen keyboards and lower-case text can still arrive, so the
    // plate is upper-cased when it is saved.
    plate_->input()->setInputMethodHints(Qt::ImhUppercaseOnly);

    auto* typeField = new RecordChoiceField(QStringLiteral("arac-turu"), QStringLiteral("Araç Türü"),
                                            QStringLiteral("Araç türü seçin"), fields);
    typeChoice_ = typeField->combo();
    auto* newType = new QPushButton(QStringLiteral("Yeni Araç Türü Ekle"), fields);
    newType->setObjectName("arac-yeni-tur");
    newType->setIcon(MaterialIcons::icon(QStringLiteral("add"), currentTheme().scheme.primary, 18));
    setRole(newType, "textButton");
    connect(newType, &QPushButton::clicked, this, [this] { addType(); });

    auto* inspection = new DateField(
        QStringLiteral("Araç Muayene Bitiş Tarihi"), inspectionEnd_,
        [this](const QDate& d) { inspectionEnd_ = d; }, fields);
    inspection->setObjectName("arac-muayene-bitis");
    inspectionFee_ = new MoneyField(QStringLiteral("arac-muayene-ucret"),
                                    QStringLiteral("Muayene Ücreti (TL) — opsiyonel"), QString(),
                                    amount(&Vehicle::inspectionAmount), MoneyRule::Unchecked, fields);
    // The call yields two things: the tile, which is shown or hidden as a whole, and through the
    // pointer the check box whose state save() reads.
    includeInspectionTile_ = checkTile(
        QStringLiteral("arac-muayene-dahil"), QStringLiteral("Muayene ücretini genel hesaba dahil et"),
        QString(), record_ && record_->includeInspectionInTotal, &includeInspection_, fields);
    auto* traffic = new DateField(
        QStringLiteral("Trafik Sigortası Bitiş Tarihi"), trafficEnd_,
        [this](const QDate& d) { trafficEnd_ = d; }, fields);
    traffic->setObjectName("arac-trafik-bitis");
    // The record has no field for this switch: it starts on when a kasko end date is stored, and
    // saving with it off clears that date.
    QWidget* kaskoSwitch = checkTile(QStringLiteral("arac-kasko-var"), QStringLiteral("Kasko var"), QString(),
                                     record_ && record_->kaskoEnd.has_value(), &hasKasko_, fields);

    // The kasko fields are children of this block instead of the form's list, so hiding the block
    // hides them together.
    kaskoBlock_ = new QWidget(fields);
    auto* kaskoCol = new QVBoxLayout(kaskoBlock_);
    kaskoCol->setContentsMargins(0, 0, 0, 0);
    kaskoCol->setSpacing(12);
    auto* kasko = new DateField(
        QStringLiteral("Kasko Bitiş Tarihi"), kaskoEnd_, [this](const QDate& d) { kaskoEnd_ = d; },
        kaskoBlock_);
    kasko->setObjectName("arac-kasko-bitis");
    kaskoFee_ =
        new MoneyField(QStringLiteral("arac-kasko-ucret"), QStringLiteral("Kasko Ücreti (TL) — opsiyonel"),
                       QString(), amount(&Vehicle::kaskoAmount), MoneyRule::Unchecked, kaskoBlock_);
    includeKaskoTile_ =
        checkTile(QStringLiteral("arac-kasko-dahil"), QStringLiteral("Kasko ücretini genel hesaba dahil et"),
                  QString(), record_ && record_->includeKaskoInTotal, &includeKasko_, kaskoBlock_);
    kaskoCol->addWidget(kasko);
    kaskoCol->addWidget(kaskoFee_);
    kaskoCol->addWidget(includeKaskoTile_);

    auto* valueBlock = new QWidget(fields);
    auto* valueCol = new QVBoxLayout(valueBlock);
    valueCol->setContentsMargins(0, 0, 0, 0);
    valueCol->setSpacing(2);
    auto* valueRow = new QHBoxLayout;
    value_ = new MoneyField(QStringLiteral("arac-guncel-deger"),
                            QStringLiteral("Aracın bugünkü değeri (opsiyonel)"), QString(),
                            amount(&Vehicle::currentValue), MoneyRule::Unchecked, valueBlock);
    valueRow->addWidget(value_, 1);
    auto* suffix = new QLabel(QStringLiteral("TL"), valueBlock);
    valueRow->addWidget(suffix, 0, Qt::AlignBottom);
    valueCol->addLayout(valueRow);
    auto* valueNote =
        new QLabel(QStringLiteral("Girilirse Hayat Durumu varlık tablosuna eklenir"), valueBlock);
    valueNote->setWordWrap(true);
    setRole(valueNote, "muted");
    setRelativeFont(valueNote, {0.9});
    valueCol->addWidget(valueNote);

    toll_ = new TextFormField(QStringLiteral("arac-hgs"), QStringLiteral("HGS/OGS Bilgisi (opsiyonel)"),
                              record_ ? record_->hgsOgsInfo.value_or(QString()) : QString(), {}, fields);
    toll_->input()->setPlaceholderText(QStringLiteral("Örn. bakiye, etiket no"));

    // A new vehicle has no id yet and therefore no reminder ids, so the toggle gets an empty list;
    // save() applies the choice once the ids exist.
    const QStringList ids = record_ ? record_->reminderIds() : QStringList();
    auto* toggle = new DashboardVisibilityToggle(
        ids, [this](bool on) { show_ = on; }, fields);
    // Takes over the toggle's starting state, so that saving without touching it applies what it
    // showed.
    show_ = toggle->isOn();

    connect(inspectionFee_->input(), &QLineEdit::textChanged, this, [this] { showDependentFields(); });
    connect(kaskoFee_->input(), &QLineEdit::textChanged, this, [this] { showDependentFields(); });
    connect(hasKasko_, &QCheckBox::toggled, this, [this] { showDependentFields(); });

    form_ = new EntityFormScaffold(
        record_ ? QStringLiteral("Aracı Düzenle") : QStringLiteral("Yeni Araç Kaydı"),
        {plate_, typeField, newType, inspection, inspectionFee_, includeInspectionTile_, traffic, kaskoSwitch,
         kaskoBlock_, valueBlock, toll_, toggle},
        [this] { return precheck(); }, syncSave([this] { save(); }), this);
    // Only after form_ has taken the fields: those still under this parent would be deleted with
    // it, leaving members such as plate_ dangling.
    delete fields;
    hostForm(this, form_);
    // The signals above report changes only, so the first visibility has to be set by hand.
    showDependentFields();
    loadTypes(record_ ? record_->vehicleTypeId : std::nullopt);
}

// Each "dahil et" switch appears once its fee field has text. Hiding clears nothing: switching
// kasko off and on again brings back the typed fee and date. With kasko off, its fee switch stays
// hidden along with the block, whatever its own setting.
void VehicleFormScreen::showDependentFields() {
    includeInspectionTile_->setVisible(!inspectionFee_->text().isEmpty());
    kaskoBlock_->setVisible(hasKasko_->isChecked());
    includeKaskoTile_->setVisible(!kaskoFee_->text().isEmpty());
}

// types_ and the combo are filled together because save() uses the combo's index in types_;
// changing one alone would store the wrong type. With an empty list the fallback index is -1,
// which selects nothing.
void VehicleFormScreen::loadTypes(const std::optional<QString>& wantedId) {
    types_ = VehicleTypeRepository().all();
    fillRecordChoice(typeChoice_, types_, wantedId, types_.isEmpty() ? -1 : 0);
}

std::optional<QString> VehicleFormScreen::selectedTypeId() const {
    return chosenRecordId(typeChoice_, types_);
}

// Opens the type list in pick mode with the present choice. The answer goes to loadTypes(), which
// reads the types again, so one that was just added there is in the combo too.
QCoro::Task<void> VehicleFormScreen::addType() {
    return pickFromList(
        this, new VehicleTypeListScreen(true), selectedTypeId(),
        [this](const std::optional<QString>& id) { loadTypes(id); }, pickedRecordId<VehicleType>);
}

// Returns the first message that applies, in the order type, dates, kasko. The kasko date counts
// only while its switch is on, and the plate is left to its field's own validator.
std::optional<QString> VehicleFormScreen::precheck() const {
    if (!selectedTypeId()) return QStringLiteral("Lütfen araç türü seçin.");
    if (!inspectionEnd_ || !trafficEnd_)
        return QStringLiteral("Lütfen muayene ve trafik sigortası bitiş tarihlerini seçin.");
    if (hasKasko_->isChecked() && !kaskoEnd_) return QStringLiteral("Lütfen kasko bitiş tarihini seçin.");
    return std::nullopt;
}

void VehicleFormScreen::save() {
    const bool kasko = hasKasko_->isChecked();
    // With the switch off, date and fee are stored as none even if the hidden fields still hold
    // values.
    const std::optional<QDateTime> kaskoEnd =
        kasko ? std::optional<QDateTime>(QDateTime(*kaskoEnd_, QTime(0, 0))) : std::nullopt;
    const std::optional<double> inspectionFee = inspectionFee_->amount();
    const std::optional<double> kaskoFee = kasko ? kaskoFee_->amount() : std::nullopt;
    const std::optional<double> value = value_->amount();
    // A ticked switch counts only together with an amount, so a tick left on a hidden tile is
    // stored as false. The test is for presence and not for size: a fee of 0 with the tick is
    // stored as true.
    const bool includeInspection = inspectionFee && includeInspection_->isChecked();
    const bool includeKasko = kaskoFee && includeKasko_->isChecked();
    const std::optional<QString> toll = trimmedOrNone(toll_->text());
    // Needs a selected row, which precheck() has asked for. The reference points into types_, so
    // the types must not be loaded again before the last use of it.
    const VehicleType& type = types_[typeChoice_->currentIndex()];
    // A picked day is stored as its local midnight, at 00:00.
    const QDateTime inspection(*inspectionEnd_, QTime(0, 0));
    const QDateTime traffic(*trafficEnd_, QTime(0, 0));
    if (record_) {
        Vehicle edited = *record_;
        // update() stores the plate as given, so it is normalized here; add() does that itself.
        edited.plate = normalizedPlate(plate_->text());
        edited.vehicleTypeId = type.id;
        edited.vehicleType = type.name;
        edited.inspectionEnd = inspection;
        edited.trafficInsuranceEnd = traffic;
        edited.kaskoEnd = kaskoEnd;
        edited.inspectionAmount = inspectionFee;
        edited.currentValue = value;
        edited.includeInspectionInTotal = includeInspection;
        edited.kaskoAmount = kaskoFee;
        edited.includeKaskoInTotal = includeKasko;
        edited.hgsOgsInfo = toll;
        repository_.update(edited);
        record_ = edited;
    } else {
        record_ = repository_.add(plate_->text(), type.id, type.name, inspection, traffic, kaskoEnd,
                                  inspectionFee, value, includeInspection, kaskoFee, includeKasko, toll);
    }
    // Follows the write because a new vehicle gets its id from add(). The ids cover all three
    // reminders, also for a vehicle without kasko.
    applyDashboardVisibility(record_->reminderIds(), show_);
}

}  // namespace davo
