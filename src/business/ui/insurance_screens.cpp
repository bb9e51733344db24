/*
 * Leads from a choice between two insurance types to a list of that type's records and on to a
 * form for one record. The type picked in the hub is fixed for the list and passed on to the form,
 * so titles, queries and new records all follow it. The list keeps unpaid and paid records in
 * memory, and its rebuild() draws cards from them. Payment changes, deletions and successful edits
 * are followed by reload(). In the form, precheck() must pass before save(), which adds or updates
 * depending on whether a record is held.
 */
#include "business/ui/insurance_screens.h"

#include <qcoro/qcorofuture.h>

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "business/tool_titles.h"
#include "business/ui/attachment_picker_field.h"
#include "business/ui/register_form_parts.h"
#include "core/user_text.h"
#include "reminders/dashboard_visibility.h"
#include "reminders/ui/dashboard_visibility_toggle.h"
#include "ui/kit/app_bar.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/confirm_dialogs.h"
#include "ui/kit/date_field.h"
#include "ui/kit/entity_form_scaffold.h"
#include "ui/kit/entity_list_scaffold.h"
#include "ui/kit/forms/form_kit.h"
#include "ui/kit/forms/money_field.h"
#include "ui/kit/forms/register_card.h"
#include "ui/kit/forms/register_kit.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/navigator.h"
#include "ui/kit/primitives.h"
#include "ui/kit/save_error.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/text_form_field.h"
#include "utils/money_format.h"
#include "utils/tr_date.h"

