/*
 * Lists the credit cards and lets the user add, edit, delete, search and mark them paid. The
 * constructor fills a list configuration with callbacks into this screen, builds the list from it
 * and loads the records. Changes go to the repository, and the list is then filled again through
 * reload() instead of being patched in place. buildRow() turns each card into a row whose check
 * button leads to togglePaid().
 */
#include "finance/ui/credit_card_list_screen.h"

#include <QToolButton>

#include "finance/tool_titles.h"
#include "finance/ui/credit_card_form_screen.h"
#include "reminders/ui/payment_reminder_settings_screen.h"
#include "ui/kit/app_bar.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/forms/form_kit.h"
#include "ui/kit/forms/register_card.h"
#include "ui/kit/forms/register_kit.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/navigator.h"
#include "ui/kit/save_error.h"
#include "utils/clock.h"
#include "utils/tr_date.h"

namespace davo {

namespace {}  // namespace

// The configuration is complete before it is moved into the list, and reload() comes last because
// it needs list_. The callbacks capture this, so they must not outlive the screen.
CreditCardListScreen::CreditCardListScreen(QWidget* parent) : QWidget(parent) {
    setObjectName("kredi-karti-listesi");
    EntityListConfig<CreditCard> c;
    c.title = QString(tool_titles::kCreditCards);
    c.rowBuilder = [this](QWidget* parent, const CreditCard& card, EntityRowActions* actions) {
        return buildRow(parent, card, actions);
    };
    // A search matches what the row's title shows: the stored bank name and the masked number.
    c.searchTextOf = [](const CreditCard& card) {
        return card.bankNameFallback + QLatin1Char(' ') + card.maskedNumber();
    };
    c.itemLabel = [](const CreditCard& card) { return card.maskedNumber() + QStringLiteral(" kaydı"); };
    // One callback serves both adding and editing: an empty optional opens a blank form. The
    // delete callback holds its own copy of the repository.
    setFormOperations<CreditCard>(
        c, this, [this](const std::optional<CreditCard>& r) { openForm(r); },
        [repository = repository_](const CreditCard& r) { repository.remove(r.id); });
    c.onReload = [this] { reload(); };
    c.emptyText = QStringLiteral("Henüz kredi kartı eklenmedi.");
    c.addTooltip = QStringLiteral("Yeni Kredi Kartı");
    c.searchHint = QStringLiteral("Bankaya veya kart numarasına göre ara");
    list_ = fillWithList(this, std::move(c));
    QToolButton* settings =
        list_->appBar()->addIconButton(QStringLiteral("settings"), QStringLiteral("Hatırlatma Ayarları"),
                                       QStringLiteral("hatirlatma-ayarlari"));
    connect(settings, &QToolButton::clicked, this, [this] {
        // Without a navigator above this screen the button does nothing, and no settings screen is
        // created.
        if (Navigator* nav = Navigator::of(this)) nav->push(new PaymentReminderSettingsScreen);
    });
    reload();
}

void CreditCardListScreen::reload() {
    showRecords(this, list_, [this] { return repository_.all(); });
}

void CreditCardListScreen::openForm(const std::optional<CreditCard>& card) {
    pushForm(this, new CreditCardFormScreen(card), [this] { reload(); });
}

// Takes the card by value, so the call works on its own copy whatever happens to the row it came
// from. The direction is read from the card itself, not from the button's icon. If the write fails
// the list is not read again.
void CreditCardListScreen::togglePaid(CreditCard card) {
    const bool written = guardedWrite(this, [&] {
        if (card.isPaidForCurrentCycle())
            repository_.markUnpaidCurrentCycle(card);
        else
            repository_.markPaidCurrentCycle(card);
    });
    if (written) reload();
}

QWidget* CreditCardListScreen::buildRow(QWidget* parent, const CreditCard& card, EntityRowActions* actions) {
    // The clock is read once, so the paid mark and both dates of the row are worked out for the
    // same moment, even around midnight.
    const QDateTime today = Clock::now();
    const bool paid = card.isPaidForCurrentCycle(today);
    const QColor green = currentTheme().status.ok;
    auto* row = new RegisterCard(
        QStringLiteral("kart-") + card.id, [this, card] { openForm(card); }, parent);
    // Only a paid card gets a fill of its own; otherwise the avatar is given no colour.
    row->setAvatar(QStringLiteral("credit_card"),
                   paid ? std::optional<QColor>(currentTheme().statusFill.ok) : std::nullopt);
    row->setTitle(card.bankNameFallback + QStringLiteral(" · ") + card.maskedNumber());
    QString due = QStringLiteral("Son ödeme: ") + formatDateLong(card.nextDueDate(today));
    if (paid) due += QStringLiteral(" · Bu ay ödendi");
    row->addLine(QStringLiteral("Hesap kesimi: ") + formatDateLong(card.nextStatementDate(today)) +
                     QLatin1Char('\n') + due,
                 QStringLiteral("kart-tarihler"));

    auto* check = new QToolButton(row);
    check->setObjectName("kart-odendi");
    check->setAutoRaise(true);
    check->setIconSize(QSize(26, 26));
    check->setToolTip(paid ? QStringLiteral("Ödenmedi olarak işaretle")
                           : QStringLiteral("Bu ayki ekstreyi kapattım"));
    check->setIcon(
        MaterialIcons::icon(paid ? QStringLiteral("check_circle") : QStringLiteral("check_circle_outline"),
                            paid ? green : currentTheme().scheme.onSurfaceVariant, 26));
    // The lambda copies the card, because the reference passed to buildRow() need not live until
    // the click.
    connect(check, &QToolButton::clicked, this, [this, card] { togglePaid(card); });
    row->addTrailing(check);
    row->addTrailing(actions);
    return row;
}

}  // namespace davo
