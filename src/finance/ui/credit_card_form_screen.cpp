/*
 * Edits one credit card, or creates one when opened without a card. The constructor fills the
 * fields from the card or from defaults and hands them to the form scaffold together with
 * precheck() and save(). The home-panel switch only sets show_, which save() applies once the card
 * is stored. After a save card_ holds the stored card, so a further save updates it instead of
 * adding another.
 */
#include "finance/ui/credit_card_form_screen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "finance/ui/bank_choice_field.h"
#include "reminders/dashboard_visibility.h"
#include "reminders/ui/dashboard_visibility_toggle.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/entity_form_scaffold.h"
#include "ui/kit/forms/form_kit.h"
#include "ui/kit/forms/money_field.h"
#include "ui/kit/text_form_field.h"

namespace davo {

namespace {

// Item index and day differ by one: day 15 sits at index 14, and save() adds the 1 back. A stored
// day outside the range is clamped, so 0 selects 1 and 40 selects 31.
QComboBox* dayChoice(const QString& key, int day, QWidget* parent) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(key);
    for (int d = 1; d <= 31; ++d) combo->addItem(QString::number(d), d);
    combo->setCurrentIndex(qBound(1, day, 31) - 1);
    return combo;
}

}  // namespace

CreditCardFormScreen::CreditCardFormScreen(const std::optional<CreditCard>& card, QWidget* parent)
    : QWidget(parent), card_(card) {
    setObjectName("credit-card-form");
    // The repository keeps what is hidden, so the answer is negated. A new card has no reminder id
    // to look up and keeps the default of shown.
    if (card_) show_ = !DashboardVisibilityRepository().isHidden(card_->reminderId());
    auto* fields = new QWidget(this);  // parent of the fields until the form takes them
    bank_ = new BankChoiceField(QStringLiteral("kart-banka"),
                                card_ ? std::optional<QString>(card_->bankId) : std::nullopt, fields);
    digits_ = new TextFormField(QStringLiteral("kart-son4"), QStringLiteral("Kartın Son 4 Hanesi"),
                                card_ ? card_->last4Digits : QString(), validateLast4Digits, fields);
    digits_->input()->setPlaceholderText(QStringLiteral("Örn. 1234"));
    digits_->input()->setMaxLength(4);
    digits_->input()->setInputMethodHints(Qt::ImhDigitsOnly);

    auto* days = new QWidget(fields);
    auto* dayRow = new QHBoxLayout(days);
    dayRow->setContentsMargins(0, 0, 0, 0);
    statementDay_ = dayChoice(QStringLiteral("kart-kesim-gunu"), card_ ? card_->statementDay : 1, days);
    dueDay_ = dayChoice(QStringLiteral("kart-odeme-gunu"), card_ ? card_->dueDay : 1, days);
    dayRow->addWidget(labelled(QStringLiteral("Hesap Kesim Günü"), statementDay_, days), 1);
    dayRow->addWidget(labelled(QStringLiteral("Son Ödeme Günü"), dueDay_, days), 1);
    auto* dayNote =
        new QLabel(QStringLiteral("Ayın 31'i gibi bazı aylarda olmayan bir gün seçerseniz, o ay için son "
                                  "güne sabitlenir (örn. Şubat'ta 28/29'a)."),
                   fields);
    dayNote->setWordWrap(true);
    setRole(dayNote, "muted");
    QFont small = dayNote->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    dayNote->setFont(small);

    amount_ = new MoneyField(QStringLiteral("kart-tutar"),
                             QStringLiteral("Tahmini Ekstre Tutarı (TL) — opsiyonel"), QString(),
                             card_ ? card_->statementAmount : std::nullopt, MoneyRule::Unchecked, fields);
    includeRow_ =
        checkWithLine(QStringLiteral("genel-hesap"), QStringLiteral("Genel hesaba dahil et"),
                      QStringLiteral("İşaretlenirse Vazed Orivuzu/Hayatım ana ekranındaki toplama eklenir"),
                      card_ && card_->includeInTotal, &include_, fields);
    QWidget* businessRow = checkWithLine(
        QStringLiteral("isletme-mi"), QStringLiteral("Eczane (işletme) için"),
        QStringLiteral("İşaretlenirse Eczane Durumu tablosuna, aksi halde Hayat Durumu'na girer"),
        card_ && card_->isBusiness, &business_, fields);
    // A new card has no reminder id yet, so the list stays empty and the choice waits in show_
    // until save() knows the id.
    const QStringList ids = card_ ? QStringList{card_->reminderId()} : QStringList();
    auto* toggle = new DashboardVisibilityToggle(
        ids, [this](bool on) { show_ = on; }, fields);

    // Every field must be in this list: what the form has not taken is still a child of the
    // temporary parent and is destroyed with it just below, leaving its member pointer dangling.
    // The two day boxes travel inside their shared row.
    form_ = new EntityFormScaffold(
        card_ ? QStringLiteral("Kredi Kartını Düzenle") : QStringLiteral("Yeni Kredi Kartı"),
        {bank_, digits_, days, dayNote, amount_, includeRow_, businessRow, toggle},
        [this] { return precheck(); }, syncSave([this] { save(); }), this);
    delete fields;
    hostForm(this, form_);
    connect(amount_->input(), &QLineEdit::textChanged, this, [this] { showInclude(); });
    // textChanged does not fire for the text set at construction, so the first state is set by
    // hand.
    showInclude();
}

// The row follows the text of the amount field. Hiding it leaves the box's check as it was, so
// save() has to test the amount as well.
void CreditCardFormScreen::showInclude() {
    includeRow_->setVisible(!amount_->text().isEmpty());
}

std::optional<QString> CreditCardFormScreen::precheck() const {
    if (!bank_->chosen()) return QStringLiteral("Lütfen banka seçin.");
    return std::nullopt;
}

// Reads the chosen bank without a test and so relies on precheck() having passed.
void CreditCardFormScreen::save() {
    const Bank bank = *bank_->chosen();
    const std::optional<double> amount = amount_->amount();
    CreditCardInput in;
    in.bankId = bank.id;
    in.bankNameFallback = bank.name;
    in.last4Digits = digits_->text().trimmed();
    in.statementDay = statementDay_->currentIndex() + 1;
    in.dueDay = dueDay_->currentIndex() + 1;
    in.statementAmount = amount;
    // A box ticked before the amount was cleared is still ticked while hidden; without an amount
    // the flag is stored as false.
    in.includeInTotal = amount && include_->isChecked();
    in.isBusiness = business_->isChecked();
    if (card_) {
        // The edit is made on a copy, and card_ changes only after update() returns. If the write
        // throws, card_ still holds the earlier state.
        CreditCard edited = *card_;
        edited.assign(in);
        repository_.update(edited);
        card_ = edited;
    } else {
        card_ = repository_.add(in);
    }
    // Comes last because a new card gets its reminder id only from the record that add() returned.
    applyDashboardVisibility({card_->reminderId()}, show_);
}

}  // namespace davo
