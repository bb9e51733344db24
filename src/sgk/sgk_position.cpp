/*
 * Sums up reconciled periods into at most two receivable lines and offers them as a position
 * source. Registration stores a function that reads and reconciles the stored records when it is
 * called, so the lines follow the store and not the moment of registering.
 */
#include "sgk/sgk_position.h"

#include "sgk/sgk_repository.h"

namespace davo {

QList<PositionItem> sgkPositionItems(const QList<PeriodReconciliation>& periods) {
    double outstanding = 0;
    int owingPeriods = 0;
    double pendingReturn = 0;
    for (const PeriodReconciliation& period : periods) {
        const double open = period.totalPayable() - period.received();
        // Periods with 100 and -30 open give 100 outstanding from one owing period, not 70.
        if (open > 0) {
            outstanding += open;
            ++owingPeriods;
        }
        pendingReturn += period.pendingReturn();
    }
    QList<PositionItem> items;
    // A zero sum adds no line, so the list may be empty.
    if (outstanding > 0)
        items.append({PositionSection::receivables,
                      10,
                      {outstanding, QStringLiteral("SGK bekleyen alacak"),
                       QStringLiteral("%1 dönem").arg(owingPeriods)}});
    if (pendingReturn > 0)
        items.append({PositionSection::receivables,
                      20,
                      {pendingReturn, QStringLiteral("İade bekleyen reçete"),
                       QStringLiteral("iade tamamlanınca ödenir")}});
    return items;
}

QList<PeriodReconciliation> storedSgkPeriods() {
    const SgkRepository sgk;
    return reconcileSgk(sgk.invoices(), sgk.medulaDetails(), sgk.payments());
}

void registerSgkPositionSource() {
    PositionSources::add(QStringLiteral("sgk"), [] { return sgkPositionItems(storedSgkPeriods()); });
}

}  // namespace davo
