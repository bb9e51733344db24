/*
 * Checks the figures PharmacyTrends derives from the raw rows: monthly and yearly sales, weekday
 * averages, hours, cash, credit, stock reconciliation, invoices, transfers, expiry and product
 * classes. A test usually fills PharmacyData, wraps it in Trends, then compares the bucket keys
 * before it looks at the numbers behind them. The period of the data decides much of the outcome,
 * so several tests shift or clear it to see which rows still count. Malformed months, dates and
 * hours are mixed in to show that they are skipped and not summed.
 */
#include "pharmacy/pharmacy_trends.h"

#include <gtest/gtest.h>

#include <QHash>
#include <algorithm>
#include <random>

#include "analysis_rows.h"

using namespace davo;
using namespace davo::test;

namespace {

using K = PharmacyDataKind;

// The keys are compared as one list, so a missing, extra or misplaced bucket stops an ASSERT
// before the test indexes into the buckets.
QStringList keys(const QList<Bucket>& buckets) {
    QStringList out;
    for (const Bucket& b : buckets) out << b.key;
    return out;
}

FactRow monthly(const QString& month, const QString& channel, const QString& product, double units,
                double net = 0, double cost = 0) {
    return factRow(month, channel, product, units, net, cost);
}

// The first number of a daily row is the transaction count, where a monthly row has boxes sold.
// Daily rows carry no product, so that text stays empty.
FactRow daily(const QString& date, const QString& channel, double transactions, double amount = 0,
              double cash = 0, double card = 0) {
    return factRow(date, channel, QString(), transactions, amount, cash, card);
}

// Owns the analysis the trends refer to.
struct Trends {
    // Declared first because members are initialised in declaration order and the trends are built
    // from this object.
    PharmacyAnalysis analysis;
    PharmacyTrends trends;
    explicit Trends(const PharmacyData& d, PharmacySettings s = {}) : analysis(d, s), trends(analysis) {}
    // Allows Trends(d)->months() on a temporary. The temporary dies at the end of the statement,
    // so a test that uses it this way must copy the result; references are safe only from a named
    // Trends.
    const PharmacyTrends* operator->() const { return &trends; }
};

TEST(PharmacyTrends, MonthsTakeCountsFromDailyRowsButNeverOpenAMonth) {
    PharmacyData d;
    // "2024-1" is no month key, so its nines are left out. February keeps the "R" row and the "X"
    // row: 3 + 2 = 5 boxes at a cost of 20 + 1 = 21.
    d.facts[K::SalesMonthly] = {monthly("2024-02", "R", "A", 3, 30, 20),
                                monthly("2024-01", "P", "A", 1, 10, 6), monthly("2024-02", "X", "B", 2, 5, 1),
                                monthly("2024-1", "R", "A", 9, 9, 9)};
    // February gets 7 + 5 = 12 transactions. The March row finds no monthly sales to join and is
    // dropped, and 30 February is no date, so its 100 count nowhere.
    d.facts[K::SalesDaily] = {daily("2024-02-03", "R", 7), daily("2024-02-04", "P", 5),
                              daily("2024-03-01", "P", 9), daily("2024-02-30", "P", 100)};
    const Trends t(d);
    const QList<Bucket>& months = t->months();
    ASSERT_EQ(keys(months), QStringList({"2024-01", "2024-02"}));
    EXPECT_EQ(months[1].rx, 30);
    EXPECT_EQ(months[1].retail, 5);  // "X" does not begin with "R": retail
    EXPECT_EQ(months[1].cost, 21);
    EXPECT_EQ(months[1].units, 5);
    EXPECT_EQ(months[1].count, 12);
    // Comparing addresses shows that the same list comes back, so a reference taken earlier still
    // points to it.
    EXPECT_EQ(&t->months(), &months);  // computed once
    // The argument is the month being compared, not the one returned, and it need not have sales
    // itself. "2025-02" finds February 2024; "2024-02" would need February 2023 and yields
    // nothing.
    ASSERT_TRUE(t->previousYear("2025-02"));
    EXPECT_EQ(t->previousYear("2025-02")->rx, 30);
    EXPECT_FALSE(t->previousYear("2024-02"));
}

// The trends and the loader share one channel rule, so a report's prescription totals agree.
TEST(PharmacyTrends, PrescriptionChannelIsTheLoadersRule) {
    // The rule is a capital R as the first character. It neither ignores case nor trims, so
    // "reçete" and " R" count as retail, and so does an empty channel.
    for (const char* rx : {"R", "Reçeteli", "RX"}) EXPECT_TRUE(isPrescriptionChannel(rx)) << rx;
    for (const char* retail : {"P", "reçete", "", " R", "X"})
        EXPECT_FALSE(isPrescriptionChannel(retail)) << retail;
    PharmacyData d;
    d.facts[K::SalesMonthly] = {monthly("2024-02", "R", "A", 1, 100),
                                monthly("2024-02", "Reçeteli", "B", 1, 900),
                                monthly("2024-02", "P", "C", 1, 7)};
    d.facts[K::SalesDaily] = {daily("2024-02-05", "Reçeteli", 1, 40), daily("2024-02-05", "P", 1, 2)};
    const Trends t(d);
    ASSERT_EQ(t->months().size(), 1);
    // 100 + 900 from the two monthly rows. The daily amounts of 40 and 2 must not be added, since
    // daily rows give a month its transaction count and not its turnover.
    EXPECT_EQ(t->months()[0].rx, 1000);
    EXPECT_EQ(t->months()[0].retail, 7);
}

TEST(PharmacyTrends, LastFullMonth) {
    // The latest daily date decides: on the last day of its month that month is full, otherwise
    // the one before it, so 15 January goes back to 12. 29 February 2024 shows that leap years are
    // respected, and the list ending in December that order does not matter. Without daily rows
    // the latest monthly key is taken as it stands, and without either the answer is 12.
    struct Case {
        QStringList daily;
        QStringList monthly;
        int expected;
    } cases[] = {
        {{"2024-03-31"}, {}, 3},
        {{"2024-03-30"}, {}, 2},
        {{"2024-01-15"}, {}, 12},
        {{"2024-02-29"}, {}, 2},
        {{"2024-03-31", "2024-04-02", "2023-12-31"}, {}, 3},
        {{}, {"2024-05", "2024-07"}, 7},
        {{}, {}, 12},
    };
    for (const Case& c : cases) {
        PharmacyData d;
        for (const QString& day : c.daily) d.facts[K::SalesDaily] << daily(day, "P", 1);
        for (const QString& month : c.monthly) d.facts[K::SalesMonthly] << monthly(month, "P", "A", 1);
        EXPECT_EQ(Trends(d)->lastFullMonth(), c.expected) << c.daily.join(',').toStdString();
    }
}

TEST(PharmacyTrends, YearsOverTheSameSpan) {
    PharmacyData d;
    for (const char* m : {"2023-01", "2023-03", "2023-04", "2023-12", "2024-01", "2024-03"})
        d.facts[K::SalesMonthly] << monthly(m, "R", "A", 1, 100);
    // Even with 0 transactions this row marks March as the last full month. The same-span figure
    // for 2023 then leaves out April and December: 200 instead of 400.
    d.facts[K::SalesDaily] = {daily("2024-03-31", "P", 0)};
    const Trends t(d);
    const QList<Bucket> same = t->years(true);
    ASSERT_EQ(keys(same), QStringList({"2023", "2024"}));
    EXPECT_EQ(same[0].rx, 200);
    EXPECT_EQ(same[1].rx, 200);
    EXPECT_EQ(t->years()[0].rx, 400);

    // Without any sales series the two agree.
    const Trends empty{PharmacyData{}};
    EXPECT_TRUE(empty->months().isEmpty());
    EXPECT_EQ(empty->lastFullMonth(), 12);
    EXPECT_TRUE(empty->years(true).isEmpty());
}

TEST(PharmacyTrends, WeekdayAveragesCountWholeMonthsAndEachDateOnce) {
    PharmacyData d = periodData(at(2024, 3, 15), at(2024, 6, 10));
    // The period starts on 15 March and ends on 10 June, but whole months count, so the rows from
    // 1 March to 30 June belong and those of 29 February and 1 July do not.
    d.facts[K::SalesDaily] = {
        daily("2024-03-01", "R", 10, 100),  // Friday, before the start day but in the start month
        daily("2024-03-01", "P", 4, 50),   daily("2024-03-08", "R", 20, 300),  // another Friday
        daily("2024-06-30", "P", 6, 60),    // Sunday, after the end day but in the end month
        daily("2024-07-01", "P", 99, 999),  // outside the months of the period
        daily("2024-02-29", "P", 99, 999),
    };
    const QList<Bucket> days = Trends(d)->weekdayAverages();
    ASSERT_EQ(keys(days),
              QStringList({"Pazartesi", "Salı", "Çarşamba", "Perşembe", "Cuma", "Cumartesi", "Pazar"}));
    // Friday has three rows on two dates. Dividing by the dates gives (100 + 300) / 2 = 200 on
    // prescription, 50 / 2 = 25 retail and 34 / 2 = 17 transactions; dividing by rows would be
    // wrong as soon as a date has both channels.
    EXPECT_EQ(days[4].rx, 200);
    EXPECT_EQ(days[4].retail, 25);
    EXPECT_EQ(days[4].count, 17);
    // One Sunday has sales, so the divisor is 1 and not the number of Sundays in the period.
    EXPECT_EQ(days[6].retail, 60);
    // A weekday without rows is still listed, with zeros instead of a division by zero.
    EXPECT_EQ(days[0].rx + days[0].retail + days[0].count, 0);
}

TEST(PharmacyTrends, HoursOfTheEndYearOrAllYears) {
    PharmacyData d;
    // The third text is weekday and hour. The hour may have one digit, and 9 becomes the key
    // "09:00"; the weekday is ignored, so hour 9 of days 1 and 2 falls into one bucket.
    d.facts[K::SalesHourly] = {
        factRow("2023", "R", "1-9", 3, 30), factRow("2024", "P", "2-9", 2, 20),
        factRow("2024", "P", "2-14", 1, 5), factRow("2024", "P", "2-x", 50, 500),  // not an hour
    };
    {
        const QList<Bucket> hours = Trends(d)->hours();
        ASSERT_EQ(keys(hours), QStringList({"09:00", "14:00"}));
        EXPECT_EQ(hours[0].rx, 30);
        EXPECT_EQ(hours[0].retail, 20);
        EXPECT_EQ(hours[0].count, 5);
    }
    // Once there is a period, its end year selects the rows. The 30 TL of 2023 drop out of the
    // nine o'clock bucket and the 20 TL of 2024 remain.
    d.periodStart = at(2024, 1, 1);
    d.periodEnd = at(2024, 6, 30);
    const QList<Bucket> hours = Trends(d)->hours();
    EXPECT_EQ(hours[0].rx, 0);
    EXPECT_EQ(hours[0].retail, 20);
}

TEST(PharmacyTrends, CashAndCredit) {
    PharmacyData d;
    // Cash figures come from channel "P" as written: January 2024 has 100 + 10 = 110. The
    // lower-case "p" is left out here, although the monthly sales would count it as retail because
    // it does not begin with R.
    d.facts[K::SalesDaily] = {daily("2024-01-02", "P", 3, 100, 40, 60),
                              daily("2024-01-09", "P", 1, 10, 10, 0),
                              daily("2024-01-09", "p", 9, 999, 999, 0),
                              daily("2024-01-09", "R", 9, 999, 0, 999), daily("2025-02-01", "P", 1, 5, 5, 0)};
    d.facts[K::Credit] = {factRow("2024-01", "", "", 100, 40, 3, 2),
                          factRow("2024-02", "", "", 50, 60, 1, 4)};
    const Trends t(d);
    const QList<Bucket>& cash = t->cashMonths();
    ASSERT_EQ(keys(cash), QStringList({"2024-01", "2025-02"}));
    EXPECT_EQ(cash[0].retail, 110);
    EXPECT_EQ(cash[0].cash, 50);
    EXPECT_EQ(cash[0].card, 60);
    EXPECT_EQ(cash[0].count, 4);
    EXPECT_EQ(keys(t->cashYears()), QStringList({"2024", "2025"}));
    // In a credit bucket, units holds the receipts for credit given, 3 + 1 = 4, and count those
    // for credit collected, 2 + 4 = 6.
    const QList<Bucket> credit = t->creditYears();
    ASSERT_EQ(credit.size(), 1);
    EXPECT_EQ(credit[0].given, 150);
    EXPECT_EQ(credit[0].taken, 100);
    EXPECT_EQ(credit[0].units, 4);
    EXPECT_EQ(credit[0].count, 6);
    EXPECT_TRUE(t->hasDaily() && t->hasCredit());
    EXPECT_FALSE(t->hasMonthly());
}

TEST(PharmacyTrends, MonthArithmetic) {
    // The awkward steps are those that land on December or January, where a plain division of the
    // month number would give month 0 or the wrong year. Adding −23 yields the first month of a
    // two-year window that ends at the key.
    const std::tuple<const char*, int, const char*> cases[] = {
        {"2024-01", -1, "2023-12"}, {"2024-11", 3, "2025-02"}, {"2023-12", -23, "2022-01"},
        {"2024-05", 0, "2024-05"},  {"2024-12", 1, "2025-01"}, {"2024-01", -24, "2022-01"},
    };
    for (const auto& [key, n, expected] : cases)
        EXPECT_EQ(PharmacyTrends::ymAdd(key, n), expected) << key << n;
}

TEST(PharmacyTrends, TextForms) {
    // Both forms must be zero-padded and of exact length, as keys are compared and sorted as text.
    // "2024-02-301" starts with a valid date and still fails.
    for (const char* good : {"2024-01", "1999-12"}) EXPECT_TRUE(isMonthKeyText(good)) << good;
    for (const char* bad : {"2024-1", "2024-13", "2024-00", "2024/01", "24-01-01", "2024-0a"})
        EXPECT_FALSE(isMonthKeyText(bad)) << bad;
    EXPECT_TRUE(isDateText("2024-02-29"));
    for (const char* bad : {"2023-02-29", "2024-02-3", "2024-02-301", "2024-02"})
        EXPECT_FALSE(isDateText(bad)) << bad;
}

// ---- stock flows

PharmacyData reconcilable(double purchases, double salesCost) {
    PharmacyData d = periodData(at(2024, 1, 1), at(2024, 3, 31));
    // Turnover is one and a half times the cost and profit half of it, so the caller controls the
    // cost of sales with a single number.
    d.sales = {saleRow("A", 10, salesCost * 1.5, salesCost, salesCost / 2)};
    d.purchases = {purchaseRow("A", at(2024, 2, 1), 1, purchases)};
    // Counted on the eve of the period and worth 10 × 100 + 1 × 50 = 1,050, the opening stock in
    // the tests that use this data.
    d.facts[K::Inventory] = {factRow("2023-12-31", "Yıl sonu", "A", 10, 100),
                             factRow("2023-12-31", "Yıl sonu", "B", 1, 50)};
    return d;
}

TEST(PharmacyStockFlows, OpeningCountWindowAndChoice) {
    PharmacyData d = periodData(at(2024, 1, 1), at(2024, 3, 31));
    // For a period from 1 January 2024, 17 November is 45 days before and 11 January 10 days
    // after, and both still qualify as opening counts. The counts of 16 November and 12 January
    // are each one day too far.
    d.facts[K::Inventory] = {
        factRow("2023-11-17", "Erken", "A", 1, 10),    factRow("2024-01-11", "A sayımı", "A", 2, 10),
        factRow("2024-01-11", "B sayımı", "A", 3, 10), factRow("2024-01-11", "B sayımı", "B", 1, 5),
        factRow("2024-01-12", "Geç", "A", 9, 9),       factRow("2023-11-16", "Çok erken", "A", 9, 9),
    };
    // The count nearest to the start wins over the one of November. Of the two on 11 January, "B
    // sayımı" is chosen, which has more lines and the larger value: 3 × 10 + 1 × 5 = 35 against
    // 20.
    std::optional<OpeningInventory> o = Trends(d)->openingInventory();
    ASSERT_TRUE(o);
    EXPECT_EQ(o->date, QDate(2024, 1, 11));
    EXPECT_EQ(o->name, "B sayımı");
    EXPECT_EQ(o->lines, 2);
    EXPECT_EQ(o->value, 35);

    d.facts[K::Inventory] = {factRow("2023-11-17", "Erken", "A", 1, 10),
                             factRow("2024-01-12", "Geç", "A", 9, 9)};
    o = Trends(d)->openingInventory();
    ASSERT_TRUE(o);
    EXPECT_EQ(o->name, "Erken");

    // The window is measured from the period start, so without one there is no opening count, and
    // the reconciliation that builds on it is empty too.
    d.periodStart.reset();
    EXPECT_FALSE(Trends(d)->openingInventory());
    EXPECT_TRUE(Trends(d)->reconciliation().isEmpty());
}

TEST(PharmacyStockFlows, ReconciliationNeedsHalfTheCostOfSalesInPurchases) {
    // Purchases of 40 against a cost of sales of 100 are too few for a meaningful balance; 50,
    // exactly half, is enough.
    EXPECT_TRUE(Trends(reconcilable(40, 100))->reconciliation().isEmpty());
    const QList<ReconcileLine> lines = Trends(reconcilable(50, 100))->reconciliation();
    ASSERT_EQ(lines.size(), 7);  // no stock rows: no "Fark" line
    EXPECT_EQ(lines.last().label, "= Beklenen dönem sonu stok");
    EXPECT_EQ(lines.last().amount, 1050 + 50 - 100);
}

TEST(PharmacyStockFlows, ReconciliationLines) {
    PharmacyData d = reconcilable(1000.5, 100);
    d.stock = {stockRow("A", 5)};
    // Costs 10 × 20 = 200 TL. The 4 pass-through boxes take 80 of that out of the purchases,
    // leaving 120 to be added to the 1,000.5 for A.
    d.purchases << purchaseRow("P", at(2024, 2, 1), 10, 20);  // 4 of its boxes go out as pass-through
    // The transfer of December 2023 lies before the period, and its 999 must not reach either
    // transfer line.
    d.facts[K::Transfers] = {factRow("2024-02", "A", "A", 1, 30), factRow("2024-02", "V", "A", 1, 12.4),
                             factRow("2023-12", "A", "A", 1, 999)};
    // A goes out at its purchase price, 2 × 1,000.5, whatever was invoiced; X has no known cost
    // and counts at its invoiced 15. The note still gives the invoiced 70.6 + 15, shown as 86 TL.
    // The pass-through row is left out of the amount, and its 99.5 appears in the note as 100.
    d.facts[K::OutInvoices] = {factRow("2024-02", "ÖRNEK DEPO", "A", 2, 70.6, 0),
                               factRow("2024-03", "ÖRNEK DEPO", "X", 1, 15, 0),
                               factRow("2024-03", "ÖRNEK ECZANESİ", "P", 4, 99.5, 1)};
    const Trends t(d);
    const QList<ReconcileLine> lines = t->reconciliation();
    const double unitCost = 1000.5;  // the last purchase price of A
    const double purchases = 1000.5 + 120;
    const double expected = 1050 + purchases + 30 - 12.4 - (2 * unitCost + 15) - 100;
    // Lines that reduce the stock carry negative amounts, so the expected stock is the plain sum
    // of the six lines above it.
    const QList<std::tuple<QString, double, QString>> want = {
        {"Dönem başı stok", 1050, "Yıl sonu sayımı, 2 kalem"},
        {"+ Alımlar", purchases, "geçiş (takas) malları için 80 TL alım düşüldü"},
        {"+ Alınan takas", 30, ""},
        {"\u2212 Verilen takas", -12.4, ""},
        {"\u2212 Çıkış faturaları", -(2 * unitCost + 15),
         "maliyet değeriyle; fatura tutarı 86 TL. Geçiş (takas) çıkışları 100 TL hesaba katılmadı"},
        {"\u2212 Satılan malın maliyeti", -100, ""},
        {"= Beklenen dönem sonu stok", expected, ""},
        {"Eldeki stok", 5 * unitCost, "son alış fiyatıyla"},
        {"Fark (eldeki \u2212 beklenen)", 5 * unitCost - expected, ""},
    };
    ASSERT_EQ(lines.size(), want.size());
    for (int i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].label, std::get<0>(want[i]));
        EXPECT_NEAR(lines[i].amount, std::get<1>(want[i]), 1e-9) << i;
        EXPECT_EQ(lines[i].note, std::get<2>(want[i])) << i;
    }
}

