#pragma once

#include <QList>

#include "core/position_sources.h"
#include "finance/credit_card_repository.h"
#include "finance/loan_repository.h"

// The business cards' and loans' share of the pharmacy's position, handed to PositionSources by
// the finance registration.

namespace davo {

// Liabilities: the statements of business cards that have one. Monthly fixed costs: the instalment
// of every business loan not yet paid off. Personal cards and loans never count.
QList<PositionItem> financePositionItems(const QList<CreditCard>& cards, const QList<Loan>& loans);

// Reads the stored cards and loans and gives their lines.
void registerFinancePositionSource();

}  // namespace davo
