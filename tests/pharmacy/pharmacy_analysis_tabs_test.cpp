/*
 * Checks the rows, sort orders and tabs that present the pharmacy analysis. The first tests call
 * the row builders rankRows, productSubtitle and groupRows directly with small lists and look at
 * titles, bars and subtitles. The later ones fill a PharmacyData, build a PharmacyAnalysis and
 * inspect the tabs made from it, including which tabs are left out for lack of rows. Tabs, sorts
 * and rows are reached by index, so their order is part of what is tested, and size or title
 * assertions come before most of that indexing.
 */
#include "pharmacy/pharmacy_analysis_tabs.h"

#include <gtest/gtest.h>

#include "analysis_rows.h"

using namespace davo;
using namespace davo::test;

namespace {

// The sort key is stored as the profit, because kProfit below reads the ranking number from there.
ProductStat product(const QString& name, double key, const QString& firm = {}, const QString& barcode = {}) {
    ProductStat p;
    p.name = name;
    p.type = QStringLiteral("İLAÇ");
    p.firm = firm;
    p.barcode = barcode;
    p.profit = key;
    return p;
}

QStringList titles(const QList<AnalysisRow>& rows) {
    QStringList out;
    for (const AnalysisRow& r : rows) out << r.title;
    return out;
}

QStringList titles(const QList<AnalysisTab>& tabs) {
    QStringList out;
    for (const AnalysisTab& t : tabs) out << t.title;
    return out;
}

QList<std::optional<double>> bars(const QList<AnalysisRow>& rows) {
    QList<std::optional<double>> out;
    for (const AnalysisRow& r : rows) out << r.bar;
    return out;
}

// Ranking takes the number and the shown text as separate functions, so a row's value can be
// formatted freely without touching its order or bar.
const ProductNumber kProfit = [](const ProductStat& p) { return p.profit; };
const ProductText kProfitText = [](const ProductStat& p) { return QString::number(p.profit); };

}  // namespace

TEST(AnalysisTabs, RankScalesBarsByTheFirstRow) {
    // A bar is the size of a key divided by the size of the first row's key after sorting. With 20
    // first, 5 gets 5 / 20 = 0.25. Signs are dropped: with -30 first, 5 gets 5 / 30. The first row
    // is not necessarily the largest in size, so a bar can pass 1, as -30 after -10 does with 3.0.
    struct Case {
        const char* what;
        QList<double> keys;
        bool ascending;
        QStringList order;
        QList<std::optional<double>> bars;
    };
    const QList<Case> cases = {
        {"descending", {5, 20, 10}, false, {"k20", "k10", "k5"}, {1.0, 0.5, 0.25}},
        // The first key is 0: no row has a bar, not even the later non-zero ones.
        {"first key 0", {0, -4}, false, {"k0", "k-4"}, {std::nullopt, std::nullopt}},
        // Every product lost money: later rows reach past the first one.
        {"all negative", {-10, -30, -20}, false, {"k-10", "k-20", "k-30"}, {1.0, 2.0, 3.0}},
        {"ascending", {-10, -30, 5}, true, {"k-30", "k-10", "k5"}, {1.0, 1.0 / 3, 5.0 / 30}},
        {"empty", {}, false, {}, {}},
    };
    for (const Case& c : cases) {
        QList<ProductStat> products;
        for (double k : c.keys) products << product(QStringLiteral("k") + QString::number(k), k);
        const QList<AnalysisRow> rows =
            rankRows(products, kProfit, kProfitText, {.ascending = c.ascending, .extra = {}, .warn = true});
        EXPECT_EQ(titles(rows), c.order) << c.what;
        // Stops here on a wrong row count, since the loop below indexes both lists with the same
        // i.
        ASSERT_EQ(rows.size(), c.bars.size()) << c.what;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].bar.has_value(), c.bars[i].has_value()) << c.what << " row " << i;
            // The line above has already reported a bar present on one side alone; this check
            // keeps the dereference to the case where both exist.
            if (rows[i].bar && c.bars[i]) {
                EXPECT_NEAR(*rows[i].bar, *c.bars[i], 1e-9) << c.what << " row " << i;
            }
            EXPECT_TRUE(rows[i].warn);
        }
    }
}

TEST(AnalysisTabs, ProductSubtitleLeavesOutWhatIsEmpty) {
    EXPECT_EQ(productSubtitle(product("A", 1), QString()), "İLAÇ");
    EXPECT_EQ(productSubtitle(product("A", 1), "3 kutu"), "İLAÇ · 3 kutu");
    // The parts come in a fixed order: firm, type, barcode, then the extra text. Empty parts take
    // their separator with them.
    EXPECT_EQ(productSubtitle(product("A", 1, "FİRMA", "869"), "3 kutu"), "FİRMA · İLAÇ · 869 · 3 kutu");
    // The extra callback supplies the last subtitle part, and the value is the text function's
    // result.
    const QList<AnalysisRow> rows =
        rankRows({product("A", 1, "FİRMA")}, kProfit, kProfitText,
                 {.ascending = false,
                  .extra = [](const ProductStat&) { return QStringLiteral("ek"); },
                  .warn = false});
    EXPECT_EQ(rows[0].subtitle, "FİRMA · İLAÇ · ek");
    EXPECT_EQ(rows[0].value, "1");
    EXPECT_FALSE(rows[0].warn);
}