TEST(PharmacyStockFlows, OutgoingInvoicesAndTransfers) {
    PharmacyData d = periodData(at(2024, 1, 15), at(2024, 3, 10));
    d.stock = {stockRow("A", 1)};
    d.purchases = {purchaseRow("A", at(2023, 6, 1), 1, 4)};
    // The period runs from 15 January to 10 March, but invoices carry a month and no day, so
    // January and March count whole and April falls outside.
    d.facts[K::OutInvoices] = {
        factRow("2024-01", "ÖRNEK", "A", 3, 50, 0), factRow("2024-02", "ÖRNEK", "Z", 1, 40, 1),
        factRow("2024-03", "ÖRNEK", "N", 2, 25, 0),   // no statistics: counts at its invoiced amount
        factRow("2024-04", "ÖRNEK", "A", 9, 900, 0),  // after the period's months
    };
    d.facts[K::Transfers] = {factRow("2024-01", "A", "A", 2, 8), factRow("2024-03", "V", "B", 5, 20),
                             factRow("2023-12", "A", "A", 1, 3)};
    const Trends t(d);
    const QList<Bucket> parties = t->outInvoiceParties();
    ASSERT_EQ(parties.size(), 2);
    // The same party yields two buckets, since pass-through goods are kept apart. The ordinary one
    // has 50 + 25 = 75 from 2 rows, and the remaining 40 is the pass-through total.
    EXPECT_EQ(parties[0].key, "ÖRNEK");
    EXPECT_FALSE(parties[0].passThrough);
    EXPECT_EQ(parties[0].given, 75);
    EXPECT_EQ(parties[0].count, 2);
    EXPECT_TRUE(parties[1].passThrough);
    EXPECT_EQ(t->periodOutInvoices(), 75);
    EXPECT_EQ(t->periodPassThrough(), 40);
    EXPECT_EQ(keys(t->outInvoiceProducts()), QStringList({"A", "N"}));
    EXPECT_EQ(keys(t->outInvoiceProducts(true)), QStringList({"Z"}));
    // The price of 4 comes from a purchase in June 2023, long before the period: the last known
    // price counts whatever its date. N adds its invoiced 25 because no cost is known.
    EXPECT_EQ(t->periodOutInvoicesAtCost(), 3 * 4 + 25);

    // The month list covers the whole series and so includes December 2023, while the totals below
    // take in the months of the period and leave its 3 TL out.
    EXPECT_EQ(keys(t->transferMonths()), QStringList({"2023-12", "2024-01", "2024-03"}));
    EXPECT_EQ(t->periodTransferTaken(), 8);
    EXPECT_EQ(t->periodTransferGiven(), 20);
    // For a product, units holds the boxes taken and count the boxes given. A shows 2 and not 3,
    // because the box of December 2023 lies before the period.
    const QList<Bucket> products = t->transferProducts();
    ASSERT_EQ(keys(products), QStringList({"A", "B"}));
    EXPECT_EQ(products[0].units, 2);
    EXPECT_EQ(products[1].count, 5);
    EXPECT_EQ(t->transferYears()[1].taken, 8);
    EXPECT_TRUE(t->hasTransfers());
}

