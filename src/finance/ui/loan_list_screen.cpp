/*
 * Lists the stored bank loans as cards with their monthly payment, remaining debt and next due
 * date. The constructor describes the list through a config of callbacks, and reload() supplies
 * its records from the repository. Adding opens the form and tapping a card opens the detail
 * screen; both lead back to reload() when done.
 */
#include "finance/ui/loan_list_screen.h"

#include <QPointer>

#include "finance/tool_titles.h"
#include "finance/ui/loan_detail_screen.h"
#include "finance/ui/loan_form_screen.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/forms/form_kit.h"
#include "ui/kit/forms/register_card.h"
#include "ui/kit/forms/register_kit.h"
#include "ui/kit/navigator.h"
#include "ui/kit/screen_page.h"
#include "utils/clock.h"
#include "utils/money_format.h"
#include "utils/tr_date.h"

namespace davo {

namespace {}  // namespace

// Picks the sentence by the first case that fits: paid off, no instalment to name, overdue, due
// today, still to come. With today 10 March and the next due date 13 March, d is 3 and the line
// says 3 days are left; a due date of 8 March gives a negative d and the overdue text.
QString loanStatusLine(const Loan& loan, const QDateTime& today) {
    if (loan.isFullyPaid()) return QStringLiteral("Kredi tamamen ödendi");
    const std::optional<BankLoanInstallment> next = loan.nextUnpaidInstallment();
    if (!next) return QStringLiteral("Taksit planı yok");
    const qint64 d = daysBetween(today, next->dueDate);
    const QString date = formatDateLong(next->dueDate);
    if (d < 0) return QStringLiteral("Sıradaki taksit gecikti: ") + date;
    if (d == 0) return QStringLiteral("Sıradaki taksidin ödeme günü bugün (") + date + QLatin1Char(')');
    return QStringLiteral("Sıradaki taksit: %1 · %2 gün kaldı").arg(date).arg(d);
}

LoanListScreen::LoanListScreen(QWidget* parent) : QWidget(parent) {
    setObjectName("kredi-listesi");
    EntityListConfig<Loan> c;
    c.title = QString(tool_titles::kBankLoans);
    c.rowBuilder = [this](QWidget* parent, const Loan& loan, EntityRowActions* actions) {
        return buildRow(parent, loan, actions);
    };
    c.searchTextOf = [](const Loan& loan) { return loan.bankNameFallback; };
    c.itemLabel = [](const Loan& loan) { return loan.bankNameFallback + QStringLiteral(" kredisi"); };
    // The guarded pointer makes a late call harmless once the screen is gone: no form is created
    // then.
    c.onAdd = [self = QPointer<LoanListScreen>(this)]() -> QCoro::Task<void> {
        if (self) pushForm(self, new LoanFormScreen, [s = self.data()] { s->reload(); });
        return finishedTask();
    };
    // Captures a copy of the repository instead of the screen, so the deletion does not depend on
    // the screen's lifetime.
    c.onDelete = [repository = repository_](Loan loan) -> QCoro::Task<void> {
        repository.remove(loan.id);
        return finishedTask();
    };
    c.onReload = [this] { reload(); };
    c.emptyText = QStringLiteral("Henüz kredi eklenmedi.");
    c.addTooltip = QStringLiteral("Yeni Kredi");
    c.searchHint = QStringLiteral("Bankaya göre ara");
    // list_ must be set before the reload below, which fills it.
    list_ = fillWithList(this, std::move(c));
    reload();
}

void LoanListScreen::reload() {
    showRecords(this, list_, [this] { return repository_.all(); });
}

void LoanListScreen::openDetail(const QString& id) {
    // The detail changes the loan in place; whatever it did shows when it closes.
    if (Navigator* nav = Navigator::of(this))
        whenClosed(nav->push(new LoanDetailScreen(id)), this, [this] { reload(); });
}

// Builds one card from the loan as it is now. The tap handler copies the id, because the loan
// reference is only good for this call. The status line compares against the clock at this moment,
// so it moves on to a new day only when the row is built again.
QWidget* LoanListScreen::buildRow(QWidget* parent, const Loan& loan, EntityRowActions* actions) {
    const bool paid = loan.isFullyPaid();
    auto* row = new RegisterCard(
        QStringLiteral("kredi-") + loan.id, [this, id = loan.id] { openDetail(id); }, parent);
    if (paid)
        row->setAvatar(QStringLiteral("check_circle"), currentTheme().statusFill.ok);
    else
        row->setAvatar(QStringLiteral("account_balance"));
    row->setTitle(loan.bankNameFallback);
    row->addLine(QStringLiteral("Aylık taksit: ") + formatMoneyDisplay(loan.monthlyPayment()),
                 QStringLiteral("kredi-aylik"));
    row->addLine(QStringLiteral("Kalan borç: %1 (%2/%3 ödendi)")
                     .arg(formatMoneyDisplay(loan.remainingBalance()))
                     .arg(loan.paidCount())
                     .arg(loan.installmentCount),
                 QStringLiteral("kredi-kalan"));
    row->addLine(loanStatusLine(loan, Clock::now()), QStringLiteral("kredi-durum"));
    row->addTrailing(actions);
    return row;
}

}  // namespace davo
