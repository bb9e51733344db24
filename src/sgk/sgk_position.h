#pragma once

#include <QList>

#include "core/position_sources.h"
#include "sgk/sgk_reconciliation.h"

// The SGK's share of the pharmacy's position, handed to PositionSources by the sgk registration.

namespace davo {

// Receivables: what the periods still owe, each period on its own (an overpaid period does not
// lower what the others owe), then the returned prescriptions awaited over all periods.
QList<PositionItem> sgkPositionItems(const QList<PeriodReconciliation>& periods);

// The periods reconciled from every stored invoice, portal detail and payment. Throws the store's
// error when a box is not open.
QList<PeriodReconciliation> storedSgkPeriods();

// Reads the stored periods and gives their lines.
void registerSgkPositionSource();

}  // namespace davo
