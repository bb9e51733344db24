/*
 * Produces payment reminders for credit cards and bank loans. Two collector functions are
 * registered under their id prefixes; when run, each reads its repository, drops what is paid or
 * lies beyond the reminder window, and adds one reminder per remaining card or loan, with a text
 * chosen by the days left.
 */
#include "finance/credit_card_repository.h"
#include "finance/finance_registration.h"
#include "finance/loan_repository.h"
#include "reminders/payment_settings_repository.h"
#include "reminders/reminder_sources.h"
#include "utils/tr_date.h"

namespace davo {

namespace {

QString days(qint64 d) {
    return QString::number(d);
}

// Payments are reminded from the largest chosen number of days ahead.
int paymentWindow() {
    // Relies on the list being non-empty and starting with its largest number.
    return PaymentSettingsRepository().reminderDays().first();
}

// Credit cards not yet paid for the coming due day.
void addCards(ReminderCollector& c) {
    // The same instant serves the reading, the paid check and the due date, so they cannot
    // disagree around midnight.
    const QDateTime& now = c.now();
    const int window = paymentWindow();
    for (const CreditCard& card : CreditCardRepository().all(now)) {
        if (card.isPaidForCurrentCycle(now)) continue;
        const QDateTime date = nextOccurrenceOfDay(card.dueDay, now);
        const qint64 d = c.daysTo(date);
        if (d > window) continue;
        // Both values go into one arg call, which takes strings only (hence days()) and leaves a %
        // inside the bank name alone.
        const QString message =
            d == 0 ? QStringLiteral("%1 kartının son ödeme tarihi bugündür.").arg(card.bankNameFallback)
                   : QStringLiteral("%1 kartının son ödeme tarihine %2 gün kaldı.")
                         .arg(card.bankNameFallback, days(d));
        c.add(QStringLiteral("kkart_") + card.id,
              card.bankNameFallback + QStringLiteral(" · xxxx xxxx xxxx ") + card.last4Digits, message, date,
              reminderUrgencyByDays(d));
    }
}

// Loans: the earliest unpaid installment.
void addLoans(ReminderCollector& c) {
    const int window = paymentWindow();
    for (const Loan& loan : LoanRepository().all()) {
        const std::optional<BankLoanInstallment> next = loan.nextUnpaidInstallment();
        if (!next) continue;
        const qint64 d = c.daysTo(next->dueDate);
        // Only the far side is cut off: with a window of 7, 8 days is skipped, while -3 passes, so
        // an overdue installment is reminded until it is marked paid.
        if (d > window) continue;
        const QString head = QStringLiteral("%1 kredisinin %2. ").arg(loan.bankNameFallback).arg(next->index);
        const QString message = d < 0    ? head + QStringLiteral("taksidinin ödeme tarihi geçti.")
                                : d == 0 ? head + QStringLiteral("taksidinin ödeme tarihi bugündür.")
                                         : head + QStringLiteral("taksidine %1 gün kaldı.").arg(d);
        c.add(QStringLiteral("bkredi_") + loan.id, loan.bankNameFallback, message, next->dueDate,
              reminderUrgencyByDays(d));
    }
}

}  // namespace

void registerFinanceReminderSources() {
    ReminderSources::add(QStringLiteral("kkart_"), &addCards);
    ReminderSources::add(QStringLiteral("bkredi_"), &addLoans);
}

}  // namespace davo
