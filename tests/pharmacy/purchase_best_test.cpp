/*
 * Pins down the purchase comparison functions on small hand-made line lists: grouping by product
 * and depot, the period start, the word search, the payment term, the printed line and the price
 * spread. Most tests send a list through bestPurchases and feed its products to the function under
 * test. The products point back into the input list, so the tests compare addresses and keep that
 * list alive and unchanged while they read the result.
 */
#include "pharmacy/purchase_best.h"

#include <gtest/gtest.h>

#include <ctime>

#include "utils/turkish_text.h"

using namespace davo;

namespace {

// The hour defaults to 10:00, so a test names a time just where the time of day matters.
QDateTime at(int y, int m, int d, int h = 10, int min = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min));
}

// The due date and the label price stay at their defaults here; tests that need them set them on
// the returned row.
PurchaseRow row(const QString& barcode, const QString& name, const QString& depot, const QDateTime& date,
                double price, double units = 1, double freeUnits = 0) {
    PurchaseRow r;
    r.barcode = barcode;
    r.name = name;
    r.depot = depot;
    r.date = date;
    r.purchasePrice = price;
    r.units = units;
    r.freeUnits = freeUnits;
    return r;
}

// Keeps the order of the products, so comparing the result checks the sorting as well as the
// content.
QStringList names(const QList<ProductPurchases>& products) {
    QStringList out;
    for (const ProductPurchases& p : products) out << p.name;
    return out;
}

}  // namespace

// A line is dropped when its price is zero or negative, or when paid and free units are both zero.
// Majezik has 0 paid and 3 free boxes at a price of 12, so it is the one product left.
TEST(BestPurchases, SkipsLinesWithoutPriceOrQuantityAndCountsFreeGoodsAlone) {
    const QList<PurchaseRow> lines = {
        row("1", "Parol", "A", at(2025, 1, 1), 0),           // no price
        row("2", "Arveles", "A", at(2025, 1, 2), 10, 0, 0),  // no boxes
        row("3", "Majezik", "A", at(2025, 1, 3), 12, 0, 3),  // free boxes only: counts
        row("4", "Aferin", "A", at(2025, 1, 4), -5),
    };
    const QList<ProductPurchases> products = bestPurchases(lines, std::nullopt);
    ASSERT_EQ(products.size(), 1);
    EXPECT_EQ(products[0].barcode, "3");
    // This compares addresses: the result must point at the caller's own line, and an equal copy
    // would fail.
    EXPECT_EQ(products[0].newest, &lines[2]);

    // With just the rejected lines left, the result is an empty list and not a product without a
    // newest line.
    const QList<PurchaseRow> none = {lines[0], lines[1], lines[3]};
    EXPECT_TRUE(bestPurchases(none, std::nullopt).isEmpty());
    EXPECT_TRUE(bestPurchases({}, std::nullopt).isEmpty());
}

TEST(BestPurchases, TiesAtOneDepotAndTheSameLineAsNewestAndCheapest) {
    const QList<PurchaseRow> lines = {
        row("1", "Parol", "Selçuk", at(2025, 1, 10), 50),
        row("1", "Parol", "Selçuk", at(2025, 2, 10), 50),  // same price, later: cheapest
        row("1", "Parol", "Selçuk", at(2025, 2, 10), 50),  // same price and date: the earlier line stays
        row("1", "Parol", "Selçuk", at(2025, 1, 5), 55),
        row("2", "Arveles", "Selçuk", at(2025, 3, 1), 30),
    };
    const QList<ProductPurchases> products = bestPurchases(lines, std::nullopt);
    ASSERT_EQ(products.size(), 2);
    // Products come sorted by name, so Parol is second although its lines stand first in the
    // input.
    const ProductPurchases& parol = products[1];
    ASSERT_EQ(parol.depots.size(), 1);
    EXPECT_EQ(parol.depots[0].count, 4);
    EXPECT_EQ(parol.depots[0].cheapest, &lines[1]);
    EXPECT_EQ(parol.depots[0].newest, &lines[1]);  // equal dates: the earlier line
    EXPECT_EQ(parol.cheapest, &lines[1]);

    const ProductPurchases& arveles = products[0];
    // A product bought once has the same pointer in both fields, which lets a caller see that
    // there is no separate cheapest line to show.
    EXPECT_EQ(arveles.newest, arveles.cheapest);
    EXPECT_EQ(arveles.depots[0].newest, &lines[4]);
    EXPECT_EQ(arveles.depots[0].cheapest, &lines[4]);
}