TEST(PharmacyStockFlows, ExpiringProductsIncludeExpiredOnes) {
    PharmacyData d;
    d.stock = {stockRow("A", 1, 10), stockRow("B", 1, 3)};
    // Up to June 2024, A has 2 + 1 = 3 boxes at 10 each and reports its earliest month, the long
    // expired January 2023. The 50 boxes of B expire in July and stay out, though B is listed for
    // the single box of February. "2024-5" is no month key and is skipped.
    d.facts[K::Expiry] = {factRow("2024-06", "", "A", 2),  factRow("2023-01", "", "A", 1),
                          factRow("2024-07", "", "B", 50), factRow("2024-02", "", "B", 1),
                          factRow("2024-05", "", "N", 4),  factRow("2024-5", "", "A", 9)};
    const Trends t(d);
    const QList<ExpiringProduct> soon = t->expiringBy("2024-06");
    ASSERT_EQ(soon.size(), 3);
    EXPECT_EQ(soon[0].key, "A");
    EXPECT_EQ(soon[0].month, "2023-01");
    EXPECT_EQ(soon[0].units, 3);
    EXPECT_EQ(soon[0].value, 30);
    EXPECT_EQ(soon[1].key, "B");
    EXPECT_EQ(soon[2].key, "N");  // no statistics: no value
    EXPECT_EQ(soon[2].value, 0);
    const QList<Bucket> months = t->expiryMonths();
    EXPECT_EQ(keys(months), QStringList({"2023-01", "2024-02", "2024-05", "2024-06", "2024-07"}));
    // July is past the limit used above but not past this list, which has none: 50 boxes of B at 3
    // are 150.
    EXPECT_EQ(months[4].cost, 150);
}

