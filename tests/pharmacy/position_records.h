/*
 * Collects a test's record lists and turns them into a pharmacy position or SGK cash flow windows.
 * The struct is filled field by field and passes its lists to the free function, which joins the
 * position items of the SGK, business and finance areas in that order. Nothing is cached, so a
 * list changed between two calls shows in the second.
 */
#pragma once

#include "business/business_position.h"
#include "finance/finance_position.h"
#include "pharmacy/pharmacy_position.h"
#include "sgk/sgk_cash_flow.h"
#include "sgk/sgk_position.h"

namespace davo {

// The position over records the test holds, through the same line builders the areas register.
inline PharmacyPosition buildPharmacyPosition(const QList<CreditCard>& cards,
                                              const QList<FinancialDocument>& documents,
                                              const QList<LeaseContract>& leases, const QList<Loan>& loans,
                                              const QList<PeriodReconciliation>& sgkPeriods,
                                              const QList<StaffMember>& staff) {
    // One joined list as the argument selects another overload of the same name, so this does not
    // recurse.
    return buildPharmacyPosition(sgkPositionItems(sgkPeriods) +
                                 businessPositionItems(documents, leases, staff) +
                                 financePositionItems(cards, loans));
}

// The six record lists the position is built from.
struct PharmacyPositionSources {
    QList<CreditCard> cards;
    QList<FinancialDocument> documents;
    QList<LeaseContract> leases;
    QList<Loan> loans;
    QList<PeriodReconciliation> sgkPeriods;
    QList<StaffMember> staff;

    PharmacyPosition build() const {
        return buildPharmacyPosition(cards, documents, leases, loans, sgkPeriods, staff);
    }
    QList<SgkCashFlowWindow> cashFlow() const { return buildSgkCashFlow(documents, sgkPeriods); }
};

}  // namespace davo
