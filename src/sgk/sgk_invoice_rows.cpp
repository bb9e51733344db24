/*
 * Turns reconciled periods into a flat, sorted list of invoice rows and adds such a list up. The
 * builder works out an invoice's expected payment date first, then its status from the payments,
 * the portal detail and that date; amounts, overdue days and totals rest on that status
 * afterwards. Rows keep the status judged on the day of building, so a later day needs a new
 * build.
 */
#include "sgk/sgk_invoice_rows.h"

#include <algorithm>

#include "utils/clock.h"
#include "utils/tr_date.h"

namespace davo {

double SgkInvoiceRow::amount() const {
    return isPending() ? reconciliation.invoice.totalPayable : reconciliation.received();
}

qint64 SgkInvoiceRow::overdueDays(const QDateTime& day) const {
    return status == SgkInvoiceStatus::overdue ? daysBetween(expectedDate, day) : 0;
}

SgkInvoiceTotals SgkInvoiceTotals::of(const QList<SgkInvoiceRow>& rows) {
    SgkInvoiceTotals t;
    for (const SgkInvoiceRow& row : rows) {
        if (row.isPending()) {
            t.pendingAmount += row.reconciliation.invoice.totalPayable;
            ++t.pendingCount;
            if (row.status == SgkInvoiceStatus::overdue) ++t.overdueCount;
        } else {
            t.receivedAmount += row.reconciliation.received();
            ++t.receivedCount;
        }
    }
    return t;
}

QList<SgkInvoiceRow> buildSgkInvoiceRows(const QList<PeriodReconciliation>& periods) {
    const QDateTime today = dateOnly(Clock::now());
    QList<SgkInvoiceRow> rows;
    for (const PeriodReconciliation& period : periods) {
        for (const InvoiceReconciliation& r : period.invoices) {
            // Starts as awaiting, which stays unless a payment exists or the expected day has
            // passed.
            SgkInvoiceRow row{r, SgkInvoiceStatus::awaiting, sgkExpectedPaymentDate(r.invoice.period)};
            if (!r.payments.isEmpty()) {
                if (!r.medula)
                    row.status = SgkInvoiceStatus::paidNoMedula;
                else
                    row.status =
                        r.isUnbalanced() ? SgkInvoiceStatus::paidUnreconciled : SgkInvoiceStatus::settled;
            } else if (row.expectedDate < today) {
                row.status = SgkInvoiceStatus::overdue;  // on the expected day itself it is still awaited
            }
            rows << row;
        }
    }
    std::stable_sort(rows.begin(), rows.end(), [](const SgkInvoiceRow& a, const SgkInvoiceRow& b) {
        const SgkInvoice& x = a.reconciliation.invoice;
        const SgkInvoice& y = b.reconciliation.invoice;
        // Periods are texts like 2025-03, whose text order is date order, so 2025-04 comes before
        // 2025-03.
        if (x.period != y.period) return x.period > y.period;
        return x.invoiceNo < y.invoiceNo;
    });
    return rows;
}

}  // namespace davo
