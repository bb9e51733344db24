#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

#include "sgk/sgk_records.h"

// What was billed, what arrived and what is missing, per period; and the two dates of a period.
// Plain values made fresh by every call; the getters compute on every call.

namespace davo {

// Amounts closer than this count as equal: an invoice balances when what arrived is within it of
// what was expected, and a period is unpaid only when more than this is missing.
inline constexpr double kSgkMoneyTolerance = 0.01;

// One invoice with its portal detail (matched by file number) and the payments naming its number.
struct InvoiceReconciliation {
    SgkInvoice invoice;
    std::optional<SgkMedulaDetail> medula;
    QList<SgkPayment> payments;

    double received() const;
    // Everything the portal takes off; 0 without a detail. Returned prescriptions are not lost
    // and so no deduction.
    double deductions() const;
    // What should reach the bank: the portal's final payable less its accounting deductions, or,
    // when the portal gives no final payable, the invoice total less the contributions paid in
    // cash at the counter and less every deduction. None without a detail.
    std::optional<double> expected() const;
    std::optional<double> difference() const;  // received − expected
    // Payments arrived and the portal's figures are there but do not match.
    bool isUnbalanced() const;
    // Payments arrived but there are no portal figures to check them against.
    bool needsMedula() const;
};

// One period: its invoices, largest total first, and the payments of the period that name no
// invoice (the pool).
struct PeriodReconciliation {
    QString period;  // "" for invoices stored without one
    QList<InvoiceReconciliation> invoices;
    QList<SgkPayment> poolPayments;

    double totalPayable() const;
    double invoicePayments() const;
    double poolTotal() const;
    double received() const;  // invoice payments + pool
    double deductions() const;
    double pendingReturn() const;  // returned prescriptions, to be paid later
    QList<InvoiceReconciliation> unbalanced() const;
    QList<InvoiceReconciliation> needingMedula() const;
    bool hasNoPayment() const;  // received is exactly 0
    int invoiceCount() const { return static_cast<int>(invoices.size()); }
    int prescriptionCount() const;
    QString periodLabel() const { return sgkPeriodLabel(period); }
    // Every invoice has at least one payment, whatever the amounts; never for a period without
    // invoices.
    bool isFullyPaid() const;
};

// The periods, newest first. The payment list's order carries into each invoice's payments and
// each period's pool. A payment naming an unknown invoice, and a pool payment without a period,
// belong to no period.
QList<PeriodReconciliation> reconcileSgk(const QList<SgkInvoice>& invoices,
                                         const QList<SgkMedulaDetail>& medulaDetails,
                                         const QList<SgkPayment>& payments);

// The last day for sending a period's invoices: the 7th of the next month, local midnight, not
// moved off weekends or holidays. An unreadable year is the current one, a missing or unreadable
// month 1.
QDateTime sgkInvoiceDueDate(const QString& period);
// The day the institution's payment for a period is expected: the 15th of the third month after,
// moved on by calendar days past weekends and official holidays; local midnight.
QDateTime sgkExpectedPaymentDate(const QString& period);

}  // namespace davo
