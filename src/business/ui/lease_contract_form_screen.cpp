/*
 * Builds the form of one rent contract, together with the month drop-down it uses. The constructor
 * copies a given contract into members; the date, month and home-panel fields then write later
 * changes back through callbacks, while the texts, the amount and the check box are read from
 * their widgets at save time. Saving counts on precheck having passed, because it dereferences the
 * start date and the month. The contract is stored first, and the visibility of its reminders is
 * applied afterwards.
 */
#include "business/ui/lease_contract_form_screen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

#include "business/ui/attachment_picker_field.h"
#include "business/ui/register_fields.h"
#include "business/ui/register_form_parts.h"
#include "reminders/dashboard_visibility.h"
#include "reminders/ui/dashboard_visibility_toggle.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/date_field.h"
#include "ui/kit/entity_form_scaffold.h"
#include "ui/kit/forms/form_kit.h"
#include "ui/kit/forms/money_field.h"
#include "ui/kit/primitives.h"
#include "utils/tr_date.h"

namespace davo {

MonthField::MonthField(const QString& key, const QString& label, std::optional<int> month,
                       std::function<void(int)> onChange, QWidget* parent)
    : QWidget(parent) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    auto* caption = new QLabel(label, this);
    caption->setWordWrap(true);
    setRole(caption, "muted");
    combo_ = new QComboBox(this);
    combo_->setObjectName(key);
    combo_->setAccessibleName(label);
    combo_->setPlaceholderText(QStringLiteral("Seçiniz"));
    // Months go in without gaps from January, so a row and its month differ by one. The callback
    // below and month() both count on that order and do not read the stored item data.
    for (int m = 1; m <= 12; ++m) combo_->addItem(trMonthName(m), m);
    // Month 3 selects row 2. No month, or a value such as 0 or 13, selects row -1, which leaves
    // the placeholder showing.
    combo_->setCurrentIndex(month && *month >= 1 && *month <= 12 ? *month - 1 : -1);
    caption->setBuddy(combo_);
    error_ = new QLabel(QStringLiteral("Ay seçiniz"), this);
    error_->setObjectName(key + QStringLiteral("-hata"));
    setRole(error_, "errorText");
    error_->hide();
    col->addWidget(caption);
    col->addWidget(combo_);
    col->addWidget(error_);
    // activated is emitted only for a choice made by the user, so setting the row from code
    // neither hides the message nor calls onChange. The argument is the row, so row 0 is reported
    // as month 1.
    connect(combo_, &QComboBox::activated, this, [this, onChange = std::move(onChange)](int i) {
        error_->hide();
        if (onChange) onChange(i + 1);
    });
}

std::optional<int> MonthField::month() const {
    const int i = combo_->currentIndex();
    if (i < 0) return std::nullopt;
    return i + 1;
}

// Sets the message both ways: row -1 shows it, while row 0 (January) or a later one hides it again
// after an earlier failed try.
bool MonthField::validate() {
    error_->setVisible(combo_->currentIndex() < 0);
    return true;
}