namespace davo {

// ---- hub ----

InsuranceHubScreen::InsuranceHubScreen(QWidget* parent) : QWidget(parent) {
    setObjectName("insurance-hub-screen");
    QVBoxLayout* col = ScreenPage::fill(this, QString(tool_titles::kInsurance), 720);
    // Order of the cards is the order of this list. A new type needs an entry here and, unless the
    // receipt icon suits it, an avatar below.
    for (InsuranceType type : {InsuranceType::eczane, InsuranceType::receteKesinti}) {
        auto* card = new RegisterCard(
            QStringLiteral("sigorta-") + insuranceTypeName(type), [this, type] { openType(type); }, this);
        card->setAvatar(type == InsuranceType::eczane ? QStringLiteral("local_pharmacy")
                                                      : QStringLiteral("receipt_long"));
        card->setTitle(insuranceTypeLabel(type));
        auto* arrow = new QLabel(card);
        // The pixmap is drawn for the current theme and pixel ratio; this screen does not redraw
        // it later.
        arrow->setPixmap(MaterialIcons::pixmap(QStringLiteral("chevron_right"),
                                               currentTheme().scheme.onSurfaceVariant, 24,
                                               devicePixelRatioF()));
        card->addTrailing(arrow);
        col->addWidget(card);
    }
    col->addStretch(1);
}

void InsuranceHubScreen::openType(InsuranceType type) {
    // Without a navigator above the screen a tap does nothing, and no list is created.
    if (Navigator* nav = Navigator::of(this)) nav->push(new InsuranceListScreen(type));
}

// ---- list ----

InsuranceListScreen::InsuranceListScreen(InsuranceType type, QWidget* parent) : QWidget(parent), type_(type) {
    setObjectName("insurance-list-screen");
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(new AppBar(insuranceTypeLabel(type_), this));
    const CardTabs tabs =
        addCardTabs(col, this, QStringLiteral("sigorta-sekmeler"),
                    {QStringLiteral("sigorta-odenecekler"), QStringLiteral("sigorta-odenmisler")});
    tabs_ = tabs.tabs;
    pages_ = tabs.pages;
    pendingColumn_ = tabs.columns[0];
    paidColumn_ = tabs.columns[1];
    col->addWidget(pages_, 1);

    // Created before the reload() below, because rebuild() raises this button.
    add_ = floatingAddButton(this, QStringLiteral("sigorta-ekle"),
                             QStringLiteral("Yeni ") + insuranceTypeLabel(type_),
                             [this] { openForm(std::nullopt); });
    // Colours are fixed when a card is made, so a theme change needs new cards but no new read.
    whenThemeChanges(this, [this] { rebuild(); });
    reload();
}

// Reads the records of this type alone. After an error the message is shown and drawing goes on
// with what the lists hold: if paidByType() throws, the unpaid list is new and the paid list is
// the earlier one.
void InsuranceListScreen::reload() {
    try {
        pending_ = repository_.pendingByType(type_);
        paid_ = repository_.paidByType(type_);
    } catch (...) {
        showSaveError(this, userText(std::current_exception()), QStringLiteral("Liste okunamadı"));
    }
    tabs_->setTabText(0, QStringLiteral("Ödenecekler (%1)").arg(pending_.size()));
    tabs_->setTabText(1, QStringLiteral("Ödenmişler (%1)").arg(paid_.size()));
    rebuild();
}

void InsuranceListScreen::rebuild() {
    clearLayout(pendingColumn_);
    clearLayout(paidColumn_);
    // Both tabs are filled by the same steps: cards or an empty text, then a stretch that pushes
    // them to the top. The column's parent widget becomes the parent of the cards, so they sit on
    // the scrolled page.
    const auto fill = [this](QVBoxLayout* column, const QList<InsuranceRecord>& records, const QString& empty,
                             const QString& key) {
        QWidget* host = column->parentWidget();
        for (const InsuranceRecord& r : records) column->addWidget(card(r, host));
        if (records.isEmpty()) column->addWidget(emptyListText(empty, key, host));
        column->addStretch(1);
    };
    fill(pendingColumn_, pending_, QStringLiteral("Ödenecek kayıt yok."),
         QStringLiteral("sigorta-bos-odenecek"));
    fill(paidColumn_, paid_, QStringLiteral("Ödenmiş kayıt yok."), QStringLiteral("sigorta-bos-odenmis"));
    // The button lies outside the layouts and overlaps the pages, so it is lifted above them
    // again.
    add_->raise();
}

// Shows one record and wires its actions. Each handler keeps its own copy of the record, since the
// lists may be replaced while the card is still there.
QWidget* InsuranceListScreen::card(const InsuranceRecord& r, QWidget* parent) {
    auto* card = new RegisterCard(
        QStringLiteral("sigorta-") + r.id, [this, r] { openForm(r); }, parent);
    if (r.isPaid)
        card->setAvatar(QStringLiteral("check"), currentTheme().statusFill.ok);
    else
        card->setAvatar(QStringLiteral("shield"));
    card->setTitle(r.companyName);
    QString due = QStringLiteral("Vade: ") + formatDateLong(r.dueDate);
    if (r.amount) due += QStringLiteral(" · ") + formatMoneyDisplay(*r.amount);
    // The line is kept because an overdue record colours it together with the state line below.
    QLabel* dueLine = card->addLine(due, QStringLiteral("sigorta-vade"));
    if (r.isPaid) {
        // The payment date is optional even on a paid record, and the line is left out when it is
        // absent.
        if (r.paidAt)
            card->addLine(QStringLiteral("Ödendi: ") + formatDateLong(*r.paidAt),
                          QStringLiteral("sigorta-odendi"));
    } else {
        QLabel* state = card->addLine(r.dueStateText(), QStringLiteral("sigorta-durum"));
        if (r.isOverdue())
            for (QLabel* line : {dueLine, state}) kit::setTextColor(line, currentTheme().status.danger, 600);
    }
    // Tests for an empty text as well as a missing note, so neither leaves a blank line on the
    // card.
    if (r.note && !r.note->isEmpty()) card->addLine(*r.note, QStringLiteral("sigorta-not"));

    QToolButton* check = paidCheckButton(r.isPaid, QStringLiteral("sigorta-odeme"), card);
    connect(check, &QToolButton::clicked, this, [this, r] { togglePaid(r); });
    card->addTrailing(check);
    auto* menu = new EntityRowActions([this, r] { openForm(r); }, [this, r] { remove(r); }, {}, card);
    menu->setObjectName("sigorta-menu");
    card->addTrailing(menu);
    return card;
}

// The direction comes from the record the card was drawn with, so the check button works as a
// toggle. When the write fails there is no reload, and the card stays as it was.
void InsuranceListScreen::togglePaid(InsuranceRecord record) {
    const bool written = guardedWrite(this, [&] {
        if (record.isPaid)
            repository_.markUnpaid(record);
        else
            repository_.markPaid(record);
    });
    if (written) reload();
}

void InsuranceListScreen::remove(const InsuranceRecord& record) {
    QPointer<InsuranceListScreen> self(this);
    // The confirmation comes first in the condition because self has to be tested after the dialog
    // closes; the screen may have gone in the meantime.
    if (!showDeleteConfirm(this, QStringLiteral("Bu sigorta kaydı")) || !self) return;
    if (guardedWrite(
            this, [&] { repository_.remove(record.id); }, QStringLiteral("Silinemedi")))
        reload();
}

// Waits for the form without blocking the interface. Both the record and the guarded pointer live
// in the coroutine, so they remain usable after the wait even if the card that started it is gone.
QCoro::Task<void> InsuranceListScreen::openForm(std::optional<InsuranceRecord> record) {
    Navigator* nav = Navigator::of(this);
    if (!nav) co_return;
    QPointer<InsuranceListScreen> self(this);
    QFuture<QVariant> editing = nav->push(new InsuranceFormScreen(type_, record));
    const QVariant result = co_await editing;
    // The order of the test matters: the screen is checked before its method is called. Leaving
    // the form without a true result keeps the list as it is.
    if (self && result.toBool()) self->reload();
}

// ---- form ----

InsuranceFormScreen::InsuranceFormScreen(InsuranceType type, const std::optional<InsuranceRecord>& record,
                                         QWidget* parent)
    : QWidget(parent), type_(type), record_(record) {
    setObjectName("insurance-form");
    // Copies what the date field, the attachment field and the toggle start from. The visibility
    // store answers "hidden", so the value is negated for show_.
    if (record_) {
        dueDate_ = record_->dueDate.date();
        attachment_ = record_->attachment;
        show_ = !DashboardVisibilityRepository().isHidden(record_->reminderId());
    }
    auto* fields = new QWidget(this);  // parent of the fields until the form takes them
    company_ = new TextFormField(
        QStringLiteral("sigorta-sirket"), QStringLiteral("Sigorta Şirketi"),
        record_ ? record_->companyName : QString(), [](const QString& v) { return requiredField(v); },
        fields);
    amount_ = new MoneyField(QStringLiteral("sigorta-tutar"), QStringLiteral("Fiyat (TL) — opsiyonel"),
                             QStringLiteral("Örn. 5.000,00"), record_ ? record_->amount : std::nullopt,
                             MoneyRule::Unchecked, fields);
    // No validator is passed, as the number may be left out. A missing number appears as empty
    // text, and save() passes the text through trimmedOrNone() before storing it.
    policy_ =
        new TextFormField(QStringLiteral("sigorta-police"), QStringLiteral("Poliçe Numarası (opsiyonel)"),
                          record_ ? record_->policyNumber.value_or(QString()) : QString(), {}, fields);
    due_ = new DateField(
        QStringLiteral("Vade (Yenileme) Tarihi"), dueDate_, [this](const QDate& d) { dueDate_ = d; }, fields);
    due_->setObjectName("sigorta-vade-tarihi");
    note_ = new NoteField(QStringLiteral("f-sigorta-not"), QStringLiteral("Not (opsiyonel)"),
                          record_ ? record_->note.value_or(QString()) : QString(), fields);
    QLabel* caption = kit::heading(QStringLiteral("Poliçe Belgesi (opsiyonel)"), fields, 1.0);
    // Bound to the member by address: save() takes the attachment from attachment_ and never asks
    // the field.
    auto* document = boundAttachmentField(&attachment_, QStringLiteral("PDF/Görsel Yükle"),
                                          QStringLiteral("sigorta"), fields);
    // The toggle has no id to work with before the first save, so a new record's choice is held in
    // show_ and applied at the end of save().
    const QStringList ids = record_ ? QStringList{record_->reminderId()} : QStringList();
    auto* toggle = new DashboardVisibilityToggle(
        ids, [this](bool on) { show_ = on; }, fields);

    // One label serves both titles: it comes before " Düzenle" when editing and after "Yeni " for
    // a new record.
    const QString label = insuranceTypeLabel(type_);
    form_ = new EntityFormScaffold(
        record_ ? label + QStringLiteral(" Düzenle") : QStringLiteral("Yeni ") + label,
        {company_, amount_, policy_, due_, note_, caption, document, toggle}, [this] { return precheck(); },
        syncSave([this] { save(); }), this);
    // Safe only after the scaffold has taken the fields over, since whatever is still a child of
    // this widget is destroyed with it.
    delete fields;
    hostForm(this, form_);
}

// Sets the member and the visible field together. Changing just the field's text would not be
// enough, because precheck() and save() read dueDate_.
void InsuranceFormScreen::setDueDate(const QDate& date) {
    dueDate_ = date;
    due_->setValue(date);
}

// The due date is the one value tested here; without it save() would dereference an empty
// optional.
std::optional<QString> InsuranceFormScreen::precheck() const {
    if (!dueDate_) return QStringLiteral("Lütfen vade tarihini seçin.");
    return std::nullopt;
}

// Collects the inputs once so that both branches store the same values. The due date becomes
// midnight at the start of the chosen day.
void InsuranceFormScreen::save() {
    const std::optional<double> amount = amount_->amount();
    const QDateTime due(*dueDate_, QTime(0, 0));
    const QString company = company_->text().trimmed();
    const std::optional<QString> policy = trimmedOrNone(policy_->text());
    const std::optional<QString> note = trimmedOrNone(note_->text());
    if (record_) {
        // Starts from the held record so that fields not on the form, such as the payment state,
        // are carried over. record_ is replaced after update() returns, so a failed write leaves
        // it unchanged.
        InsuranceRecord edited = *record_;
        edited.companyName = company;
        edited.policyNumber = policy;
        edited.amount = amount;
        edited.dueDate = due;
        edited.note = note;
        edited.attachment = attachment_;
        repository_.update(edited);
        record_ = edited;
    } else {
        // Holding the stored record makes a second save take the update branch, which avoids a
        // duplicate if the step below fails.
        record_ = repository_.add(type_, company, policy, amount, due, note, attachment_);
    }
    // Comes after both branches because a new record has its reminder id only once it is stored.
    applyDashboardVisibility({record_->reminderId()}, show_);
}

}  // namespace davo