// ---- product classes

PharmacyData monthlyUnits(const QString& product, const QList<std::pair<QString, double>>& months) {
    PharmacyData d;
    for (const auto& [m, u] : months) d.facts[K::SalesMonthly] << monthly(m, "R", product, u);
    return d;
}

TEST(PharmacyProductClasses, TrendEndSkipsAnIncompleteLastMonth) {
    // The period stays at 20 June throughout; what changes is the last daily row. Up to the 20th
    // June is incomplete and the trend ends in May, and once the data reaches the 30th June itself
    // is taken.
    PharmacyData d = periodData(at(2024, 1, 1), at(2024, 6, 20));
    d.facts[K::SalesMonthly] = {monthly("2024-06", "R", "A", 1)};
    d.facts[K::SalesDaily] = {daily("2024-06-20", "R", 1)};
    EXPECT_EQ(Trends(d)->trendEnd(), "2024-05");
    d.facts[K::SalesDaily] = {daily("2024-06-30", "R", 1)};
    EXPECT_EQ(Trends(d)->trendEnd(), "2024-06");
    d.periodEnd.reset();
    EXPECT_FALSE(Trends(d)->trendEnd());
    EXPECT_TRUE(Trends(d)->momentum().isEmpty());
}

TEST(PharmacyProductClasses, ProductMonthsSumEachMonthInTheOrderItFirstAppears) {
    // Months come back and forth, with unreadable keys between rows of one month.
    PharmacyData d;
    // The units are powers of two, so a sum tells which rows went into it: A has 1 + 16 = 17 in
    // February and 4 + 8 = 12 in January. February stays first because it appeared first, not in
    // calendar order. C has nothing but an unreadable month and does not become a product.
    d.facts[K::SalesMonthly] = {monthly("2024-02", "R", "A", 1),  monthly("2024-02", "P", "B", 2),
                                monthly("2024-01", "R", "A", 4),  monthly("2024-13", "R", "A", 100),
                                monthly("2024-01", "P", "A", 8),  monthly("ay", "R", "C", 1),
                                monthly("2024-02", "P", "A", 16), monthly("2024-01", "P", "B", 32)};
    const Trends t(d);
    const QList<ProductMonthUnits>& products = t->productMonths();
    ASSERT_EQ(products.size(), 2);
    EXPECT_EQ(products[0].key, QStringLiteral("A"));
    using Months = QList<std::pair<QString, double>>;
    EXPECT_EQ(products[0].months, Months({{"2024-02", 17}, {"2024-01", 12}}));
    EXPECT_EQ(products[1].key, QStringLiteral("B"));
    EXPECT_EQ(products[1].months, Months({{"2024-02", 2}, {"2024-01", 32}}));
}

