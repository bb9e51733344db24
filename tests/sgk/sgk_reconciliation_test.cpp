#include "sgk/sgk_reconciliation.h"

#include <gtest/gtest.h>

#include <ctime>

#include "sgk/sgk_fixtures.h"
#include "support/temp_documents.h"
#include "utils/clock.h"
#include "utils/tr_date.h"

using namespace davo;
using namespace davo::sgk_test;

namespace {

QStringList periodsOf(const QList<PeriodReconciliation>& periods) {
    QStringList out;
    for (const PeriodReconciliation& p : periods) out << p.period;
    return out;
}

// The process's local zone for one scope.
class ScopedZone {
public:
    explicit ScopedZone(const char* zone) : before_(qgetenv("TZ")) {
        qputenv("TZ", zone);
        tzset();
    }
    ~ScopedZone() {
        before_.isNull() ? qunsetenv("TZ") : qputenv("TZ", before_);
        tzset();
    }

private:
    QByteArray before_;
};

}  // namespace

TEST(SgkReconciliation, PeriodsNewestFirstWithPoolOnlyPeriods) {
    const QList<PeriodReconciliation> periods = reconcileSgk(
        {invoice("F2", "2025-02", 500), invoice("F3", "2025-03", 800)}, {},
        {payment(300, "", QString("2024-12")), payment(50, "UNKNOWN"), payment(70, ""), payment(25, "F2")});
    ASSERT_EQ(periodsOf(periods), QStringList({"2025-03", "2025-02", "2024-12"}));
    const PeriodReconciliation& pool = periods[2];
    EXPECT_TRUE(pool.invoices.isEmpty());
    EXPECT_EQ(pool.totalPayable(), 0);
    EXPECT_EQ(pool.received(), 300);
    EXPECT_FALSE(pool.isFullyPaid());
    // The unknown invoice number and the pool payment without a period count nowhere.
    EXPECT_EQ(periods[0].received(), 0);
    EXPECT_TRUE(periods[0].hasNoPayment());
    EXPECT_EQ(periods[1].received(), 25);
    EXPECT_EQ(periods[1].periodLabel(), "Şubat 2025");
}

TEST(SgkReconciliation, ExpectedAmountAndBalance) {
    // finalPayable 1000 without deductions: 999.995 still balances, 999.98 does not.
    for (const auto& [paid, balanced] : {std::pair{1000.0, true}, {999.995, true}, {999.98, false}}) {
        const QList<PeriodReconciliation> p = reconcileSgk({invoice("A", "2025-03", 1200, QString("F"))},
                                                           {medula("F", 1000)}, {payment(paid, "A")});
        const InvoiceReconciliation& r = p[0].invoices[0];
        EXPECT_DOUBLE_EQ(*r.expected(), 1000);
        EXPECT_EQ(p[0].unbalanced().size(), balanced ? 0 : 1) << paid;
        EXPECT_TRUE(p[0].needingMedula().isEmpty());
    }

    // Without a final payable: total less cash contributions less every deduction.
    SgkMedulaDetail noFinal = medula("F", 0);
    noFinal.examinationShareCash = 30;
    noFinal.prescriptionShareCash = 70;
    noFinal.examinationShareSalary = 500;  // paid by the institution, not subtracted
    noFinal.prescriptionDeduction = 50;
    noFinal.returnAmount = 40;  // paid later, no deduction
    const auto a = reconcileSgk({invoice("A", "2025-03", 1200, QString("F"))}, {noFinal}, {});
    EXPECT_DOUBLE_EQ(*a[0].invoices[0].expected(), 1050);
    EXPECT_DOUBLE_EQ(a[0].deductions(), 50);
    EXPECT_DOUBLE_EQ(a[0].pendingReturn(), 40);
    EXPECT_TRUE(a[0].unbalanced().isEmpty());  // no payment: in neither list

    // With a final payable only the accounting deductions come off; interest does not.
    SgkMedulaDetail withDeduction = medula("F", 1000);
    withDeduction.deductions = {SgkDeduction{std::nullopt, "Vergi", 100, 5}};
    withDeduction.prescriptionDeduction = 30;  // already inside the final payable
    const auto b =
        reconcileSgk({invoice("A", "2025-03", 1200, QString("F"))}, {withDeduction}, {payment(900, "A")});
    EXPECT_DOUBLE_EQ(*b[0].invoices[0].expected(), 900);
    EXPECT_DOUBLE_EQ(*b[0].invoices[0].difference(), 0);
    EXPECT_DOUBLE_EQ(b[0].deductions(), 130);
}