TEST(AnalysisTabs, GroupRowsShareAndBars) {
    const auto caption = [](const GroupTotal& g) {
        return QString::number(g.count) + QStringLiteral(" satır");
    };
    // A negative group: a negative share and a bar below zero, drawn empty.
    QList<AnalysisRow> rows = groupRows({{"2024-03", 10, 0, 0, 2}, {"x-y-z", -2, 0, 0, 1}}, caption, true);
    EXPECT_EQ(titles(rows), QStringList({"Mart 2024", "x-y-z"}));
    EXPECT_EQ(rows[0].subtitle, "2 satır · pay %125,0");
    EXPECT_EQ(rows[1].subtitle, "1 satır · pay %-25,0");
    EXPECT_EQ(rows[0].value, "10 TL");
    EXPECT_EQ(bars(rows), (QList<std::optional<double>>{1.0, -0.2}));

    // Values summing to 0 have no share.
    rows = groupRows({{"A", 5, 0, 0, 1}, {"B", -5, 0, 0, 1}}, caption);
    EXPECT_EQ(rows[0].subtitle, "1 satır");
    EXPECT_EQ(rows[1].subtitle, "1 satır");
    EXPECT_EQ(bars(rows), (QList<std::optional<double>>{1.0, -1.0}));

    // No positive value: largest stays 0, so no bars.
    rows = groupRows({{"A", -5, 0, 0, 1}}, caption);
    EXPECT_EQ(bars(rows), (QList<std::optional<double>>{std::nullopt}));
}

TEST(AnalysisTabs, PurchasesFreeGoodsSortIsShorter) {
    PharmacyData d = periodData(at(2024, 1, 1), at(2024, 3, 31));
    // Product 3 was bought in February 2023, before the period, so it must not appear in the lists
    // below.
    d.purchases = {purchaseRow("1", at(2024, 1, 10), 10, 5, 2), purchaseRow("2", at(2024, 2, 10), 4, 50),
                   purchaseRow("3", at(2023, 2, 10), 4, 50)};
    const PharmacyAnalysis a(d, {});
    const QList<AnalysisTab> tabs = purchaseTabs(a);
    ASSERT_EQ(titles(tabs), QStringList({"Ürünler"}));
    EXPECT_EQ(*tabs[0].note,
              "Satış dönemi içindeki alımlar. Tutar = (adet + mal fazlası) × kutu başına alış, KDV dahil.");
    const QList<AnalysisSort>& sorts = tabs[0].sorts;
    ASSERT_EQ(sorts.size(), 3);
    EXPECT_EQ(sorts[0].label, "Tutara göre");
    // Free boxes count in the amount: product 2 has 4 × 50 = 200, product 1 has (10 + 2) × 5 = 60.
    // By boxes the order turns round, with 12 against 4.
    EXPECT_EQ(titles(sorts[0].rows), QStringList({"ÜRÜN 2", "ÜRÜN 1"}));
    EXPECT_EQ(sorts[0].rows[0].value, "200 TL");
    EXPECT_EQ(titles(sorts[1].rows), QStringList({"ÜRÜN 1", "ÜRÜN 2"}));
    EXPECT_EQ(sorts[1].rows[0].value, "12 kutu");
    ASSERT_EQ(sorts[2].label, "Mal fazlasına göre");
    // Product 2 came without free goods, so this sort lists one row where the other two list both
    // products.
    ASSERT_EQ(titles(sorts[2].rows), QStringList({"ÜRÜN 1"}));
    EXPECT_EQ(sorts[2].rows[0].value, "2 MF");
    EXPECT_TRUE(sorts[2].rows[0].subtitle.endsWith(" · 1 · 12 kutunun içinde"))
        << sorts[2].rows[0].subtitle.toStdString();

    // Without a period start there is no note.
    d.periodStart.reset();
    EXPECT_FALSE(purchaseTabs(PharmacyAnalysis(d, {}))[0].note);
}