// Long exports are summed on several threads; the result is the plain one-pass sum's.
TEST(PharmacyProductClasses, ProductMonthsOfALongExportEqualAPlainSum) {
    PharmacyData d;
    QList<FactRow>& rows = d.facts[K::SalesMonthly];
    // The seed is fixed, so a failure can be repeated.
    std::mt19937 rng(7);
    const QStringList months{"2024-03", "2024-01", "2024-02", "ay"};
    // Units are whole numbers, so the sums are exact in a double and can be compared for equality,
    // however the rows are split and in whatever order the parts are added.
    for (int i = 0; i < 250000; ++i)
        rows << monthly(months[int(rng() % 4)], "R", QString::number(rng() % 5000), double(rng() % 7));
    QList<ProductMonthUnits> want;
    // Maps a product to its position in want. Positions stay valid when the list grows, which
    // pointers to its elements would not.
    QHash<QString, qsizetype> index;
    for (const FactRow& f : rows) {
        if (!isMonthKeyText(f.text1)) continue;
        auto it = index.constFind(f.text3);
        if (it == index.constEnd()) {
            it = index.insert(f.text3, want.size());
            want.append(ProductMonthUnits{f.text3, {}});
        }
        // Taken after the append above, because appending can move the elements and leave an
        // earlier reference dangling.
        auto& list = want[*it].months;
        const auto m =
            std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.first == f.text1; });
        if (m == list.end())
            list.append({f.text1, f.num1});
        else
            m->second += f.num1;
    }
    const Trends t(d);
    const QList<ProductMonthUnits>& got = t->productMonths();
    ASSERT_EQ(got.size(), want.size());
    for (qsizetype i = 0; i < got.size(); ++i) {
        ASSERT_EQ(got[i].key, want[i].key) << i;
        ASSERT_EQ(got[i].months, want[i].months) << i;
    }
}

