/*
 * Computes the hub figures in two layers: plain functions that add up, filter and count values
 * handed to them, and a bundle of reader functions that fetch those values. The two read functions
 * at the end join the layers by calling the readers and passing the results to the matching
 * calculation. No state is kept between calls, so each call reads again and anything a reader
 * throws goes straight to the caller.
 */
#include "finance/personal_hub_figures.h"

#include <cmath>

#include "business/expense.h"
#include "business/insurance_repository.h"
#include "business/lease_contract_repository.h"
#include "business/staff_member.h"
#include "business/vehicle_repository.h"
#include "calculators/severance_ceiling_store.h"
#include "finance/credit_card_repository.h"
#include "finance/loan_repository.h"

namespace davo {

PersonalLoad personalLoad(const QList<std::optional<double>>& statements, const QList<LoanLoad>& loans,
                          const QList<double>& rents) {
    PersonalLoad load;
    for (const std::optional<double>& s : statements) load.cards += s.value_or(0);
    for (const LoanLoad& l : loans)
        if (!l.fullyPaid) load.loans += l.monthlyPayment;
    for (double r : rents) load.rent += r;
    return load;
}

QList<LoadRow> loadRows(const PersonalLoad& load) {
    // The order of this array is the order of the rows on screen. The colours are written as
    // 0xAARRGGBB with full opacity.
    const LoadRow all[] = {{QStringLiteral("Kredi Kartı"), load.cards, 0xFF1E88E5},
                           {QStringLiteral("Banka Kredisi"), load.loans, 0xFF6D4C41},
                           {QStringLiteral("Kira"), load.rent, 0xFF00897B}};
    QList<LoadRow> rows;
    for (const LoadRow& r : all)
        if (r.amount > 0) rows.append(r);
    return rows;
}

// Works in whole kuruş so the shares add up to 1 apart from floating-point error. For 30 and 10
// lira the cents are 3000 and 1000 and the shares 0.75 and 0.25. The result has one entry per
// amount, in the same order, because callers match them by index.
QList<double> loadShares(const QList<double>& amounts) {
    QList<qint64> cents;
    double sum = 0;
    for (double a : amounts) {
        // Negative amounts count as 0, and so does anything that rounds below one kuruş, such as
        // 0.004 lira.
        const qint64 c = a > 0 ? std::llround(a * 100.0) : 0;
        cents.append(c);
        sum += double(c);
    }
    QList<double> shares;
    for (qint64 c : cents) shares.append(sum > 0 ? double(c) / sum : 0.0);
    return shares;
}

QMap<QString, int> reminderCounts(const QList<ReminderEntry>& entries, const QStringList& prefixes) {
    QMap<QString, int> counts;
    // A prefix without matches still gets an entry of 0. Each prefix is counted by itself, so an
    // entry that matches two prefixes counts under both.
    for (const QString& p : prefixes) {
        int n = 0;
        for (const ReminderEntry& e : entries)
            if (e.id.startsWith(p)) ++n;
        counts.insert(p, n);
    }
    return counts;
}

HubMonth hubMonth(const MonthlySummary& cheques, const MonthlySummary& loans, const MonthlySummary& insurance,
                  double fixed) {
    HubMonth m;
    m.fixed = fixed;
    // With summaries of 100 total, 40 paid and 60 remaining and a fixed amount of 50, the month
    // shows 150, 40 and 110.
    m.total = cheques.total + loans.total + insurance.total + fixed;
    m.paid = cheques.paid + loans.paid + insurance.paid;
    m.remaining = cheques.remaining + loans.remaining + insurance.remaining + fixed;
    return m;
}

PersonalHubSources PersonalHubSources::live() {
    PersonalHubSources s;
    // The repositories are created inside the lambdas, so the registers are read when a source is
    // called and not when live() runs.
    s.reminders = [] { return ReminderService().collect(); };
    s.chequeMonth = [] { return FinancialDocumentRepository().monthlySummary(); };
    s.cardStatements = [] {
        QList<std::optional<double>> out;
        for (const CreditCard& card : CreditCardRepository().all()) out << card.statementAmount;
        return out;
    };
    s.loans = [] {
        QList<LoanLoad> out;
        for (const Loan& loan : LoanRepository().all())
            out << LoanLoad{loan.isFullyPaid(), loan.monthlyPayment()};
        return out;
    };
    s.rents = [] {
        QList<double> out;
        for (const LeaseContract& lease : LeaseContractRepository().all()) out << lease.currentRentAmount;
        return out;
    };
    s.loanMonth = [] {
        const LoanMonthlySummary m = LoanRepository().monthlySummary();
        // The values are passed by position, so their order has to follow the declaration of
        // MonthlySummary.
        return MonthlySummary{m.paid, m.remaining, m.total};
    };
    s.insuranceMonth = [] { return InsuranceRepository().monthlySummary(); };
    s.includedAmounts = [] {
        return VehicleRepository().totalIncludedAmount() +
               StaffRepository().totalSeveranceAmount(SeveranceCeilingStore().read()) +
               ExpenseRepository().totalIncludedAmount() + CreditCardRepository().totalIncludedAmount() +
               LeaseContractRepository().totalIncludedAmount();
    };
    return s;
}

PersonalLoad readPersonalLoad(const PersonalHubSources& sources) {
    return personalLoad(sources.cardStatements(), sources.loans(), sources.rents());
}

HubMonth readHubMonth(const PersonalHubSources& sources) {
    return hubMonth(sources.chequeMonth(), sources.loanMonth(), sources.insuranceMonth(),
                    sources.includedAmounts());
}

}  // namespace davo
