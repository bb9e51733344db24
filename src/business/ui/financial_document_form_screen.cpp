/*
 * Form for adding or editing a financial document of one of two types, with supplier, two dates,
 * optional amount, photo and dashboard visibility. The constructor copies an existing record into
 * members, and the type, date and visibility widgets write back to them through callbacks. The
 * supplier is held as a position in supplierChoice_, which has meaning only together with
 * suppliers_, so loadSuppliers() refreshes both. Saving relies on precheck() having found a
 * supplier and both dates; save() then updates or adds the record and stores its visibility.
 */
#include "business/ui/financial_document_form_screen.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "business/ui/attachment_picker_field.h"
#include "business/ui/register_form_parts.h"
#include "business/ui/supplier_list_screen.h"
#include "reminders/dashboard_visibility.h"
#include "reminders/ui/dashboard_visibility_toggle.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/date_field.h"
#include "ui/kit/entity_form_scaffold.h"
#include "ui/kit/forms/form_kit.h"
#include "ui/kit/forms/money_field.h"
#include "ui/kit/forms/record_choice_field.h"
#include "ui/kit/primitives.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/segmented_choice.h"
#include "ui/kit/text_form_field.h"

namespace davo {

namespace {}  // namespace

FinancialDocumentFormScreen::FinancialDocumentFormScreen(const std::optional<FinancialDocument>& document,
                                                         QWidget* parent)
    : QWidget(parent), record_(document) {
    setObjectName("financial-document-form");
    // The members must be loaded before the widgets are built, since the widgets take their
    // starting values from them.
    if (record_) {
        type_ = record_->docType;
        issueDate_ = record_->issueDate.date();
        dueDate_ = record_->dueDate.date();
        attachment_ = record_->attachment;
        show_ = DashboardVisibilityRepository().allShown({record_->reminderId()});
    }
    auto* fields = new QWidget(this);  // parent of the fields until the form takes them
    typeChoice_ =
        new SegmentedChoice(QStringLiteral("cek-tur"), {QStringLiteral("Çek"), QStringLiteral("Senet")},
                            type_ == FinancialDocType::senet ? 1 : 0, false, fields);
    // Position 0 is cek and 1 is senet, matching the order of the labels and the starting index
    // above.
    typeChoice_->onChosen([this](int i) {
        type_ = i == 1 ? FinancialDocType::senet : FinancialDocType::cek;
        showTypeNote();
    });
    typeNote_ = kit::caption(QString(), fields);
    typeNote_->setObjectName("cek-tur-not");
    showTypeNote();

    auto* supplierField =
        new RecordChoiceField(QStringLiteral("cek-tedarikci"), QStringLiteral("Depo/Firma Adı"),
                              QStringLiteral("Depo/Firma seçin"), fields);
    supplierChoice_ = supplierField->combo();
    auto* newSupplier = new QPushButton(QStringLiteral("Yeni Depo/Firma Ekle"), fields);
    newSupplier->setObjectName("cek-yeni-tedarikci");
    setRole(newSupplier, "textButton");
    connect(newSupplier, &QPushButton::clicked, this, [this] { addSupplier(); });

    auto* issue = new DateField(
        QStringLiteral("Evrak Verilme (Düzenlenme) Tarihi"), issueDate_,
        [this](const QDate& d) { issueDate_ = d; }, fields);
    issue->setObjectName("cek-verilme");
    auto* due = new DateField(
        QStringLiteral("Vade (Ödeme) Tarihi"), dueDate_, [this](const QDate& d) { dueDate_ = d; }, fields);
    due->setObjectName("cek-vade");

    amount_ = new MoneyField(QStringLiteral("cek-tutar"), QStringLiteral("Tutar (TL) — opsiyonel"),
                             QStringLiteral("Örn. 560.000,56 — girilirse aylık ödeme özetine dahil edilir"),
                             record_ ? record_->amount : std::nullopt, MoneyRule::Unchecked, fields);

    auto* photoCaption = kit::heading(QStringLiteral("Evrak Fotoğrafı"), fields, 1.0);
    // The field works on attachment_ through its address, so save() reads the current photo from
    // the member without asking the widget.
    auto* photo = boundAttachmentField(&attachment_, QStringLiteral("Resim Yükle"),
                                       QStringLiteral("cek_senet"), fields, true);

    // A new document has no reminder id yet, so the toggle gets an empty list and its choice waits
    // in show_ until save() has a record.
    const QStringList ids = record_ ? QStringList{record_->reminderId()} : QStringList();
    auto* toggle = new DashboardVisibilityToggle(
        ids, [this](bool on) { show_ = on; }, fields);

    form_ = new EntityFormScaffold(
        record_ ? QStringLiteral("Çek/Senet Düzenle") : QStringLiteral("Yeni Çek/Senet"),
        {typeChoice_, typeNote_, supplierField, newSupplier, issue, due, amount_, photoCaption, photo,
         toggle},
        [this] { return precheck(); }, syncSave([this] { save(); }), this);
    // Must come after the form has taken the widgets: deleting a QWidget deletes the children it
    // still has.
    delete fields;
    hostForm(this, form_);
    loadSuppliers(record_ ? record_->supplierId : std::nullopt);
}

void FinancialDocumentFormScreen::showTypeNote() {
    typeNote_->setText(
        type_ == FinancialDocType::senet
            ? QStringLiteral("Senet, resmi protesto süresi göz önüne alınarak vade tarihinden 3 gün "
                             "sonrasına kadar ödenebilir kabul edilir.")
            : QStringLiteral("Çek, vade tarihinde kesin olarak ödenmek zorundadır."));
}

// List and combo box are refilled together because save() uses the combo's index to look into
// suppliers_. Refreshing one alone could attach the wrong supplier to a document.
void FinancialDocumentFormScreen::loadSuppliers(const std::optional<QString>& wantedId) {
    suppliers_ = SupplierRepository().all();
    fillRecordChoice(supplierChoice_, suppliers_, wantedId);
}

std::optional<QString> FinancialDocumentFormScreen::selectedSupplierId() const {
    return chosenRecordId(supplierChoice_, suppliers_);
}

// Passes the current selection along and reloads the suppliers with the id that comes back, so a
// supplier created on the way is in the list when it is selected.
QCoro::Task<void> FinancialDocumentFormScreen::addSupplier() {
    return pickFromList(this, new SupplierListScreen(true), selectedSupplierId(),
                        [this](const std::optional<QString>& id) { loadSuppliers(id); });
}

// Returns the message for the first thing missing, the supplier before the dates, or nullopt if
// the form may be saved. The amount is not checked, as it is optional.
std::optional<QString> FinancialDocumentFormScreen::precheck() const {
    if (!selectedSupplierId()) return QStringLiteral("Lütfen bir Depo/Firma seçin.");
    if (!issueDate_ || !dueDate_) return QStringLiteral("Lütfen her iki tarihi de seçin.");
    return std::nullopt;
}

// Needs a passed precheck(): the supplier index and both date optionals are used here without
// another test.
void FinancialDocumentFormScreen::save() {
    const Supplier& supplier = suppliers_[supplierChoice_->currentIndex()];
    const std::optional<double> amount = amount_->amount();
    // Only the day is chosen in the form, so both dates are stored as midnight at its start.
    const QDateTime issue(*issueDate_, QTime(0, 0));
    const QDateTime due(*dueDate_, QTime(0, 0));
    if (record_) {
        // Starts from the stored record so that its id and other values not edited here survive
        // the update.
        FinancialDocument edited = *record_;
        edited.docType = type_;
        edited.supplierId = supplier.id;
        edited.supplierNameFallback = supplier.name;
        edited.issueDate = issue;
        edited.dueDate = due;
        edited.amount = amount;
        edited.attachment = attachment_;
        repository_.update(edited);
        record_ = edited;
    } else {
        // Keeping the added record makes a later save on this form take the update branch and not
        // add a second document.
        record_ = repository_.add(
            repository_.newDraft(type_, supplier.id, supplier.name, issue, due, amount, attachment_));
    }
    // Comes last because a new document has its reminder id only once it has been added.
    applyDashboardVisibility({record_->reminderId()}, show_);
}

}  // namespace davo
