/*
 * Builds invoice rows from reconciled invoices, portal details and payments, and checks their
 * status, amount, order and totals. The tests go through one helper that reconciles and builds
 * under a fixed clock, because whether an unpaid invoice is overdue depends on the current day.
 * Fixture periods are chosen so that their expected payment dates fall clearly before or after
 * that day.
 */
#include "sgk/sgk_invoice_rows.h"

#include <gtest/gtest.h>

#include "sgk/sgk_fixtures.h"
#include "support/temp_documents.h"
#include "utils/clock.h"

using namespace davo;
using namespace davo::sgk_test;

namespace {

// The clock is held for both reconciling and building, and is released on return. Later calls on
// the rows therefore take their own time as an argument.
QList<SgkInvoiceRow> rowsOn(const QDateTime& now, const QList<SgkInvoice>& invoices,
                            const QList<SgkMedulaDetail>& details, const QList<SgkPayment>& payments) {
    ScopedClock clock(now);
    return buildSgkInvoiceRows(reconcileSgk(invoices, details, payments));
}

}  // namespace

TEST(SgkInvoiceRows, UnpaidInvoiceTurnsOverdueTheDayAfterItsExpectedDate) {
    const SgkInvoice unpaid = invoice("A", "2025-03", 500);  // expected 16.06.2025
    const SgkInvoiceRow onTheDay =
        rowsOn(QDateTime(QDate(2025, 6, 16), QTime(12, 0)), {unpaid}, {}, {}).value(0);
    EXPECT_EQ(onTheDay.status, SgkInvoiceStatus::awaiting);
    EXPECT_EQ(onTheDay.expectedDate, QDateTime(QDate(2025, 6, 16), QTime(0, 0)));
    // The given day is four days past the expected date, yet the result is 0: the days count for a
    // row built as overdue, and this one was built as awaiting.
    EXPECT_EQ(onTheDay.overdueDays(QDateTime(QDate(2025, 6, 20), QTime(0, 0))), 0);

    const SgkInvoiceRow dayAfter =
        rowsOn(QDateTime(QDate(2025, 6, 17), QTime(0, 0)), {unpaid}, {}, {}).value(0);
    EXPECT_EQ(dayAfter.status, SgkInvoiceStatus::overdue);
    // Whole calendar days are counted, so 08:00 on the 17th is one day after the 16th.
    EXPECT_EQ(dayAfter.overdueDays(QDateTime(QDate(2025, 6, 17), QTime(8, 0))), 1);
    EXPECT_EQ(dayAfter.amount(), 500);
}

TEST(SgkInvoiceRows, PaidInvoicesAreJudgedByThePortalFigures) {
    const QDateTime now(QDate(2025, 7, 1), QTime(9, 0));
    struct Case {
        double paid;
        bool withDetail;
        SgkInvoiceStatus status;
    };
    // The paid sum is judged against the portal's 1000 with a small tolerance: 0.005 more or less
    // is settled, while 0.02 more or 20 less is not.
    const Case cases[] = {
        {100, false, SgkInvoiceStatus::paidNoMedula},    {1000.005, true, SgkInvoiceStatus::settled},
        {999.995, true, SgkInvoiceStatus::settled},      {1000.02, true, SgkInvoiceStatus::paidUnreconciled},
        {980, true, SgkInvoiceStatus::paidUnreconciled},
    };
    for (const Case& c : cases) {
        QList<SgkMedulaDetail> details;
        if (c.withDetail) details << medula("F", 1000);
        // The billed 1500 differs from the portal's 1000 on purpose, so a comparison with the
        // wrong figure would make the settled cases fail.
        const QList<SgkInvoice> invoices{invoice("A", "2025-03", 1500, QString("F"))};
        const QList<SgkPayment> payments{payment(c.paid, "A")};
        const SgkInvoiceRow row = rowsOn(now, invoices, details, payments).value(0);
        EXPECT_EQ(row.status, c.status) << c.paid;
        EXPECT_DOUBLE_EQ(row.amount(), c.paid) << c.paid;  // what arrived, whatever was billed
        // The expected date, 16 June, has passed by now, but an invoice with a payment is not
        // overdue.
        EXPECT_EQ(row.overdueDays(now), 0);

        // The statuses agree with the period's lists.
        const PeriodReconciliation period = reconcileSgk(invoices, details, payments).value(0);
        EXPECT_EQ(period.unbalanced().size(), c.status == SgkInvoiceStatus::paidUnreconciled ? 1 : 0);
        EXPECT_EQ(period.needingMedula().size(), c.status == SgkInvoiceStatus::paidNoMedula ? 1 : 0);
    }
}

TEST(SgkInvoiceRows, SortedByPeriodThenNumber) {
    const QList<SgkInvoiceRow> rows = rowsOn(
        QDateTime(QDate(2025, 5, 1), QTime(9, 0)),
        {invoice("EA052", "2025-03", 900), invoice("EA051", "2025-03", 100), invoice("EA060", "2025-02", 50)},
        {}, {payment(30, "", QString("2025-01"))});  // a pool-only period gives no row
    QStringList numbers;
    for (const SgkInvoiceRow& r : rows) numbers << r.reconciliation.invoice.invoiceNo;
    // Periods run from newest to oldest, while numbers within a period ascend.
    EXPECT_EQ(numbers, QStringList({"EA051", "EA052", "EA060"}));
    EXPECT_TRUE(buildSgkInvoiceRows({}).isEmpty());
}

TEST(SgkInvoiceRows, Totals) {
    // 2024-12 is expected 17.03.2025, long past on 01.07.2025; 2025-06 on 15.09.2025, still ahead.
    const QList<SgkInvoiceRow> rows =
        rowsOn(QDateTime(QDate(2025, 7, 1), QTime(9, 0)),
               {invoice("OVER", "2024-12", 500), invoice("WAIT", "2025-06", 300),
                invoice("DONE", "2025-03", 900, QString("F"))},
               {medula("F", 800)}, {payment(800, "DONE")});
    ASSERT_EQ(rows.size(), 3);
    // Pending covers both unpaid invoices, 500 + 300 = 800, and the overdue one is counted again
    // in overdueCount. Received is what was paid, 800, not the 900 billed; that it equals the
    // pending sum is chance.
    const SgkInvoiceTotals t = SgkInvoiceTotals::of(rows);
    EXPECT_DOUBLE_EQ(t.pendingAmount, 800);
    EXPECT_EQ(t.pendingCount, 2);
    EXPECT_EQ(t.overdueCount, 1);
    EXPECT_DOUBLE_EQ(t.receivedAmount, 800);
    EXPECT_EQ(t.receivedCount, 1);
    const SgkInvoiceTotals none = SgkInvoiceTotals::of({});
    EXPECT_EQ(
        none.pendingAmount + none.receivedAmount + none.pendingCount + none.receivedCount + none.overdueCount,
        0);
}