TEST(BestPurchases, DepotsByCheapestPriceAndTheUnknownDepot) {
    const QList<PurchaseRow> lines = {
        row("869", "Parol", "Selçuk", at(2025, 3, 1), 52),
        row("869", "Parol", "", at(2025, 1, 1), 48),
        row("869", "Parol", "Hedef", at(2025, 2, 1), 50),
        row("869", "Parol", "hedef", at(2025, 2, 2), 49),  // letter case makes another depot
        row("869", "Parol", "Hedef", at(2025, 2, 20), 51),
    };
    const QList<ProductPurchases> products = bestPurchases(lines, std::nullopt);
    ASSERT_EQ(products.size(), 1);
    const ProductPurchases& p = products[0];
    QStringList depots;
    for (const DepotPurchase& d : p.depots) depots << d.depot;
    // The order follows each depot's lowest price: 48 for the blank depot, 49 for hedef, 50 for
    // Hedef and 52 for Selçuk. A blank depot name is replaced by a readable label and still takes
    // part in the ranking.
    EXPECT_EQ(depots, QStringList({"Depo belirsiz", "hedef", "Hedef", "Selçuk"}));
    EXPECT_EQ(p.depots[2].count, 2);
    EXPECT_EQ(p.depots[2].newest, &lines[4]);
    EXPECT_EQ(p.depots[2].cheapest, &lines[2]);
    // The product's own newest and cheapest are taken across all depots, so they may come from
    // different ones, here Selçuk and the blank depot.
    EXPECT_EQ(p.newest, &lines[0]);
    EXPECT_EQ(p.cheapest, &lines[1]);
    // The search key is the folded name, a blank and the barcode, so one search covers both.
    EXPECT_EQ(p.searchKey, "parol 869");
}

TEST(BestPurchases, ProductsWithoutBarcodeGoByNameAndSortByFoldedName) {
    const QList<PurchaseRow> lines = {
        row("", "Zeytinyağlı Krem", "A", at(2025, 1, 1), 10),
        row("", "Çay Tabletleri", "A", at(2025, 1, 2), 10),
        row("777", "Çay Tabletleri", "A", at(2025, 1, 3), 10),  // with a barcode: another product
        row("555", "", "A", at(2025, 1, 4), 10),                // no name: shown by its barcode
    };
    const QList<ProductPurchases> products = bestPurchases(lines, std::nullopt);
    // Sorting uses the folded name, so Ç counts as c and comes before Z; by plain character code
    // it would come after. Digits come before letters, which puts 555 first.
    EXPECT_EQ(names(products), QStringList({"555", "Çay Tabletleri", "Çay Tabletleri", "Zeytinyağlı Krem"}));
    // The two products share a name, and this test does not fix their order, so the one without a
    // barcode is picked by looking.
    const ProductPurchases& named = products[1].barcode.isEmpty() ? products[1] : products[2];
    EXPECT_EQ(named.barcode, "");
    EXPECT_EQ(named.searchKey, "cay tabletleri");  // the trailing blank is trimmed away
    // The barcode stands in for the missing name before the key is built, so it appears twice.
    EXPECT_EQ(products[0].searchKey, "555 555");
}

TEST(BestPurchases, SinceKeepsALineDatedExactlyThen) {
    const QList<PurchaseRow> lines = {
        row("1", "Parol", "A", at(2024, 3, 14, 23, 59), 40),
        row("1", "Parol", "A", at(2024, 3, 15, 0, 0), 45),
        row("1", "Parol", "A", at(2025, 3, 15, 14, 30), 50),
    };
    // The newest line is of 15 March 2025, 14:30. Twelve months back gives 15 March 2024 at
    // midnight, because the time of day is dropped.
    const std::optional<QDateTime> since = purchasePeriodStart(lines, 12);
    ASSERT_TRUE(since);
    EXPECT_EQ(*since, at(2024, 3, 15, 0, 0));
    const QList<ProductPurchases> kept = bestPurchases(lines, since);
    ASSERT_EQ(kept.size(), 1);
    // The bound is inclusive: the line at 00:00 stays, while the one dated a minute earlier, at
    // 23:59, goes and takes its lower price of 40 with it.
    EXPECT_EQ(kept[0].depots[0].count, 2);
    EXPECT_EQ(kept[0].cheapest, &lines[1]);
    // Without a bound the price of 40 wins again, so it was the date alone that kept that line
    // out.
    EXPECT_EQ(bestPurchases(lines, std::nullopt)[0].cheapest, &lines[0]);
}