TEST(PharmacyProductClasses, Momentum) {
    PharmacyData d;
    auto add = [&](const QString& p, double before, double after) {
        // The period ends in June, so January falls into the earlier three months and May and June
        // into the later three. The 100 boxes of December lie before both and would swamp the
        // figures if they were counted.
        d.facts[K::SalesMonthly] << monthly("2024-01", "R", p, before)
                                 << monthly("2024-05", "P", p, after / 2)
                                 << monthly("2024-06", "R", p, after / 2)
                                 << monthly("2023-12", "R", p, 100);  // before the six months
    };
    // UP totals 4 + 8 = 12 boxes, just enough, and doubles, a change of 1.0. NEW and SMALL have 11
    // each and are dropped; DOWN has 15 and halves.
    add("UP", 4, 8);
    add("NEW", 0, 11);
    add("SMALL", 5, 6);
    add("DOWN", 10, 5);
    d.periodStart = at(2024, 1, 1);
    d.periodEnd = at(2024, 6, 30);
    const QList<MomentumRecord> m = Trends(d)->momentum();
    ASSERT_EQ(m.size(), 2);
    EXPECT_EQ(m[0].key, "UP");
    EXPECT_EQ(m[0].after, 8);
    EXPECT_EQ(m[0].before, 4);
    EXPECT_EQ(m[0].change, 1.0);
    EXPECT_EQ(m[1].key, "DOWN");
    EXPECT_EQ(m[1].change, -0.5);
}