TEST(AnalysisTabs, DepotsNewestFirstAndDuesOnlyWhileAnyIsAhead) {
    PharmacyData d = periodData(at(2024, 1, 1), at(2024, 12, 31));
    PurchaseRow a = purchaseRow("1", at(2024, 1, 10), 10, 5, 0, "DEPO A");
    a.dueDate = at(2024, 3, 10);
    PurchaseRow b = purchaseRow("2", at(2024, 2, 10), 4, 50, 0, "DEPO B");
    b.dueDate = at(2024, 4, 10);
    d.purchases = {a, b};
    const PharmacyAnalysis analysis(d, {});

    // The purchases are worth 50 and 200, so DEPO B has 200 / 250 = 80%. On 20 March the payment
    // of 10 March is already past, yet March is still listed, because dues are kept by whole
    // month.
    QList<AnalysisTab> tabs = depotTabs(analysis, at(2024, 3, 20));
    ASSERT_EQ(titles(tabs), QStringList({"Depo payları", "Aylık alım", "Yaklaşan ödemeler"}));
    EXPECT_EQ(titles(tabs[0].sorts[0].rows), QStringList({"DEPO B", "DEPO A"}));
    EXPECT_EQ(tabs[0].sorts[0].rows[0].subtitle, "1 satır, 4 kutu · pay %80,0");
    EXPECT_EQ(titles(tabs[1].sorts[0].rows), QStringList({"Şubat 2024", "Ocak 2024"}));
    const AnalysisSort& dues = tabs[2].sorts[0];
    // Dues run from the nearest month onwards, while the purchase months above start with the
    // newest.
    EXPECT_EQ(titles(dues.rows), QStringList({"Mart 2024", "Nisan 2024"}));
    EXPECT_EQ(dues.rows[0].subtitle, "DEPO A 50 TL · pay %20,0");

    // By May both due months are over, so the whole tab goes instead of staying empty.
    tabs = depotTabs(analysis, at(2024, 5, 1));
    EXPECT_EQ(titles(tabs), QStringList({"Depo payları", "Aylık alım"}));
}

TEST(AnalysisTabs, SalesChannelsOnlyWithTheirRows) {
    PharmacyData d = periodData(at(2024, 1, 1), at(2024, 3, 31));
    // Without channel rows there are just the total and the grouping by type. Adding retail rows
    // alone brings the retail tab but none for prescriptions.
    d.sales = {saleRow("1", 2, 100, 80, 20), saleRow("2", 5, 50, 60, -10)};
    EXPECT_EQ(titles(salesTabs(PharmacyAnalysis(d, {}))), QStringList({"Tümü", "Türe göre"}));
    d.salesRetail = {saleRow("1", 2, 100, 80, 20)};
    const QList<AnalysisTab> tabs = salesTabs(PharmacyAnalysis(d, {}));
    ASSERT_EQ(titles(tabs), QStringList({"Tümü", "Perakende", "Türe göre"}));
    const AnalysisSort& profit = tabs[0].sorts[2];
    EXPECT_EQ(profit.label, "Kâra göre");
    EXPECT_EQ(titles(profit.rows), QStringList({"ÜRÜN 1", "ÜRÜN 2"}));
    // The margin is -10 / 50 = -20%, and a losing product stays in the list, sorted last.
    EXPECT_TRUE(profit.rows[1].subtitle.endsWith("ciro 50 TL · %-20,0"))
        << profit.rows[1].subtitle.toStdString();
    EXPECT_EQ(profit.rows[1].value, "-10 TL");
}

TEST(AnalysisTabs, IdleAndIssueTabs) {
    PharmacyData d = periodData(at(2024, 1, 1), at(2024, 12, 31));
    // Each product is built for certain lists. Product 1 has stock and no sales, so it is idle.
    // Product 2 has negative stock and is sold at a loss. Product 3 has far more stock than it
    // sells, and its sales cost is 0.
    d.stock = {stockRow("1", 5, 10), stockRow("2", -3, 10), stockRow("3", 100, 10)};
    d.sales = {saleRow("2", 1, 10, 12, -2), saleRow("3", 12, 120, 0, 120)};
    // The limit set here is also the number written into the note of the excess stock tab.
    PharmacySettings s;
    s.overStockMonths = 6;
    const PharmacyAnalysis a(d, s);

    const QList<AnalysisTab> idle = idleTabs(a);
    ASSERT_EQ(titles(idle), QStringList({"Hareketsiz", "Fazla stok"}));
    EXPECT_EQ(*idle[0].note,
              "Stokta var, satış döneminde hiç satılmamış. \"Dönemde alındı\" yazanlar yeni girmiş "
              "olabilir.");
    EXPECT_EQ(titles(idle[0].sorts[0].rows), QStringList({"ÜRÜN 1"}));
    EXPECT_EQ(
        *idle[1].note,
        "Eldeki stok, dönemdeki satış hızıyla 6 aydan fazlasına yetiyor. Tutar yalnız 6 ayı aşan kısmın "
        "değeridir.");
    ASSERT_EQ(titles(idle[1].sorts[1].rows), QStringList({"ÜRÜN 3"}));
    // 100 boxes at 12 a year last about 100 months.
    EXPECT_EQ(idle[1].sorts[1].rows[0].value, "100 ay");

    const QList<AnalysisTab> issues = issueTabs(a);
    ASSERT_EQ(titles(issues), QStringList({"Negatif stok", "Zararına satış", "Maliyeti sıfır"}));
    EXPECT_EQ(issues[0].sorts[0].rows[0].value, "-3 kutu");
    // Negative stock and loss-making sales are marked as warnings; zero cost is listed without the
    // mark.
    EXPECT_TRUE(issues[0].sorts[0].rows[0].warn);
    EXPECT_TRUE(issues[1].sorts[0].rows[0].warn);
    EXPECT_FALSE(issues[2].sorts[0].rows[0].warn);
    // A tab without rows is left out, so empty data gives no tabs at all.
    EXPECT_TRUE(issueTabs(PharmacyAnalysis(PharmacyData{}, s)).isEmpty());
}