TEST(PurchasePeriodStart, CountsBackFromTheNewestLine) {
    struct Case {
        QDate newest;
        int months;
        QDate start;
    };
    // A day that does not exist in the target month runs on into the next one. From 31 May, three
    // months back is 31 February: 28 days in 2025 make that 3 March, 29 days in 2024 make it 2
    // March. QDate::addMonths would stop at the last day of February instead, so swapping it in
    // would change these results.
    const Case cases[] = {
        {QDate(2025, 3, 15), 12, QDate(2024, 3, 15)},
        {QDate(2025, 5, 31), 3, QDate(2025, 3, 3)},    // 31 February runs into March
        {QDate(2024, 5, 31), 3, QDate(2024, 3, 2)},    // a leap year
        {QDate(2025, 1, 15), 1, QDate(2024, 12, 15)},  // month 0 is December before
        {QDate(2025, 2, 10), 26, QDate(2022, 12, 10)},
    };
    for (const Case& c : cases) {
        // A line without a price still dates the period.
        const QList<PurchaseRow> lines = {row("1", "A", "", at(2020, 1, 1), 10),
                                          row("2", "B", "", QDateTime(c.newest, QTime(14, 30)), 0)};
        // The newest line is second in the list and dated 14:30, so this fails if the first line
        // is used or if the time of day is kept.
        EXPECT_EQ(purchasePeriodStart(lines, c.months), c.start.startOfDay())
            << c.newest.toString().toStdString();
    }
    const QList<PurchaseRow> one = {row("1", "A", "", at(2025, 3, 15), 10)};
    // No month count means no lower bound, and an empty list has no newest line to count from;
    // both give an empty optional.
    EXPECT_EQ(purchasePeriodStart(one, std::nullopt), std::nullopt);
    EXPECT_EQ(purchasePeriodStart({}, 12), std::nullopt);
}

TEST(SearchPurchases, EveryWordMustMatchAndNoWordReturnsTheInput) {
    const QList<PurchaseRow> lines = {
        row("8699514010019", "PAROL 500 MG", "A", at(2025, 1, 1), 10),
        row("8699514010026", "Parol Plus", "A", at(2025, 1, 1), 10),
        row("8680001", "İyot Tentürü", "A", at(2025, 1, 1), 10),
    };
    const QList<ProductPurchases> products = bestPurchases(lines, std::nullopt);
    // Blanks and punctuation hold no search word, so these queries count as empty.
    for (const char* query : {"", "   ", " .,-/ "}) {
        const QList<ProductPurchases> same = searchPurchases(products, QString::fromUtf8(query));
        // QList shares its data between copies, so equal data pointers prove that nothing was
        // filtered or rebuilt. constData is used because it does not detach the list.
        EXPECT_EQ(same.constData(), products.constData()) << query;  // the very list
    }
    EXPECT_EQ(names(searchPurchases(products, "parol")), QStringList({"PAROL 500 MG", "Parol Plus"}));
    // Words match anywhere in the search key: 0026 is found at the end of the second barcode, and
    // parol alone would have matched both products.
    EXPECT_EQ(names(searchPurchases(products, "parol 0026")), QStringList({"Parol Plus"}));
    EXPECT_EQ(names(searchPurchases(products, "IYOT")), QStringList({"İyot Tentürü"}));
    EXPECT_TRUE(searchPurchases(products, "parol aspirin").isEmpty());
}

TEST(TermDays, CalendarDaysBetweenInvoiceAndDueDate) {
    PurchaseRow r = row("1", "A", "", at(2025, 1, 10, 17, 0), 10);
    // Without a due date there is no term at all, which is kept apart from a term of 0 days.
    EXPECT_EQ(termDaysOf(r), std::nullopt);
    r.dueDate = at(2025, 3, 9, 8, 0);
    // 21 days left in January, 28 in February and 9 in March make 58. From 17:00 to 08:00 only 57
    // full days pass, so the count must go by dates and not by elapsed time.
    EXPECT_EQ(termDaysOf(r), 58);
    r.dueDate = at(2025, 1, 10, 8, 0);
    EXPECT_EQ(termDaysOf(r), 0);
    r.dueDate = at(2025, 1, 5);
    // A due date before the invoice gives a negative term; it is not cut off at 0.
    EXPECT_EQ(termDaysOf(r), -5);
}

