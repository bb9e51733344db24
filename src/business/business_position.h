#pragma once

#include <QList>

#include "business/financial_document.h"
#include "business/lease_contract_repository.h"
#include "business/staff_member.h"
#include "core/position_sources.h"

// The business registers' share of the pharmacy's position, handed to PositionSources by the
// business registration.

namespace davo {

// Liabilities: the unpaid cheques and notes with an amount. Monthly fixed costs: the rents of every
// lease, the gross pay of the staff still employed with a salary above 0.
QList<PositionItem> businessPositionItems(const QList<FinancialDocument>& documents,
                                          const QList<LeaseContract>& leases,
                                          const QList<StaffMember>& staff);

// Reads the stored cheques, leases and staff and gives their lines.
void registerBusinessPositionSource();

}  // namespace davo
