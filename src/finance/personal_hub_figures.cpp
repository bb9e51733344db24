#include "finance/personal_hub_figures.h"

#include <cmath>

#include "business/staff_member.h"
#include "calculators/severance_ceiling_store.h"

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
    const LoadRow all[] = {{QStringLiteral("Kredi Kartı"), load.cards, 0xFF1E88E5},
                           {QStringLiteral("Banka Kredisi"), load.loans, 0xFF6D4C41},
                           {QStringLiteral("Kira"), load.rent, 0xFF00897B}};
    QList<LoadRow> rows;
    for (const LoadRow& r : all)
        if (r.amount > 0) rows.append(r);
    return rows;
}

QList<double> loadShares(const QList<double>& amounts) {
    QList<qint64> cents;
    double sum = 0;
    for (double a : amounts) {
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
    m.total = cheques.total + loans.total + insurance.total + fixed;
    m.paid = cheques.paid + loans.paid + insurance.paid;
    m.remaining = cheques.remaining + loans.remaining + insurance.remaining + fixed;
    return m;
}

PersonalHubSources PersonalHubSources::live() {
    PersonalHubSources s;
    s.reminders = [] { return ReminderService().collect(); };
    s.chequeMonth = [] { return FinancialDocumentRepository().monthlySummary(); };
    // The card, loan, lease, insurance, vehicle and expense registers are being built beside the
    // hubs; until their repositories give statements, instalment amounts, rents, monthly
    // summaries and included totals, nothing writes those boxes and they add nothing here.
    s.cardStatements = [] { return QList<std::optional<double>>(); };
    s.loans = [] { return QList<LoanLoad>(); };
    s.rents = [] { return QList<double>(); };
    s.loanMonth = [] { return MonthlySummary(); };
    s.insuranceMonth = [] { return MonthlySummary(); };
    s.includedAmounts = [] { return StaffRepository().totalSeveranceAmount(SeveranceCeilingStore().read()); };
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
