#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "business/financial_document.h"
#include "business/lease_contract_repository.h"
#include "business/staff_member.h"
#include "finance/credit_card_repository.h"
#include "finance/loan_repository.h"
#include "sgk/sgk_reconciliation.h"

// Built over finance (business cards and loans), business (cheques, leases, staff) and sgk
// (reconciled periods), all areas below pharmacy.

// The pharmacy's financial picture at this moment: what it is owed, what it owes now and what
// recurs every month. A pure computation over records the caller has loaded; reads no store and
// looks at no clock.

namespace davo {

struct PositionLine {
    double amount = 0;
    QString label;
    std::optional<QString> note;
};

struct PharmacyPosition {
    QList<PositionLine> receivables;   // SGK outstanding, then returns awaited
    QList<PositionLine> liabilities;   // unpaid cheques and notes, then business card statements
    QList<PositionLine> monthlyFixed;  // business loan instalments, rent, gross staff pay

    double totalReceivables() const;
    double totalLiabilities() const;
    double monthlyFixedTotal() const;
    // Receivables less liabilities; the monthly fixed costs are not part of it.
    double net() const { return totalReceivables() - totalLiabilities(); }
    // Liabilities as a percentage of receivables; none when the receivables are exactly 0.
    std::optional<double> coverageRatio() const;
    bool isEmpty() const { return receivables.isEmpty() && liabilities.isEmpty() && monthlyFixed.isEmpty(); }
};

// Every list is taken whole and unfiltered; the order of records does not matter. Personal
// cards and loans never count.
PharmacyPosition buildPharmacyPosition(const QList<CreditCard>& cards,
                                       const QList<FinancialDocument>& documents,
                                       const QList<LeaseContract>& leases, const QList<Loan>& loans,
                                       const QList<PeriodReconciliation>& sgkPeriods,
                                       const QList<StaffMember>& staff);

// The six record lists the position is built from, as stored now.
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
};

// Reads every record of the six kinds from their repositories, the SGK periods reconciled from
// all stored invoices, portal details and payments. Throws the store's error when a box is not
// open.
PharmacyPositionSources loadPharmacyPositionSources();

}  // namespace davo
