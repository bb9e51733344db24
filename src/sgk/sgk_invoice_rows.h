#pragma once

#include <QDateTime>
#include <QList>

#include "sgk/sgk_reconciliation.h"

// The invoice list of the receivables: one row per invoice of every period, with its state, its
// amount and the day its payment is expected, and the totals shown above the list.

namespace davo {

enum class SgkInvoiceStatus {
    awaiting,          // no payment yet; expected today or later
    overdue,           // no payment; the expected day has passed
    settled,           // paid, and what arrived matches the portal's figures
    paidNoMedula,      // paid, but there are no portal figures to check against
    paidUnreconciled,  // paid, and what arrived differs from the portal's figures
};

struct SgkInvoiceRow {
    InvoiceReconciliation reconciliation;
    SgkInvoiceStatus status = SgkInvoiceStatus::awaiting;
    QDateTime expectedDate;

    bool isPending() const {
        return status == SgkInvoiceStatus::awaiting || status == SgkInvoiceStatus::overdue;
    }
    // What is owed while nothing arrived, else what arrived.
    double amount() const;
    // Whole calendar days from the expected date to `day` for an overdue row; 0 otherwise.
    qint64 overdueDays(const QDateTime& day) const;
};

struct SgkInvoiceTotals {
    double pendingAmount = 0;
    double receivedAmount = 0;
    int pendingCount = 0;
    int receivedCount = 0;
    int overdueCount = 0;

    // Any list of rows, also a filtered one.
    static SgkInvoiceTotals of(const QList<SgkInvoiceRow>& rows);
};

// The rows of every invoice of the periods, judged against today (from Clock): newest period
// first, then by invoice number ascending as text.
QList<SgkInvoiceRow> buildSgkInvoiceRows(const QList<PeriodReconciliation>& periods);

}  // namespace davo
