/*
 * Checks how outstanding SGK periods become dated collection windows and how unpaid papers are
 * spread over them. Invoices and payments first pass through reconcileSgk, and its result goes
 * with the papers into buildSgkCashFlow. The clock is fixed in each test because papers due before
 * the current moment are left out.
 */
#include "sgk/sgk_cash_flow.h"

#include <gtest/gtest.h>

#include "sgk/sgk_fixtures.h"
#include "support/temp_documents.h"
#include "utils/clock.h"

using namespace davo;
using namespace davo::sgk_test;

namespace {

const QDateTime kNow(QDate(2025, 4, 1), QTime(10, 0));

// An absent amount and an amount of 0 are different inputs, and the tests use both.
FinancialDocument paper(const QString& id, const QDate& due, std::optional<double> amount,
                        bool paid = false) {
    FinancialDocument d;
    d.id = id;
    d.dueDate = QDateTime(due, QTime(0, 0));
    d.amount = amount;
    d.isPaid = paid;
    return d;
}

QStringList idsOf(const SgkCashFlowWindow& w) {
    QStringList ids;
    for (const FinancialDocument& d : w.documents) ids << d.id;
    return ids;
}

}  // namespace

TEST(SgkCashFlow, FourEarliestCollectionsEachPaperOnce) {
    ScopedClock clock(kNow);
    // Six periods with money outstanding; one paid in full.
    const QList<SgkInvoice> invoices{invoice("6", "2025-06", 600),  invoice("5", "2025-05", 500),
                                     invoice("4", "2025-04", 400),  invoice("3", "2025-03", 300),
                                     invoice("2", "2025-02", 2000), invoice("1", "2025-01", 100),
                                     invoice("0", "2024-12", 50)};
    // The first payment settles invoice "0". The second names no invoice, only a period, and
    // leaves 100 - 40 = 60 open for 2025-01.
    const QList<SgkPayment> payments{payment(50, "0"), payment(40, "", QString("2025-01"))};
    const QList<FinancialDocument> papers{
        paper("after-fourth", QDate(2025, 8, 1), 700), paper("note", QDate(2025, 5, 1), 500),
        paper("cheque", QDate(2025, 4, 12), 1000),  // three days before the first collection
        paper("paid", QDate(2025, 4, 10), 900, true),  paper("no-amount", QDate(2025, 4, 10), std::nullopt),
        paper("zero", QDate(2025, 4, 10), 0),          paper("yesterday", QDate(2025, 3, 31), 80),
        paper("today", QDate(2025, 4, 1), 80),  // due at midnight, already before now
        paper("on-the-day", QDate(2025, 5, 15), 60),
    };
    const QList<SgkCashFlowWindow> w = buildSgkCashFlow(papers, reconcileSgk(invoices, {}, payments));
    ASSERT_EQ(w.size(), 4);
    EXPECT_EQ(w[0].period, "2025-01");
    EXPECT_EQ(w[0].date, QDateTime(QDate(2025, 4, 15), QTime(0, 0)));
    EXPECT_DOUBLE_EQ(w[0].amount, 60);  // pool payments count against the period
    EXPECT_EQ(w[1].date.date(), QDate(2025, 5, 15));
    // 15 June 2025 is a Sunday, so the collection moves to Monday the 16th.
    EXPECT_EQ(w[2].date.date(), QDate(2025, 6, 16));
    EXPECT_EQ(w[3].period, "2025-04");
    EXPECT_EQ(idsOf(w[0]), QStringList({"cheque"}));
    // A window runs from after the previous collection up to and including its own day: 1 May and
    // 15 May both belong to the collection of 15 May.
    EXPECT_EQ(idsOf(w[1]), QStringList({"note", "on-the-day"}));
    EXPECT_TRUE(w[2].documents.isEmpty() && w[3].documents.isEmpty());

    EXPECT_DOUBLE_EQ(w[0].outgoing(), 1000);
    // 60 coming in minus the cheque of 1000.
    EXPECT_DOUBLE_EQ(w[0].balance(), -940);
    EXPECT_TRUE(w[0].isTight());
    EXPECT_FALSE(w[1].isTight());  // 560 against 2000
    EXPECT_FALSE(w[2].isTight());  // no papers
}

TEST(SgkCashFlow, OnlyPeriodsWithMoreThanAKurusOutstanding) {
    ScopedClock clock(kNow);
    const auto windowsFor = [](double paid) {
        return buildSgkCashFlow({}, reconcileSgk({invoice("A", "2025-03", 100)}, {}, {payment(paid, "A")}));
    };
    EXPECT_TRUE(windowsFor(100).isEmpty());
    // 100 - 99.995 leaves 0.005, less than one kuruş (0.01), so no window is made.
    EXPECT_TRUE(windowsFor(99.995).isEmpty());
    EXPECT_TRUE(windowsFor(120).isEmpty());  // overpaid
    const QList<SgkCashFlowWindow> w = windowsFor(99.98);
    ASSERT_EQ(w.size(), 1);
    // 99.98 has no exact binary form, so the difference is compared with a tolerance.
    EXPECT_NEAR(w[0].amount, 0.02, 1e-9);
    // Papers alone make no window; there has to be a collection to set them against.
    EXPECT_TRUE(buildSgkCashFlow({paper("c", QDate(2025, 5, 1), 10)}, {}).isEmpty());
}