TEST(SgkReconciliation, MatchingAndPaymentState) {
    const QList<PeriodReconciliation> p =
        reconcileSgk({invoice("A", "2025-03", 500, QString("FA")), invoice("B", "2025-03", 900),
                      invoice("", "2025-03", 50)},
                     {medula("FA", 1), medula("FA", 480)},  // the later detail of a file number wins
                     {payment(10, "A"), payment(20, "B"), payment(5, "")});
    const PeriodReconciliation& m = p[0];
    ASSERT_EQ(m.invoices.size(), 3);
    EXPECT_EQ(m.invoices[0].invoice.invoiceNo, "B");  // 900 before 500
    EXPECT_EQ(m.invoices[1].medula->finalPayable, 480);
    EXPECT_FALSE(m.invoices[0].expected().has_value());
    EXPECT_FALSE(m.invoices[0].difference().has_value());
    EXPECT_TRUE(m.invoices[2].payments.isEmpty());  // no number, no payments
    ASSERT_EQ(m.needingMedula().size(), 1);
    EXPECT_EQ(m.needingMedula()[0].invoice.invoiceNo, "B");
    ASSERT_EQ(m.unbalanced().size(), 1);
    EXPECT_EQ(m.unbalanced()[0].invoice.invoiceNo, "A");
    EXPECT_FALSE(m.isFullyPaid());  // the number-less invoice has no payment

    // Every invoice paid, however short: fully paid.
    const auto short_ = reconcileSgk({invoice("A", "2025-03", 500), invoice("B", "2025-03", 900)}, {},
                                     {payment(1, "A"), payment(1, "B")});
    EXPECT_TRUE(short_[0].isFullyPaid());
    EXPECT_EQ(short_[0].invoicePayments(), 2);

    // Payments adding up to exactly 0 are no payment.
    const auto zero = reconcileSgk({invoice("A", "2025-03", 500)}, {}, {payment(10, "A"), payment(-10, "A")});
    EXPECT_TRUE(zero[0].hasNoPayment());
}

TEST(SgkReconciliation, InvoiceDueAndExpectedPaymentDates) {
    struct Case {
        const char* period;
        QDate due;
        QDate expected;
    };
    const Case cases[] = {
        {"2025-01", QDate(2025, 2, 7), QDate(2025, 4, 15)},   // a Tuesday
        {"2025-03", QDate(2025, 4, 7), QDate(2025, 6, 16)},   // the 15th is a Sunday
        {"2025-04", QDate(2025, 5, 7), QDate(2025, 7, 16)},   // 15 July is a holiday
        {"2025-12", QDate(2026, 1, 7), QDate(2026, 3, 16)},   // the 15th is a Sunday
        {"2027-02", QDate(2027, 3, 7), QDate(2027, 5, 20)},   // weekend, then three holidays
        {"2026-02", QDate(2026, 3, 7), QDate(2026, 5, 15)},   // the due date stays on a Saturday
        {"2025", QDate(2025, 2, 7), QDate(2025, 4, 15)},      // no month: January
        {"2025-xx", QDate(2025, 2, 7), QDate(2025, 4, 15)},   // unreadable month: January
        {"2025-11", QDate(2025, 12, 7), QDate(2026, 2, 16)},  // rolls into the next year
    };
    // Casablanca turns its clocks back on Sunday 15.02.2026: a day of 25 hours on the way from the
    // 15th to the 16th.
    for (const char* zone : {"Europe/Istanbul", "Africa/Casablanca"}) {
        ScopedZone tz(zone);
        for (const Case& c : cases) {
            const QDateTime due = sgkInvoiceDueDate(c.period);
            const QDateTime expected = sgkExpectedPaymentDate(c.period);
            EXPECT_EQ(due.date(), c.due) << zone << " " << c.period;
            EXPECT_EQ(expected.date(), c.expected) << zone << " " << c.period;
            EXPECT_EQ(expected.time(), QTime(0, 0)) << zone << " " << c.period;
            EXPECT_EQ(formatDateShort(expected), c.expected.toString("dd.MM.yyyy"));
        }
    }
    ScopedClock clock(QDateTime(QDate(2030, 6, 1), QTime(9, 0)));
    EXPECT_EQ(sgkInvoiceDueDate("yil-03").date(), QDate(2030, 4, 7));  // unreadable year: this year
}