// Turkey moved its clocks forward on 29 March 2015: the span loses an hour but not a day.
TEST(TermDays, ADaylightSavingChangeCostsNoDay) {
    // A null value means TZ was not set, which differs from set but empty, so the restore below
    // needs both branches.
    const QByteArray before = qgetenv("TZ");
    qputenv("TZ", "Europe/Istanbul");
    // The C library reads TZ again at this call; it is repeated after the old value is back.
    tzset();
    PurchaseRow r = row("1", "A", "", at(2015, 3, 20, 0, 0), 10);
    r.dueDate = at(2015, 4, 10, 0, 0);
    // The dates are local times, so the term is worked out while the Istanbul zone is in force.
    // The check waits until the zone is restored.
    const std::optional<qint64> days = termDaysOf(r);
    if (before.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", before);
    tzset();
    // 11 days left in March and 10 in April make 21. The span is 503 hours, and dividing that by
    // 24 would give 20.
    EXPECT_EQ(days, 21);
}

TEST(PurchaseLineText, QuantityTermAndLabelShare) {
    PurchaseRow r = row("1", "A", "Selçuk", at(2025, 1, 10), 80, 10, 2);
    r.labelPrice = 100;
    r.dueDate = at(2025, 3, 9);
    // The last part is the purchase price as a share of the label price, 80 of 100. Numbers are
    // printed the Turkish way, with a decimal comma.
    EXPECT_EQ(purchaseLineText(r), QString::fromUtf8("10.01.2025 · 80,00 TL · 10+2 (MF) · vade 58 gün · "
                                                     "etiketin %80,0\u2019si"));
    // A label price of 0 and a term of 0 days each drop their part of the text, and without free
    // units the quantity is worded differently.
    r.freeUnits = 0;
    r.labelPrice = 0;
    r.dueDate = at(2025, 1, 10, 18, 0);  // due on the invoice day
    EXPECT_EQ(purchaseLineText(r), QString::fromUtf8("10.01.2025 · 80,00 TL · 10 kutu, MF yok"));
    // A fractional quantity is printed with two decimals, while the whole number above had none.
    r.units = 2.5;
    r.dueDate.reset();
    r.purchasePrice = 1234.5;
    EXPECT_EQ(purchaseLineText(r), QString::fromUtf8("10.01.2025 · 1.234,50 TL · 2,50 kutu, MF yok"));
}

TEST(PurchaseSpread, RatioOfNewestOverCheapestAndTheSortKeepsTies) {
    const QList<PurchaseRow> lines = {
        row("1", "Aspirin", "A", at(2025, 1, 1), 100), row("1", "Aspirin", "A", at(2025, 2, 1), 110),
        row("2", "Beloc", "A", at(2025, 1, 1), 50),    row("3", "Coraspin", "A", at(2025, 1, 1), 20),
        row("3", "Coraspin", "A", at(2025, 2, 1), 30),
    };
    const QList<ProductPurchases> products = bestPurchases(lines, std::nullopt);
    // (110 - 100) / 100 is 0.1, compared with a tolerance because the division is in floating
    // point.
    EXPECT_NEAR(purchaseSpread(products[0]), 0.1, 1e-12);
    EXPECT_EQ(purchaseSpread(products[1]), 0);
    // Spreads of 0.5, 0.1 and 0 come out largest first.
    EXPECT_EQ(names(sortedBySpread(products)), QStringList({"Coraspin", "Aspirin", "Beloc"}));
    const QList<PurchaseRow> flat = {row("9", "Z", "A", at(2025, 1, 1), 5),
                                     row("8", "Y", "A", at(2025, 1, 1), 5)};
    // Both spreads are 0, so the name order from bestPurchases must survive the sort, although Z
    // was entered first.
    EXPECT_EQ(names(sortedBySpread(bestPurchases(flat, std::nullopt))), QStringList({"Y", "Z"}));
}