LeaseContractFormScreen::LeaseContractFormScreen(const std::optional<LeaseContract>& contract,
                                                 QWidget* parent)
    : QWidget(parent), record_(contract) {
    setObjectName("lease-contract-form");
    // A new contract skips this and starts with no dates and no month, the state precheck looks
    // for.
    if (record_) {
        start_ = record_->startDate.date();
        month_ = record_->rentIncreaseMonth;
        if (record_->contractEndDate) end_ = record_->contractEndDate->date();
        attachment_ = record_->attachment;
    }
    auto* fields = new QWidget(this);  // parent of the fields until the form takes them
    landlord_ = new TextFormField(
        QStringLiteral("kira-mulk-sahibi"), QStringLiteral("Mülk Sahibi Adı"),
        record_ ? record_->landlordName : QString(), [](const QString& v) { return requiredField(v); },
        fields);
    contact_ = new TextFormField(QStringLiteral("kira-iletisim"), QStringLiteral("İletişim Bilgisi"),
                                 record_ ? record_->landlordContact : QString(), {}, fields);
    rent_ = new MoneyField(QStringLiteral("kira-tutar"), QStringLiteral("Mevcut Kira Tutarı (TL)"),
                           QStringLiteral("Örn. 25.000,00"),
                           record_ ? std::optional<double>(record_->currentRentAmount) : std::nullopt,
                           MoneyRule::ZeroOrMore, fields);
    auto* start = new DateField(
        QStringLiteral("Sözleşme Başlangıç Tarihi"), start_, [this](const QDate& d) { start_ = d; }, fields);
    start->setObjectName("kira-baslangic");
    auto* month = new MonthField(
        QStringLiteral("kira-artis-ayi"), QStringLiteral("Kira Artış (TEFE/TÜFE Yenileme) Ayı"), month_,
        [this](int m) { month_ = m; }, fields);
    auto* end = new DateField(
        QStringLiteral("Sözleşme Bitiş/Yenileme Tarihi (opsiyonel)"), end_,
        [this](const QDate& d) { end_ = d; }, fields);
    end->setObjectName("kira-bitis");
    // checkTile gets the address of include_ so that the member points to the check box
    // afterwards; save reads the switch through it.
    QWidget* include =
        checkTile(QStringLiteral("kira-dahil"), QStringLiteral("Kira tutarını genel hesaba dahil et"),
                  QStringLiteral("İşaretlenirse Vazed Orivuzu/Hayatım ana ekranındaki toplama eklenir"),
                  record_ && record_->includeInTotal, &include_, fields);
    QLabel* scanCaption = kit::heading(QStringLiteral("Kira Sözleşmesi (Taranmış Hali)"), fields, 1.0);
    // The field works on attachment_ itself through its address, so save takes the member as it
    // stands and asks the field for nothing.
    auto* scan = boundAttachmentField(&attachment_, QStringLiteral("PDF/Görsel Yükle"),
                                      QStringLiteral("kira"), fields);
    // A new contract has no reminder ids yet. Its switch only sets show_, and save applies that
    // once the stored record can supply the ids.
    const QStringList ids = record_ ? record_->reminderIds() : QStringList();
    auto* toggle = new DashboardVisibilityToggle(
        ids, [this](bool on) { show_ = on; }, fields);
    // Takes over the starting state of the switch. If show_ kept its default of true, saving an
    // untouched form would apply true to reminders that were hidden.
    show_ = toggle->isOn();

    form_ = new EntityFormScaffold(
        record_ ? QStringLiteral("Kira Sözleşmesini Düzenle") : QStringLiteral("Yeni Kira Sözleşmesi"),
        {landlord_, contact_, rent_, start, month, end, include, scanCaption, scan, toggle},
        [this] { return precheck(); }, syncSave([this] { save(); }), this);
    // Deletes only the temporary parent, as the form has taken over the widgets listed above. A
    // field missing from that list would be destroyed here, and a member pointing to it would
    // dangle.
    delete fields;
    hostForm(this, form_);
}

// The end date is optional and is not asked for here; the start date and the month are the two
// values save dereferences unchecked.
std::optional<QString> LeaseContractFormScreen::precheck() const {
    if (!start_ || !month_) return QStringLiteral("Lütfen başlangıç tarihini ve artış ayını seçin.");
    return std::nullopt;
}

void LeaseContractFormScreen::save() {
    // An amount field that yields no value is stored as a rent of 0.
    const double rent = rent_->amount().value_or(0.0);
    const QDateTime start(*start_, QTime(0, 0));
    const std::optional<QDateTime> end =
        end_ ? std::optional<QDateTime>(QDateTime(*end_, QTime(0, 0))) : std::nullopt;
    if (record_) {
        // Editing starts from a copy, so whatever the form does not show, such as the id, is kept.
        // record_ is replaced only after the update has returned.
        LeaseContract edited = *record_;
        edited.landlordName = landlord_->text().trimmed();
        edited.landlordContact = contact_->text().trimmed();
        edited.currentRentAmount = rent;
        edited.startDate = start;
        edited.rentIncreaseMonth = *month_;
        edited.contractEndDate = end;
        edited.includeInTotal = include_->isChecked();
        edited.attachment = attachment_;
        repository_.update(edited);
        record_ = edited;
    } else {
        record_ = repository_.add(landlord_->text(), contact_->text(), rent, start, *month_, end,
                                  include_->isChecked(), attachment_);
    }
    // Must come after record_ is set in both branches, since the reminder ids are read from the
    // stored contract.
    applyDashboardVisibility(record_->reminderIds(), show_);
}

}  // namespace davo