// Builds 24 months up to and including end. The callback gets 0 as the year for the first twelve
// and 1 for the last twelve, with the calendar month from 1 to 12.
QList<std::pair<QString, double>> twoYears(const QString& end, const std::function<double(int, int)>& units) {
    QList<std::pair<QString, double>> out;
    for (int i = -23; i <= 0; ++i) {
        const QString key = PharmacyTrends::ymAdd(end, i);
        out.append({key, units(i < -11 ? 0 : 1, key.mid(5).toInt())});
    }
    return out;
}

TEST(PharmacyProductClasses, Seasonal) {
    const auto summer = [](int, int month) { return month >= 6 && month <= 8 ? 10.0 : 0.0; };
    const auto oneYear = [](int year, int month) {
        return year == 1 && month >= 6 && month <= 8 ? 30.0 : 0.0;
    };
    // A flat product: every window has the same sum, the January one is kept and its share is too low.
    const auto flat = [](int, int) { return 2.0; };
    // Sold in July only: the May, June and July windows hold the same units; May comes first.
    const auto july = [](int, int month) { return month == 7 ? 15.0 : 0.0; };
    // December and January: the window wraps past the end of the year.
    const auto winter = [](int, int month) { return month == 12 || month == 1 ? 10.0 : 0.0; };
    // Two full years ending in December, so year 0 of the callbacks is 2023 and year 1 is 2024.
    PharmacyData d = periodData(at(2023, 1, 1), at(2024, 12, 31));
    for (const auto& [p, f] : std::initializer_list<std::pair<QString, std::function<double(int, int)>>>{
             {"SUMMER", summer}, {"ONEYEAR", oneYear}, {"FLAT", flat}, {"JULY", july}, {"WINTER", winter}})
        d.facts[K::SalesMonthly] << monthlyUnits(p, twoYears("2024-12", f)).facts[K::SalesMonthly];
    // ONEYEAR sells 90 boxes, more than the others in this list, but in a single year, which is no
    // season. The rest come by units: SUMMER 60, WINTER 40, JULY 30. Winter sales fit the windows
    // from November and from December equally well, and the one that starts earlier in the year is
    // kept.
    const QList<SeasonalRecord> s = Trends(d)->seasonal();
    ASSERT_EQ(s.size(), 3);
    EXPECT_EQ(s[0].key, "SUMMER");
    EXPECT_EQ(s[0].units, 60);
    EXPECT_EQ(s[0].share, 1.0);
    EXPECT_EQ(s[0].window, "Haz–Ağu");
    EXPECT_EQ(s[1].key, "WINTER");
    EXPECT_EQ(s[1].window, "Kas–Oca");
    EXPECT_EQ(s[2].key, "JULY");
    EXPECT_EQ(s[2].window, "May–Tem");
}

