#include "catalogue/tool_keys.h"
#include "finance/credit_card_repository.h"
#include "finance/finance_registration.h"
#include "finance/loan_repository.h"
#include "reminders/payment_settings_repository.h"
#include "reminders/reminder_sources.h"
#include "utils/tr_date.h"

namespace davo {

namespace {

const ReminderModule kCards{tool_keys::kCreditCards, "credit_card", 0xFF1E88E5};
const ReminderModule kLoans{tool_keys::kBankLoans, "account_balance", 0xFF6D4C41};

QString days(qint64 d) {
    return QString::number(d);
}

// Cards and loans, from the largest chosen number of days ahead.
void addCardsAndLoans(ReminderCollector& c) {
    const QDateTime& now = c.now();
    const int window = PaymentSettingsRepository().reminderDays().first();
    for (const CreditCard& card : CreditCardRepository().all(now)) {
        if (card.isPaidForCurrentCycle(now)) continue;
        const QDateTime date = nextOccurrenceOfDay(card.dueDay, now);
        const qint64 d = c.daysTo(date);
        if (d > window) continue;
        const QString message =
            d == 0 ? QStringLiteral("%1 kartının son ödeme tarihi bugündür.").arg(card.bankNameFallback)
                   : QStringLiteral("%1 kartının son ödeme tarihine %2 gün kaldı.")
                         .arg(card.bankNameFallback, days(d));
        c.add(kCards, QStringLiteral("kkart_") + card.id,
              card.bankNameFallback + QStringLiteral(" · xxxx xxxx xxxx ") + card.last4Digits, message, date,
              reminderUrgencyByDays(d));
    }
    for (const Loan& loan : LoanRepository().all()) {
        const std::optional<BankLoanInstallment> next = loan.nextUnpaidInstallment();
        if (!next) continue;
        const qint64 d = c.daysTo(next->dueDate);
        if (d > window) continue;
        const QString head = QStringLiteral("%1 kredisinin %2. ").arg(loan.bankNameFallback).arg(next->index);
        const QString message = d < 0    ? head + QStringLiteral("taksidinin ödeme tarihi geçti.")
                                : d == 0 ? head + QStringLiteral("taksidinin ödeme tarihi bugündür.")
                                         : head + QStringLiteral("taksidine %1 gün kaldı.").arg(d);
        c.add(kLoans, QStringLiteral("bkredi_") + loan.id, loan.bankNameFallback, message, next->dueDate,
              reminderUrgencyByDays(d));
    }
}

}  // namespace

void registerFinanceReminderSources() {
    ReminderSources::add(QStringLiteral("kart_kredi"), reminder_rank::kCardsAndLoans, &addCardsAndLoans);
}

}  // namespace davo
