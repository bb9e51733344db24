/*
 * Edits one expense or creates a new one, depending on whether record_ holds a value. The
 * constructor fills the fields from the record or from defaults and hands them to the scaffold,
 * which is given precheck() and save() as its callbacks. The category box and categories_ are
 * filled together by loadCategories(), and the chosen row is translated back to a category by its
 * position. The date and the attachment live in members that their fields update, while the other
 * inputs are read from their widgets on saving.
 */
#include "business/ui/expense_form_screen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include "business/ui/attachment_picker_field.h"
#include "business/ui/expense_category_list_screen.h"
#include "business/ui/register_fields.h"
#include "business/ui/register_form_parts.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/date_field.h"
#include "ui/kit/entity_form_scaffold.h"
#include "ui/kit/forms/form_kit.h"
#include "ui/kit/forms/money_field.h"
#include "ui/kit/forms/record_choice_field.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/primitives.h"
#include "ui/kit/screen_page.h"
#include "utils/clock.h"

namespace davo {

ExpenseFormScreen::ExpenseFormScreen(const std::optional<Expense>& expense,
                                     const std::optional<QString>& presetCategoryId, QWidget* parent)
    : QWidget(parent), record_(expense) {
    setObjectName("expense-form");
    date_ = record_ ? record_->date.date() : Clock::now().date();
    // Set before the attachment field is built, which is given the address of this member.
    if (record_) attachment_ = record_->attachment;

    auto* fields = new QWidget(this);  // parent of the fields until the form takes them
    auto* categoryField = new RecordChoiceField(QStringLiteral("masraf-turu"), QStringLiteral("Masraf Türü"),
                                                QStringLiteral("Masraf türü seçin"), fields);
    categoryChoice_ = categoryField->combo();
    auto* newCategory = new QPushButton(QStringLiteral("Yeni Masraf Türü Ekle"), fields);
    newCategory->setObjectName("masraf-yeni-tur");
    newCategory->setIcon(MaterialIcons::icon(QStringLiteral("add"), currentTheme().scheme.primary, 18));
    setRole(newCategory, "textButton");
    connect(newCategory, &QPushButton::clicked, this, [this] { addCategory(); });

    description_ = new NoteField(QStringLiteral("masraf-aciklama"), QStringLiteral("Açıklama (opsiyonel)"),
                                 record_ ? record_->description : QString(), fields);
    amount_ = new MoneyField(
        QStringLiteral("masraf-tutar"), QStringLiteral("Tutar (TL)"), QStringLiteral("Örn. 1.250,00"),
        record_ ? std::optional<double>(record_->amount) : std::nullopt, MoneyRule::AboveZero, fields);
    auto* date = new DateField(
        QStringLiteral("Tarih"), date_, [this](const QDate& d) { date_ = d; }, fields);
    date->setObjectName("masraf-tarih");
    QWidget* include =
        checkTile(QStringLiteral("masraf-dahil"), QStringLiteral("Genel hesaba dahil et"),
                  QStringLiteral("İşaretlenirse Vazed Orivuzu/Hayatım ana ekranındaki toplama eklenir"),
                  record_ && record_->includeInTotal, &include_, fields);
    QWidget* recurring =
        checkTile(QStringLiteral("masraf-tekrar"), QStringLiteral("Her ay tekrar eden sabit bir gider"),
                  QStringLiteral("Elektrik, su, muhasebeci ücreti gibi — listede rozetle gösterilir"),
                  record_ && record_->isRecurring, &recurring_, fields);
    QLabel* receiptCaption = kit::heading(QStringLiteral("Fiş/Fatura Fotoğrafı (opsiyonel)"), fields, 1.0);
    auto* receipt = boundAttachmentField(&attachment_, QStringLiteral("Görsel/PDF Yükle"),
                                         QStringLiteral("masraf"), fields);

    form_ = new EntityFormScaffold(
        record_ ? QStringLiteral("Masrafı Düzenle") : QStringLiteral("Yeni Masraf"),
        {categoryField, newCategory, description_, amount_, date, include, recurring, receiptCaption,
         receipt},
        [this] { return precheck(); }, syncSave([this] { save(); }), this);
    // By now the scaffold has taken over the listed widgets. A field created above but left out of
    // that list would still be a child of this helper and be deleted with it.
    delete fields;
    hostForm(this, form_);
    loadCategories(record_ ? record_->categoryId : presetCategoryId);
}

// The box and categories_ must change together: save() uses the box's index to look into this
// list, so refilling one alone would pick the wrong category.
void ExpenseFormScreen::loadCategories(const std::optional<QString>& wantedId) {
    categories_ = ExpenseCategoryRepository().all();
    fillRecordChoice(categoryChoice_, categories_, wantedId);
}

std::optional<QString> ExpenseFormScreen::selectedCategoryId() const {
    return chosenRecordId(categoryChoice_, categories_);
}

// Opens the category list in pick mode with the current choice. The id that comes back is passed
// to loadCategories(), so a category just added is read in before it is selected.
QCoro::Task<void> ExpenseFormScreen::addCategory() {
    return pickFromList(
        this, new ExpenseCategoryListScreen(true), selectedCategoryId(),
        [this](const std::optional<QString>& id) { loadCategories(id); }, pickedRecordId<ExpenseCategory>);
}

// Returns the first problem found, or nothing when the form may be saved. The amount is not
// checked here, as its field carries the rule that it must be above zero.
std::optional<QString> ExpenseFormScreen::precheck() const {
    if (!selectedCategoryId()) return QStringLiteral("Lütfen masraf türü seçin.");
    if (!date_) return QStringLiteral("Lütfen tarih seçin.");
    return std::nullopt;
}

// Relies on precheck() having passed: without a chosen category the index would be -1, and without
// a date the optional would be empty.
void ExpenseFormScreen::save() {
    const ExpenseCategory& category = categories_[categoryChoice_->currentIndex()];
    const double amount = amount_->amount().value_or(0.0);
    const QString text = description_->text().trimmed();
    // A description of blanks counts as empty: with "   " in a category named "Kira", the expense
    // is stored as "Kira".
    const QString description = text.isEmpty() ? category.name : text;
    // The form knows a day but no time, so the expense is dated to midnight.
    const QDateTime date(*date_, QTime(0, 0));
    if (record_) {
        // Changes a copy, so that record_ keeps the last saved values if update() throws. Fields
        // the form does not show are carried over from the record.
        Expense edited = *record_;
        edited.categoryId = category.id;
        edited.categoryNameFallback = category.name;
        edited.description = description;
        edited.amount = amount;
        edited.date = date;
        edited.includeInTotal = include_->isChecked();
        edited.isRecurring = recurring_->isChecked();
        edited.attachment = attachment_;
        repository_.update(edited);
        record_ = edited;
    } else {
        // Keeping the added expense turns the form into an editing one: saving again updates this
        // record instead of adding a second.
        record_ = repository_.add(category.id, category.name, description, amount, date,
                                  include_->isChecked(), recurring_->isChecked(), attachment_);
    }
}

}  // namespace davo