TEST(PharmacyProductClasses, SeasonalNeedsTwoYearsOfMonths) {
    // Starting 22 months back gives rows from February 2023, 23 different months, which is one too
    // few; 23 back adds January. Months with 0 units count towards the two years. The four rows
    // with sales fall on months that are already there, so they do not change the number.
    for (const auto& [firstOffset, listed] : {std::pair(-22, false), std::pair(-23, true)}) {
        PharmacyData d = periodData(at(2023, 1, 1), at(2024, 12, 31));
        QList<std::pair<QString, double>> months;
        for (int i = firstOffset; i <= 0; ++i) months.append({PharmacyTrends::ymAdd("2024-12", i), 0});
        months.append({"2023-06", 10});
        months.append({"2024-06", 10});
        months.append({"2024-07", 10});
        months.append({"2023-07", 10});
        d.facts[K::SalesMonthly] = monthlyUnits("A", months).facts[K::SalesMonthly];
        EXPECT_EQ(Trends(d)->seasonal().size(), listed ? 1 : 0) << firstOffset;
    }
}

TEST(PharmacyProductClasses, RareSellers) {
    PharmacyData d = periodData(at(2024, 1, 1), at(2024, 12, 31));
    // NOSTOCK is there to be left out for its empty shelf. ONE is worth 5 × 10 = 50 TL and THREE
    // 10 TL, which decides their order.
    d.stock = {stockRow("THREE", 1, 10), stockRow("FOUR", 1, 10), stockRow("NONE", 1, 10),
               stockRow("NOSTOCK", 0, 10), stockRow("ONE", 5, 10)};
    for (const char* m : {"2024-01", "2024-05", "2024-12"})
        d.facts[K::SalesMonthly] << monthly(m, "R", "THREE", 2);
    for (const char* m : {"2024-01", "2024-02", "2024-05", "2024-12"})
        d.facts[K::SalesMonthly] << monthly(m, "R", "FOUR", 1);
    // NONE sold in December 2023, before the period, so it has no active month and is no rare
    // seller. ONE has two rows in March, one per channel, that make one active month with 2 boxes.
    // Three active months still qualify and the four of FOUR do not.
    d.facts[K::SalesMonthly] << monthly("2023-12", "R", "NONE", 5) << monthly("2024-03", "R", "NOSTOCK", 1)
                             << monthly("2024-03", "R", "ONE", 1) << monthly("2024-03", "P", "ONE", 1);
    const QList<RareSeller> r = Trends(d)->rareSellers();
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0].key, "ONE");  // larger stock value first
    EXPECT_EQ(r[0].activeMonths, 1);
    EXPECT_EQ(r[0].units, 2);
    EXPECT_EQ(r[1].key, "THREE");
    EXPECT_EQ(r[1].activeMonths, 3);
}

TEST(PharmacyProductClasses, AbcClasses) {
    PharmacyData d;
    d.stock = {stockRow("C", 2, 1)};
    // The rows are out of order on purpose: classes follow falling turnover, 50, 30, 15 and 5,
    // with running shares of 50, 80, 95 and 100 %. ZERO and NEG bring no positive turnover and get
    // no class.
    d.sales = {saleRow("C", 1, 5, 1, 4),   saleRow("A1", 5, 50, 1, 1),  saleRow("B", 1, 15, 1, 1),
               saleRow("A2", 3, 30, 1, 1), saleRow("ZERO", 1, 0, 0, 0), saleRow("NEG", 1, -5, 0, -5)};
    const Trends t(d);
    const QList<std::pair<QString, QString>> want = {{"A1", "A"}, {"A2", "A"}, {"B", "B"}, {"C", "C"}};
    EXPECT_EQ(t->abc(), want);
    const QList<Bucket> summary = t->abcSummary();
    ASSERT_EQ(keys(summary), QStringList({"A", "B", "C"}));
    EXPECT_EQ(summary[0].count, 2);
    EXPECT_EQ(summary[0].rx, 80);
    EXPECT_EQ(summary[0].units, 8);
    // The cost of a class is the value of its stock, here 2 boxes of C at 1 TL, and not the cost
    // of what was sold.
    EXPECT_EQ(summary[2].cost, 2);

    // The three classes are listed even without sales, so a reader of the summary can rely on
    // three entries.
    EXPECT_EQ(keys(Trends(PharmacyData{})->abcSummary()), QStringList({"A", "B", "C"}));
}

}  // namespace
