/*
 * Edits one fire extinguisher record, new or existing, and stores it together with its home-panel
 * setting. The constructor copies an existing record into members that the date, attachment and
 * toggle widgets keep up to date, while the two texts stay in their fields until saving. The form
 * scaffold is given precheck() and save(), and save() relies on precheck() having found both
 * dates. After the first successful save record_ is filled, which turns later saves into updates.
 */
#include "business/ui/fire_extinguisher_form_screen.h"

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

namespace davo {

FireExtinguisherFormScreen::FireExtinguisherFormScreen(const std::optional<FireExtinguisher>& extinguisher,
                                                       QWidget* parent)
    : QWidget(parent), record_(extinguisher) {
    setObjectName("fire-extinguisher-form");
    // The repository stores what is hidden while the switch means shown, hence the negation. A new
    // record skips this block and starts with no dates and show_ true.
    if (record_) {
        fill_ = record_->lastFillDate.date();
        expiry_ = record_->expiryDate.date();
        attachment_ = record_->attachment;
        show_ = !DashboardVisibilityRepository().isHidden(record_->reminderId());
    }
    auto* fields = new QWidget(this);  // parent of the fields until the form takes them
    location_ =
        new TextFormField(QStringLiteral("yangin-konum"), QStringLiteral("Konum (Ör: Laboratuvar, Depo)"),
                          record_ ? record_->location : QString(), requiredField, fields);
    contact_ = new TextFormField(QStringLiteral("yangin-firma"), QStringLiteral("Firma İletişim Bilgisi"),
                                 record_ ? record_->companyContact : QString(), requiredField, fields);
    // Goes through pickFill() instead of storing the date directly, because a fill date may also
    // set the expiry.
    fillField_ = new DateField(
        QStringLiteral("Son Dolum Tarihi"), fill_, [this](const QDate& d) { pickFill(d); }, fields);
    fillField_->setObjectName("yangin-dolum");
    expiryField_ = new DateField(
        QStringLiteral("Son Kullanma/Bakım Tarihi"), expiry_, [this](const QDate& d) { expiry_ = d; },
        fields);
    expiryField_->setObjectName("yangin-son-kullanma");

    auto* attachmentCaption =
        kit::heading(QStringLiteral("Dolum/Bakım Fişi (opsiyonel)"), fields, 1.0, QString(), QFont::DemiBold);
    // The field gets the address of attachment_, which therefore has to live as long as the field
    // does; save() reads the same member.
    auto* attachment = boundAttachmentField(&attachment_, QStringLiteral("PDF/Görsel Yükle"),
                                            QStringLiteral("yangin"), fields);

    // A new record has no reminder id yet, so the toggle gets an empty list. The choice waits in
    // show_ until save() has an id to apply it to.
    const QStringList ids = record_ ? QStringList{record_->reminderId()} : QStringList();
    auto* toggle = new DashboardVisibilityToggle(
        ids, [this](bool on) { show_ = on; }, fields);

    form_ = new EntityFormScaffold(
        record_ ? QStringLiteral("Yangın Tüpü Düzenle") : QStringLiteral("Yeni Yangın Tüpü Kaydı"),
        {location_, contact_, fillField_, expiryField_, attachmentCaption, attachment, toggle},
        [this] { return precheck(); }, syncSave([this] { save(); }), this);
    // Must come after the scaffold is built. Deleting a widget deletes its remaining children, so
    // doing this earlier would take the fields along.
    delete fields;
    hostForm(this, form_);
}

// Also callable from outside, so it sets the field as well as the member. A proposal counts as an
// expiry from then on: picking a second fill date changes the fill date alone.
void FireExtinguisherFormScreen::pickFill(const QDate& date) {
    fill_ = date;
    fillField_->setValue(date);
    // Only a form without an expiry gets the proposal; a chosen one is never moved.
    if (!expiry_) {
        expiry_ = proposedExtinguisherExpiry(date);
        expiryField_->setValue(expiry_);
    }
}

// Guards the dereferences in save(), which reads both dates without testing them.
std::optional<QString> FireExtinguisherFormScreen::precheck() const {
    if (!fill_ || !expiry_) return QStringLiteral("Lütfen her iki tarihi de seçin.");
    return std::nullopt;
}

// The dates are stored as midnight at the start of the chosen day, since the picker gives no time.
void FireExtinguisherFormScreen::save() {
    const QDateTime fill(*fill_, QTime(0, 0));
    const QDateTime expiry(*expiry_, QTime(0, 0));
    if (record_) {
        // Works on a copy so that record_ still matches the store if update() throws.
        FireExtinguisher edited = *record_;
        edited.location = location_->text().trimmed();
        edited.companyContact = contact_->text().trimmed();
        edited.lastFillDate = fill;
        edited.expiryDate = expiry;
        edited.attachment = attachment_;
        repository_.update(edited);
        record_ = edited;
    } else {
        // Keeps the returned record at once, because its id is needed below and decides that the
        // next save is an update.
        record_ = repository_.add(location_->text(), contact_->text(), fill, expiry, attachment_);
    }
    // Runs last because it needs the reminder id of a stored record. If it fails, the record
    // itself is already saved and held.
    applyDashboardVisibility({record_->reminderId()}, show_);
}

}  // namespace davo
