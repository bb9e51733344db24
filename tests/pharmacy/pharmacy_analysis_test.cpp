/*
 * Checks the figures PharmacyAnalysis derives from raw report rows, and the net profit built on
 * top of them. Each test fills a PharmacyData with stock, sales, purchase or invoice rows and
 * constructs an analysis from it; to see the effect of changed data, a test constructs another
 * one. The rows meet in one ProductStat per barcode, which the lists, totals and groupings read.
 * The period matters throughout, since it decides which purchases count and how fast a product
 * sells. The last tests pass such an analysis with expenses to computeNetProfit.
 */
#include "pharmacy/pharmacy_analysis.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include "analysis_rows.h"
#include "pharmacy/pharmacy_profit.h"

using namespace davo;
using namespace davo::test;

namespace {

QStringList keys(const QList<ProductStat>& stats) {
    QStringList out;
    for (const ProductStat& s : stats) out << s.key;
    return out;
}

QStringList labels(const QList<GroupTotal>& groups) {
    QStringList out;
    for (const GroupTotal& g : groups) out << g.label;
    return out;
}

// An outgoing invoice line for a barcode, dated February 2024. The last argument is the mark that
// decides whether the units count as passed through.
FactRow outInvoice(const QString& barcode, double units, double mark) {
    return factRow(QStringLiteral("2024-02"), QStringLiteral("ÖRNEK ECZANESİ"), barcode, units, 0, mark);
}

TEST(PharmacyAnalysis, MonthsFactorCountsCalendarDays) {
    const QTimeZone istanbul("Europe/Istanbul");
    // Both end dates are counted, so 1 to 7 January is 7 days, giving 7 / 30.44. Below seven days
    // the result is fixed at 0.25, which is why 6 days give more than 7 do. The third row starts
    // at noon and ends at midnight, only 5.5 days apart, but still touches 7 dates: times of day
    // must not matter.
    struct Case {
        QDateTime start, end;
        double months;
    } cases[] = {
        {at(2024, 1, 1), at(2024, 1, 6), 0.25},
        {at(2024, 1, 1), at(2024, 1, 7), 7 / 30.44},
        {at(2024, 1, 1, 12), at(2024, 1, 7, 0), 7 / 30.44},
        {at(2024, 1, 1), at(2024, 3, 31), 91 / 30.44},
        // Turkey moved its clocks forward on 27 March 2016: the span is an hour short of 31 days.
        {QDateTime(QDate(2016, 3, 1), QTime(0, 0), istanbul),
         QDateTime(QDate(2016, 3, 31), QTime(0, 0), istanbul), 31 / 30.44},
    };
    for (const Case& c : cases) {
        const PharmacyAnalysis a(periodData(c.start, c.end), PharmacySettings{});
        ASSERT_TRUE(a.periodMonths()) << c.end.toString().toStdString();
        EXPECT_DOUBLE_EQ(*a.periodMonths(), c.months) << c.end.toString().toStdString();
    }
    // A start without an end gives no length at all, not a span up to today.
    PharmacyData open;
    open.periodStart = at(2024, 1, 1);
    EXPECT_FALSE(PharmacyAnalysis(open, PharmacySettings{}).periodMonths());
}

TEST(PharmacyAnalysis, WithoutPeriodEndNothingIsExcessAndEveryPurchaseIsInThePeriod) {
    PharmacyData d;
    d.periodStart = at(2024, 1, 1);
    d.stock = {stockRow("A", 100, 10)};
    d.sales = {saleRow("A", 1, 10, 5, 5)};
    // One purchase lies before the start and one far in the future. With the end missing neither
    // is filtered out, so the total is (2 + 3) × 4 = 20.
    d.purchases = {purchaseRow("A", at(2019, 5, 1), 2, 4), purchaseRow("A", at(2030, 5, 1), 3, 4)};
    const PharmacyAnalysis a(d, PharmacySettings{});
    // 100 boxes against one sold would be a large excess, but without a period length there is no
    // monthly speed to measure it by.
    EXPECT_EQ(a.excessUnits(*a.stat("A")), 0);
    EXPECT_TRUE(a.overStock().isEmpty());
    EXPECT_EQ(a.periodPurchases().size(), 2);
    EXPECT_EQ(a.purchaseTotal(), 20);
}

TEST(PharmacyAnalysis, ChannelRowsFeedTotalsOnlyWithoutAllChannelReport) {
    PharmacyData d = periodData(at(2024, 1, 1), at(2024, 1, 31));
    d.salesRx = {saleRow("A", 2, 20, 12, 8)};
    d.salesRetail = {saleRow("A", 1, 15, 9, 6)};
    {
        // With no report covering all channels, the two channels are added up: 2 + 1 boxes, 20 +
        // 15 sales, 12 + 9 cost and 8 + 6 profit.
        const PharmacyAnalysis a(d, PharmacySettings{});
        const ProductStat& s = *a.stat("A");
        EXPECT_EQ(s.soldUnits, 3);
        EXPECT_EQ(s.netSales, 35);
        EXPECT_EQ(s.salesCost, 21);
        EXPECT_EQ(s.profit, 14);
        EXPECT_TRUE(a.hasChannels());
    }
    // The report for all channels now replaces the sums: 4 boxes, not 7. The channel rows still
    // feed their own figures, and the margin is 20 / 50. Adding both sources would count the same
    // sales twice.
    d.sales = {saleRow("A", 4, 50, 30, 20)};
    const PharmacyAnalysis a(d, PharmacySettings{});
    const ProductStat& s = *a.stat("A");
    EXPECT_EQ(s.soldUnits, 4);
    EXPECT_EQ(s.netSales, 50);
    EXPECT_EQ(s.profit, 20);
    EXPECT_EQ(s.rxNet, 20);
    EXPECT_EQ(s.retailNet, 15);
    EXPECT_EQ(a.rxProfit(), 8);
    EXPECT_EQ(a.retailProfit(), 6);
    EXPECT_DOUBLE_EQ(a.margin(), 0.4);
}

TEST(PharmacyAnalysis, PassThroughShareIsTakenOutOfPurchases) {
    PharmacyData d = periodData(at(2024, 1, 1), at(2024, 3, 31));
    d.purchases = {purchaseRow("A", at(2024, 2, 1), 8, 10, 2), purchaseRow("B", at(2024, 2, 1), 5, 3)};

    // A has 8 paid and 2 free boxes, and 4 of the 10 were passed on, so 6/10 of each part remains:
    // 4.8 paid and 1.2 free. The value taken out is 4 × 10 = 40. B has no such invoice and keeps
    // its 5 boxes.
    d.facts[PharmacyDataKind::OutInvoices] = {outInvoice("A", 4, 1)};
    {
        const PharmacyAnalysis a(d, PharmacySettings{});
        ASSERT_EQ(a.purchases().size(), 2);
        EXPECT_DOUBLE_EQ(a.purchases()[0].units, 4.8);
        EXPECT_DOUBLE_EQ(a.purchases()[0].freeUnits, 1.2);
        EXPECT_EQ(a.purchases()[1].units, 5);  // untouched
        EXPECT_DOUBLE_EQ(a.passThroughUnits(), 4);
        EXPECT_DOUBLE_EQ(a.passThroughValue(), 40);
        EXPECT_DOUBLE_EQ(a.stat("A")->boughtUnits, 6);
        EXPECT_DOUBLE_EQ(a.purchaseTotal(), 60 + 15);
    }
    // Everything passed through: the product's lines go.
    d.facts[PharmacyDataKind::OutInvoices] = {outInvoice("A", 6, 1), outInvoice("A", 4, 1)};
    {
        const PharmacyAnalysis a(d, PharmacySettings{});
        ASSERT_EQ(a.purchases().size(), 1);
        EXPECT_EQ(a.purchases()[0].barcode, "B");
        ASSERT_EQ(a.periodPurchases().size(), 1);
        EXPECT_EQ(a.periodPurchases()[0].barcode, "B");
        EXPECT_DOUBLE_EQ(a.passThroughUnits(), 10);
        EXPECT_EQ(a.stat("A"), nullptr);
    }
    // Only the mark 1 means pass-through.
    d.facts[PharmacyDataKind::OutInvoices] = {outInvoice("A", 4, 0.5), outInvoice("A", 4, 2),
                                              outInvoice("A", 4, 0)};
    const PharmacyAnalysis a(d, PharmacySettings{});
    EXPECT_EQ(a.purchases()[0].units, 8);
    EXPECT_EQ(a.passThroughUnits(), 0);
}

TEST(PharmacyAnalysis, PassThroughOutsideThePeriodIsNotCounted) {
    PharmacyData d = periodData(at(2024, 1, 1), at(2024, 3, 31));
    // One minute before the period begins. The passed-on boxes are still deducted from the
    // purchase, 10 - 4 = 6, but the pass-through figure covers just the period and stays 0.
    d.purchases = {purchaseRow("A", at(2023, 12, 31, 23, 59), 10, 10)};
    d.facts[PharmacyDataKind::OutInvoices] = {outInvoice("A", 4, 1)};
    const PharmacyAnalysis a(d, PharmacySettings{});
    EXPECT_EQ(a.passThroughUnits(), 0);
    EXPECT_DOUBLE_EQ(a.purchases()[0].units, 6);
    EXPECT_TRUE(a.periodPurchases().isEmpty());
}

TEST(PharmacyAnalysis, PeriodWindowEndsAtTheLastSecondOfTheEndDay) {
    // The end is given as midnight at the start of 31 March. Comparing with that value directly
    // would lose the purchases made during the last day, such as A.
    PharmacyData d = periodData(at(2024, 1, 1), at(2024, 3, 31));
    d.purchases = {purchaseRow("A", at(2024, 3, 31, 23, 59, 59), 1, 1),
                   purchaseRow("B", at(2024, 4, 1), 1, 1), purchaseRow("C", at(2024, 1, 1), 1, 1),
                   purchaseRow("D", at(2023, 12, 31, 23, 59, 59), 1, 1)};
    const PharmacyAnalysis a(d, PharmacySettings{});
    QStringList inside;
    for (const PurchaseRow& r : a.periodPurchases()) inside << r.barcode;
    EXPECT_EQ(inside, QStringList({"A", "C"}));
}

TEST(PharmacyAnalysis, LastCostOnlyForProductsThePeriodKnows) {
    PharmacyData d = periodData(at(2024, 1, 1), at(2024, 3, 31));
    d.stock = {stockRow("A", 2, 50)};
    // The cost comes from the newest priced line, even one from before the period. October is
    // newer but has price 0, so it changes neither the cost nor the last purchase date. Of the two
    // September lines the first, at 9, stays.
    d.purchases = {
        purchaseRow("A", at(2023, 5, 1), 1, 7),  purchaseRow("A", at(2023, 9, 1), 1, 9),
        purchaseRow("A", at(2023, 9, 1), 1, 8),   // same date: the first line wins
        purchaseRow("A", at(2023, 10, 1), 1, 0),  // unpriced lines set nothing
        purchaseRow("B", at(2023, 9, 1), 1, 4),   // B appears nowhere in the period
    };
    const PharmacyAnalysis a(d, PharmacySettings{});
    ASSERT_TRUE(a.stat("A")->unitCost);
    EXPECT_EQ(*a.stat("A")->unitCost, 9);
    EXPECT_EQ(a.stat("A")->lastPurchase, at(2023, 9, 1));
    EXPECT_EQ(a.stat("B"), nullptr);
    // 2 boxes at the cost of 9 give 18; at the label price of 50 they give 100.
    EXPECT_EQ(a.stockValue(), 18);
    EXPECT_EQ(a.stockLabelValue(), 100);
}

TEST(PharmacyAnalysis, CostFromSalesOrLabelPrice) {
    PharmacyData d = periodData(at(2024, 1, 1), at(2024, 3, 31));
    d.stock = {stockRow("A", 4, 3), stockRow("B", 4, 3)};
    // Without a purchase the cost is taken from sales, 12.5 / 10 = 1.25, which makes 4 boxes worth
    // 5. B has no source for a cost, so its stock falls back to the label price, 4 × 3 = 12, and
    // it is counted as stock without cost.
    d.sales = {saleRow("A", 10, 20, 12.5, 7.5)};
    const PharmacyAnalysis a(d, PharmacySettings{});
    EXPECT_EQ(*a.stat("A")->unitCost, 1.25);
    EXPECT_EQ(a.stat("A")->stockValue(), 5);
    EXPECT_FALSE(a.stat("B")->unitCost);
    EXPECT_EQ(a.stat("B")->stockValue(), 12);
    EXPECT_EQ(a.stockWithoutCost(), 1);
}

TEST(PharmacyAnalysis, FillRuleAndProductCards) {
    PharmacyData d = periodData(at(2024, 1, 1), at(2024, 3, 31));
    // A product without a barcode is keyed by its name with "ad:" in front, so it still gets an
    // entry of its own.
    ProductRow named = stockRow("", 1);
    named.name = QStringLiteral("BARKODSUZ");
    d.stock = {stockRow("A", 1, 0, QStringLiteral("İLAÇ")), named};
    SaleRow s = saleRow("A", 1, 5, 2, 3);
    s.type = QStringLiteral("DERMO");
    s.firm = QStringLiteral("SATIŞ FİRMASI");
    d.sales = {s};
    ProductRow card = stockRow("A", 0, 42, QStringLiteral("MAMA"));
    card.firm = QStringLiteral("KART FİRMASI");
    ProductRow older = stockRow("A", 0, 41);
    // Two cards share the barcode A, and the later one in the list supplies the price, 42 rather
    // than 41. Its type and firm are ignored because earlier rows have already filled them.
    d.products = {older, card, stockRow("Z", 0, 9)};
    const PharmacyAnalysis a(d, PharmacySettings{});
    const ProductStat& p = *a.stat("A");
    EXPECT_EQ(p.type, "İLAÇ");           // the stock row came first
    EXPECT_EQ(p.firm, "SATIŞ FİRMASI");  // still empty when the sales row arrived
    EXPECT_EQ(p.labelPrice, 42);         // 0 until the later product card
    EXPECT_EQ(a.stat("ad:BARKODSUZ")->type, "Tipi belirsiz");
    EXPECT_EQ(a.stat("Z"), nullptr);  // product cards create nothing
    EXPECT_EQ(keys(a.products()), QStringList({"A", "ad:BARKODSUZ"}));
}

TEST(PharmacyAnalysis, ProblemLists) {
    PharmacyData d = periodData(at(2024, 1, 1), at(2024, 1, 30));  // 30 days ≈ 0.99 months
    d.stock = {stockRow("DEAD1", 2, 10), stockRow("DEAD2", 5, 10), stockRow("OVER", 100, 2),
               stockRow("NEG", -3), stockRow("NEG2", -8)};
    // The L products lie around the loss limit: -0.004 is too small to be listed, -0.006 is
    // listed. FREE has sales with no cost, which puts it in the zero-cost list.
    d.sales = {saleRow("OVER", 10, 40, 20, 20), saleRow("L1", 1, 5, 5.004, -0.004),
               saleRow("L2", 1, 5, 5.006, -0.006), saleRow("L3", 1, 5, 15, -10), saleRow("FREE", 2, 8, 0, 8)};
    const PharmacyAnalysis a(d, PharmacySettings{});
    // Sorted by the money tied up: 5 × 10 = 50 comes before 2 × 10 = 20. Stock at or below zero
    // can't be dead stock, so the NEG products are absent.
    EXPECT_EQ(keys(a.deadStock()), QStringList({"DEAD2", "DEAD1"}));
    // 100 boxes against 6 × (10 / (30/30.44)) expected.
    const double excess = 100 - 6 * (10 / (30 / 30.44));
    EXPECT_NEAR(a.excessUnits(*a.stat("OVER")), excess, 1e-9);
    EXPECT_NEAR(a.excessValue(*a.stat("OVER")), excess * 2, 1e-9);  // unit cost 20/10
    EXPECT_EQ(keys(a.overStock()), QStringList({"OVER"}));
    // The lowest stock comes first, so -8 is ahead of -3; the loss list likewise starts with the
    // largest loss.
    EXPECT_EQ(keys(a.negativeStock()), QStringList({"NEG2", "NEG"}));
    EXPECT_EQ(keys(a.lossMakers()), QStringList({"L3", "L2"}));
    EXPECT_EQ(keys(a.zeroCostSales()), QStringList({"FREE"}));

    // Stock without any sales rows is not dead stock: nothing to judge it by.
    d.sales.clear();
    EXPECT_TRUE(PharmacyAnalysis(d, PharmacySettings{}).deadStock().isEmpty());
}

TEST(PharmacyAnalysis, PurchaseGroupingsAndDues) {
    PharmacyData d = periodData(at(2024, 1, 1), at(2024, 3, 31));
    // Takes the row by value and returns the changed copy, so a due date can be added inside the
    // list below.
    auto due = [](PurchaseRow r, const QDateTime& when) {
        r.dueDate = when;
        return r;
    };
    d.purchases = {
        due(purchaseRow("A", at(2024, 1, 5), 10, 10, 0, "D1"), at(2024, 3, 5)),
        due(purchaseRow("B", at(2024, 2, 5), 10, 30, 2, ""), at(2024, 4, 5)),
        due(purchaseRow("C", at(2024, 2, 7), 1, 50, 0, "D1"), at(2024, 4, 20)),
        purchaseRow("D", at(2024, 3, 9), 5, 100, 0, "D2"),                      // no due date
        due(purchaseRow("E", at(2023, 11, 5), 1, 1, 0, "D1"), at(2024, 1, 5)),  // before the period
    };
    const PharmacyAnalysis a(d, PharmacySettings{});
    // Values within the period: D2 has 5 × 100 = 500, the unnamed depot (10 + 2) × 30 = 360, and
    // D1 100 + 50 = 150. The purchase of November 2023 isn't added to D1.
    EXPECT_EQ(labels(a.depots()), QStringList({"D2", "Depo belirsiz", "D1"}));
    EXPECT_EQ(a.depots()[1].units, 12);
    EXPECT_EQ(a.purchaseTotal(), 100 + 360 + 50 + 500);
    EXPECT_EQ(a.purchaseMfUnits(), 2);
    // The monthly list isn't limited to the period, so November 2023 appears, and the average
    // divides 1011 by these four months.
    EXPECT_EQ(labels(a.monthlyPurchases()), QStringList({"2023-11", "2024-01", "2024-02", "2024-03"}));
    EXPECT_DOUBLE_EQ(a.averageMonthlyPurchase(), (1 + 100 + 410 + 500) / 4.0);

    // March is kept although its one payment was due on the 5th, because months are compared and
    // not days. April joins 360 and 50 to 410, while January is past.
    const QList<GroupTotal> dues = a.upcomingDues(at(2024, 3, 28));
    EXPECT_EQ(labels(dues), QStringList({"2024-03", "2024-04"}));
    EXPECT_EQ(dues[1].value, 410);
    EXPECT_EQ(dues[1].count, 2);
    // Within a month the depots are ordered by the amount due, 360 before 50.
    EXPECT_EQ(labels(a.duesOfMonth("2024-04")), QStringList({"Depo belirsiz", "D1"}));
    EXPECT_TRUE(a.duesOfMonth("2024-05").isEmpty());
}

TEST(PharmacyAnalysis, Groupings) {
    PharmacyData d = periodData(at(2024, 1, 1), at(2024, 3, 31));
    // C has no stock but does have sales, so it counts in the sales by type. In the stock by type,
    // B's 1 box at the label price of 100 outweighs A's 2 boxes at the cost of 5 taken from sales.
    d.stock = {stockRow("A", 2, 10, "İLAÇ"), stockRow("B", 1, 100, "DERMO"), stockRow("C", 0, 1, "İLAÇ")};
    d.sales = {saleRow("A", 1, 10, 5, 5), saleRow("C", 3, 30, 20, 10)};
    // The months arrive out of order and come back sorted. January joins two depots: 7 + 1 = 8,
    // with a count of 2.
    d.depotMonths = {{"D1", "2024-02", 5}, {"D2", "2024-01", 7}, {"D1", "2024-01", 1}};
    const PharmacyAnalysis a(d, PharmacySettings{});
    const QList<GroupTotal> sales = a.salesByType();
    ASSERT_EQ(labels(sales), QStringList({"İLAÇ"}));
    EXPECT_EQ(sales[0].count, 2);
    EXPECT_EQ(sales[0].profit, 15);
    EXPECT_EQ(labels(a.stockByType()), QStringList({"DERMO", "İLAÇ"}));
    const QList<GroupTotal> history = a.monthlyHistory();
    EXPECT_EQ(labels(history), QStringList({"2024-01", "2024-02"}));
    EXPECT_EQ(history[0].value, 8);
    EXPECT_EQ(history[0].count, 2);
}

// The margin and the monthly average are both divisions, so with no sales and no months they must
// give 0 rather than NaN.
TEST(PharmacyAnalysis, EmptyDataGivesZeros) {
    const PharmacyAnalysis a(PharmacyData{}, PharmacySettings{});
    EXPECT_TRUE(a.products().isEmpty());
    EXPECT_EQ(a.margin(), 0);
    EXPECT_EQ(a.averageMonthlyPurchase(), 0);
    EXPECT_TRUE(a.depots().isEmpty());
    EXPECT_FALSE(a.hasSales() || a.hasStock() || a.hasPurchases() || a.hasChannels());
}

// Builds an analysis with a single sale whose cost is net minus profit, so net sales and gross
// profit come out exactly as asked. An empty period leaves both dates unset.
PharmacyAnalysis salesOf(double net, double profit, std::optional<std::pair<QDateTime, QDateTime>> period) {
    PharmacyData d;
    if (period) {
        d.periodStart = period->first;
        d.periodEnd = period->second;
    }
    d.sales = {saleRow("A", 1, net, net - profit, profit)};
    return PharmacyAnalysis(d, PharmacySettings{});
}

// Worked example: (60000 - 30000) / 300000 is a net margin of 0.1. Gross profit is 20% of sales,
// so covering 30000 needs sales of 150000, or 50000 a month over 3 months. Actual sales are 100000
// a month, which could fall by half before the profit is gone.
TEST(NetProfit, BreakEvenExample) {
    NetProfit n;
    n.netSales = 300000;
    n.grossProfit = 60000;
    n.expenses = 30000;
    n.months = 3;
    EXPECT_DOUBLE_EQ(n.netMargin(), 0.1);
    ASSERT_TRUE(n.breakEvenMonthlySales());
    EXPECT_DOUBLE_EQ(*n.breakEvenMonthlySales(), 50000);
    EXPECT_DOUBLE_EQ(*n.safetyMargin(), 0.5);

    // With no months the break-even is a present 0, not an empty value, but the safety margin is
    // empty. Code that checks one can't assume the other.
    NetProfit noMonths = n;
    noMonths.months = 0;
    EXPECT_EQ(noMonths.breakEvenMonthlySales(), 0.0);
    EXPECT_FALSE(noMonths.safetyMargin());

    NetProfit losing = n;
    losing.grossProfit = -1;
    NetProfit noExpenses = n;
    noExpenses.expenses = 0;
    NetProfit noSales = n;
    noSales.netSales = 0;
    // A break-even point needs sales, a positive gross profit and some expenses. If one is
    // missing, both values are empty.
    for (const NetProfit& p : {losing, noExpenses, noSales}) {
        EXPECT_FALSE(p.breakEvenMonthlySales());
        EXPECT_FALSE(p.safetyMargin());
    }
    EXPECT_EQ(noSales.netMargin(), 0);
}

TEST(NetProfit, ExpensesOfThePeriodByCategory) {
    const PharmacyAnalysis a = salesOf(300000, 60000, std::pair(at(2024, 1, 1), at(2024, 3, 31)));
    // The expense on the evening of 31 March counts, since the whole last day belongs to the
    // period. 1 April and 31 December fall outside. That leaves 1000 + 300 + 200 + 2000 = 3500.
    const QList<PharmacyExpense> expenses = {
        {1000, "Kira", at(2024, 3, 31, 18)}, {500, "", at(2024, 4, 1)}, {700, "Kira", at(2023, 12, 31)},
        {300, "", at(2024, 2, 1)},           {200, "", at(2024, 1, 1)}, {2000, "Personel", at(2024, 2, 15)},
    };
    const NetProfit n = computeNetProfit(a, expenses, 1234.5);
    EXPECT_EQ(n.expenses, 3500);
    EXPECT_EQ(n.netSales, 300000);
    EXPECT_EQ(n.grossProfit, 60000);
    EXPECT_DOUBLE_EQ(n.months, 91 / 30.44);
    EXPECT_EQ(n.sgkReceivable, 1234.5);
    // Expenses with an empty category are collected under "Kategorisiz", 300 + 200 = 500, and the
    // categories run from the largest amount down.
    const QList<std::pair<QString, double>> categories = {
        {"Personel", 2000}, {"Kira", 1000}, {"Kategorisiz", 500}};
    EXPECT_EQ(n.categories, categories);

    // Without a period every expense counts and there are no months.
    const NetProfit all = computeNetProfit(salesOf(100, 20, std::nullopt), expenses, std::nullopt);
    EXPECT_EQ(all.expenses, 4700);
    EXPECT_EQ(all.months, 0);
    EXPECT_FALSE(all.sgkReceivable);
}

}  // namespace
