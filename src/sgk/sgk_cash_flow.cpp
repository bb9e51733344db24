/*
 * Spreads the open papers over the earliest periods that still have money to come. Both lists are
 * sorted by date first, then each window in turn takes the papers it can cover, and a shared set
 * of ids keeps a taken paper out of the later windows.
 */
#include "sgk/sgk_cash_flow.h"

#include <QSet>
#include <algorithm>

#include "sgk/sgk_position.h"
#include "utils/clock.h"

namespace davo {

double SgkCashFlowWindow::outgoing() const {
    double sum = 0;
    for (const FinancialDocument& d : documents) sum += d.amount.value_or(0.0);
    return sum;
}

QList<SgkCashFlowWindow> buildSgkCashFlow(const QList<FinancialDocument>& documents,
                                          const QList<PeriodReconciliation>& periods) {
    const QDateTime now = Clock::now();

    QList<SgkCashFlowWindow> candidates;
    for (const PeriodReconciliation& p : periods) {
        // Payments tied to invoices and the pool both reduce the debt: 1000 payable with 600 and
        // 300 received leaves 100. A rest within the tolerance, or an overpaid period, gives no
        // window.
        const double unpaid = p.totalPayable() - (p.invoicePayments() + p.poolTotal());
        if (unpaid > kSgkMoneyTolerance)
            candidates << SgkCashFlowWindow{sgkExpectedPaymentDate(p.period), unpaid, p.period, {}};
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const SgkCashFlowWindow& a, const SgkCashFlowWindow& b) { return a.date < b.date; });
    // The cut must follow the sort, or a later period could take the place of an earlier one.
    if (candidates.size() > kSgkCashFlowWindows) candidates.resize(kSgkCashFlowWindows);

    QList<FinancialDocument> open;
    for (const FinancialDocument& d : documents)
        if (!d.isPaid && d.amount && *d.amount > 0) open << d;
    std::stable_sort(open.begin(), open.end(), [](const FinancialDocument& a, const FinancialDocument& b) {
        return a.dueDate < b.dueDate;
    });

    QSet<QString> used;
    for (SgkCashFlowWindow& w : candidates) {
        for (const FinancialDocument& d : open) {
            // With windows on 10 March and 10 April, a paper due 20 March is passed over by the
            // first and taken by the second. One due 5 March goes to the first, and its id bars it
            // from the second.
            if (used.contains(d.id) || d.dueDate > w.date || d.dueDate < now) continue;
            w.documents << d;
            used.insert(d.id);
        }
    }
    return candidates;
}

QList<SgkCashFlowWindow> loadSgkCashFlow() {
    return buildSgkCashFlow(FinancialDocumentRepository().all(), storedSgkPeriods());
}

}  // namespace davo
