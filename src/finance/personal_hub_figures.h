#pragma once

#include <QList>
#include <QMap>
#include <QRgb>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "business/financial_document.h"
#include "reminders/reminder_service.h"

// Reads the business registers, the severance ceiling (calculators) and the reminder engine, all
// in areas below finance.

// The figures of the two personal hubs ("Benim Hayatım" and "Vazed Orivuzu / Hayatım"), computed
// anew from the registers on every reload; nothing here is stored.
namespace davo {

// What the monthly load counts of one loan.
struct LoanLoad {
    bool fullyPaid = false;
    double monthlyPayment = 0;  // 0 for a loan without instalments
};

// The monthly load of card statements, unpaid loans' instalments and rents, in lira.
struct PersonalLoad {
    double cards = 0;
    double loans = 0;
    double rent = 0;
    double total() const { return cards + loans + rent; }
};

// Every card's statement (a missing one counts 0), the instalment of every loan not fully paid,
// every contract's rent.
PersonalLoad personalLoad(const QList<std::optional<double>>& statements, const QList<LoanLoad>& loans,
                          const QList<double>& rents);

// One row of the load panel.
struct LoadRow {
    QString label;
    double amount = 0;
    QRgb color = 0;
};

// "Kredi Kartı", "Banka Kredisi", "Kira" in that order, only those above 0.
QList<LoadRow> loadRows(const PersonalLoad& load);

// The share of the bar each amount takes: its kuruş (64-bit, not capped) over the sum of all, so
// 1.000 TL beside 100.000 TL takes a hundredth of the width. Amounts of no kuruş take none; all
// shares are 0 when every amount is.
QList<double> loadShares(const QList<double>& amounts);

// The number of entries whose id begins with each prefix.
QMap<QString, int> reminderCounts(const QList<ReminderEntry>& entries, const QStringList& prefixes);

// This month's payments of the combined hub.
struct HubMonth {
    double total = 0;
    double paid = 0;
    double remaining = 0;
    double fixed = 0;  // the amounts included in the general account
};

// Cheques and notes, loans and insurance by this month's summaries; the included amounts count in
// full in the total and the remaining amount and never in the paid amount.
HubMonth hubMonth(const MonthlySummary& cheques, const MonthlySummary& loans, const MonthlySummary& insurance,
                  double fixed);

// Where the hubs read their figures. live() reads the registers; tests hand their own.
struct PersonalHubSources {
    std::function<QList<ReminderEntry>()> reminders;
    std::function<QList<std::optional<double>>()> cardStatements;
    std::function<QList<LoanLoad>()> loans;
    std::function<QList<double>()> rents;
    std::function<MonthlySummary()> chequeMonth;
    std::function<MonthlySummary()> loanMonth;
    std::function<MonthlySummary()> insuranceMonth;
    // The amounts the user put into the general account, summed over vehicles, staff severance at
    // the stored ceiling, expenses, card statements and rents.
    std::function<double()> includedAmounts;

    static PersonalHubSources live();
};

// The load of "Benim Hayatım" read through the sources.
PersonalLoad readPersonalLoad(const PersonalHubSources& sources);
// The month of "Vazed Orivuzu / Hayatım" read through the sources.
HubMonth readHubMonth(const PersonalHubSources& sources);

}  // namespace davo
