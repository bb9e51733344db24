/*
 * Checks the finished tabs that show pharmacy trends: their titles, sort labels, notes, row texts,
 * bars and warnings. Apart from the net profit test, whose builder takes a filled NetProfit
 * directly, the tests put small fact, sale, purchase or stock rows into PharmacyData, run them
 * through PharmacyAnalysis and PharmacyTrends, and hand the result to a tab builder. Texts are
 * mostly compared whole, so Turkish number formats, minus signs and even trailing spaces are part
 * of what is fixed here.
 */
#include "pharmacy/pharmacy_trend_tabs.h"

#include <gtest/gtest.h>

#include "analysis_rows.h"

using namespace davo;
using namespace davo::test;

namespace {

using K = PharmacyDataKind;

struct Trends {
    // Must stay declared before trends: members are initialised in declaration order, and trends
    // takes the finished analysis in its constructor.
    PharmacyAnalysis analysis;
    PharmacyTrends trends;
    explicit Trends(const PharmacyData& d, PharmacySettings s = {}) : analysis(d, s), trends(analysis) {}
};

// Flattening the rows to their titles lets one assertion check count, order and text together, and
// as an ASSERT it stops the test before a missing row is indexed.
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

QStringList labels(const AnalysisTab& tab) {
    QStringList out;
    for (const AnalysisSort& s : tab.sorts) out << s.label;
    return out;
}

}  // namespace

TEST(TrendTabs, SalesYearsCompareTheSameSpan) {
    PharmacyData d = periodData(at(2024, 1, 1), at(2024, 3, 31));
    // Each month of 2023 sells 10 boxes for 100 TL at a cost of 75, each of the three months of
    // 2024 sells 11 for 110 TL at 80. Whole years would set 330 TL against 1,200; over January to
    // March it is 330 against 300, which is the +10.0 % expected below.
    QList<FactRow> monthly;
    for (int m = 1; m <= 12; ++m)
        monthly << factRow(QStringLiteral("2023-%1").arg(m, 2, 10, QLatin1Char('0')), "R", "1", 10, 100, 75);
    for (int m = 1; m <= 3; ++m)
        monthly << factRow(QStringLiteral("2024-%1").arg(m, 2, 10, QLatin1Char('0')), "P", "1", 11, 110, 80);
    d.facts[K::SalesMonthly] = monthly;
    // Transactions only, no turnover: no weekday tab; no hourly rows: no hour tab.
    d.facts[K::SalesDaily] = {factRow("2024-03-31", "R", QString(), 7)};
    const Trends t(d);

    const QList<AnalysisTab> tabs = salesTrendTabs(t.analysis, t.trends);
    ASSERT_EQ(titles(tabs), QStringList({"Yıllar", "Aylar"}));
    ASSERT_EQ(labels(tabs[0]), QStringList({"Ocak\u2013Mart", "Tam yıl"}));
    EXPECT_TRUE(tabs[0].note->startsWith("Yıllar aynı aralıkla karşılaştırılır (Ocak\u2013Mart); son yıl"));
    const QList<AnalysisRow>& span = tabs[0].sorts[0].rows;
    // There is no 2022 to compare with, so the title of 2023 ends in its two spaces without a
    // percentage.
    ASSERT_EQ(titles(span), QStringList({"2024  +%10,0", "2023  "}));
    EXPECT_EQ(span[0].value, "330 TL");
    // The 2024 rows are on channel "P", so prescriptions fall from 300 TL to 0, a drop of 100 %.
    // Boxes go from 30 to 33, and the gross profit is 330 − 3 × 80 = 90 TL, or 27.3 % of the
    // turnover.
    EXPECT_EQ(
        span[0].subtitle.toStdString(),
        "reçeteli 0 TL \u2212%100,0 · perakende 330 TL \n33 kutu +%10,0 · 7 işlem  · brüt kâr 90 TL (%27,3)");
    // Bars are scaled to the largest value of their own sort: here that is the 330 TL of 2024,
    // while in the full-year sort the 1,200 TL of 2023 takes the full bar.
    EXPECT_EQ(span[1].bar, 300.0 / 330);
    const QList<AnalysisRow>& full = tabs[0].sorts[1].rows;
    ASSERT_EQ(titles(full), QStringList({"2024", "2023"}));
    EXPECT_EQ(full[1].value, "1.200 TL");
    EXPECT_EQ(full[1].bar, 1.0);

    // Twelve months of 2023 and three of 2024, newest first, so index 3 is December 2023.
    const QList<AnalysisRow>& months = tabs[1].sorts[0].rows;
    ASSERT_EQ(months.size(), 15);
    EXPECT_EQ(months[0].title, "Mart 2024  +%10,0");
    EXPECT_EQ(months[3].title, "Aralık 2023  ");  // no December 2022
    EXPECT_EQ(tabs[1].sorts[1].rows[0].value, "11 kutu");
}

TEST(TrendTabs, SalesWeekdayAndHourTabsWithData) {
    PharmacyData d = periodData(at(2024, 3, 1), at(2024, 3, 31));
    d.facts[K::SalesMonthly] = {factRow("2024-03", "R", "1", 1, 10, 5)};
    // 4 March 2024 is a Monday, the only date with a daily row, so its figures are also the Monday
    // average. The count of 6.4 is shown as the whole number 6.
    d.facts[K::SalesDaily] = {factRow("2024-03-04", "R", QString(), 6.4, 500)};
    // The third text holds weekday and hour joined by a hyphen, and the tab takes the hour from
    // it.
    d.facts[K::SalesHourly] = {factRow("2024", "R", "1-09", 4, 300), factRow("2024", "R", "1-10", 2, 100)};
    const Trends t(d);
    const QList<AnalysisTab> tabs = salesTrendTabs(t.analysis, t.trends);
    ASSERT_EQ(titles(tabs), QStringList({"Yıllar", "Aylar", "Haftanın günü", "Saat"}));
    ASSERT_EQ(tabs[2].sorts[0].rows.size(), 7);
    EXPECT_EQ(tabs[2].sorts[0].rows[0].title, "Pazartesi");
    EXPECT_EQ(tabs[2].sorts[0].rows[0].subtitle, "reçeteli 500 TL · perakende 0 TL · 6 işlem");
    // Accepts a Tuesday row without a bar as well as one with a bar of 0; a visible bar for a day
    // without sales would fail.
    EXPECT_FALSE(tabs[2].sorts[0].rows[1].bar.has_value() && *tabs[2].sorts[0].rows[1].bar != 0);
    EXPECT_EQ(*tabs[3].note, "2024 yılında saat dilimine göre toplam işlem (reçete + perakende fişi).");
    EXPECT_EQ(titles(tabs[3].sorts[0].rows), QStringList({"09:00", "10:00"}));
    // The hour bars follow transactions, not turnover: 2 of 4 gives 0.5, where 100 of 300 TL would
    // give a third.
    EXPECT_EQ(tabs[3].sorts[0].rows[1].bar, 0.5);
}

TEST(TrendTabs, ReconciliationWarnsDifferencesAboveOneLira) {
    // Opening 100 + purchases 50 − cost of sales 60 = 90 expected; the stock at 50 a box decides the gap.
    struct Case {
        double stock;
        double gap;
        bool warn;
    };
    // 1.8202 boxes at 50 are 91.01 TL, 1.01 above the expected 90, which warns; 1.816 boxes are
    // 90.80 and pass. A gap of exactly one lira, from 1.78 boxes worth 89, does not warn yet. An
    // empty stock shows that a large shortage warns as well as a surplus.
    for (const Case& c :
         {Case{1.8202, 1.01, true}, Case{1.816, 0.80, false}, Case{1.78, -1.00, false}, Case{0, -90, true}}) {
        PharmacyData d = periodData(at(2024, 1, 1), at(2024, 3, 31));
        d.facts[K::Inventory] = {factRow("2024-01-01", "Sayım", "9", 1, 100)};
        // This purchase also sets the price of 50 at which the stock is valued; the 70 in the
        // stock row plays no part in the gap. Purchases of 50 are more than half the cost of sales
        // of 60, without which there would be no reconciliation lines to show.
        d.purchases = {purchaseRow("1", at(2024, 1, 10), 1, 50)};
        d.sales = {saleRow("2", 1, 80, 60, 20)};
        d.stock = {stockRow("1", c.stock, 70)};
        const Trends t(d);
        const QList<AnalysisTab> tabs = reconciliationTabs(t.trends);
        ASSERT_EQ(titles(tabs), QStringList({"Mutabakat"}));
        EXPECT_TRUE(tabs[0].note->contains("\"Fark\" sıfıra yakın olmalı"));
        const QList<AnalysisRow>& rows = tabs[0].sorts[0].rows;
        ASSERT_FALSE(rows.isEmpty());
        const AnalysisRow& gap = rows.last();
        ASSERT_TRUE(gap.title.startsWith("Fark"));
        ASSERT_NEAR(t.trends.reconciliation().last().amount, c.gap, 1e-6);
        EXPECT_EQ(gap.warn, c.warn) << c.gap;
        EXPECT_FALSE(gap.bar);
        // Stops one short of the end, because the gap is the last row and the one row that may
        // warn.
        for (qsizetype i = 0; i + 1 < rows.size(); ++i)
            EXPECT_FALSE(rows[i].warn) << rows[i].title.toStdString();
    }
}

TEST(TrendTabs, ExpiryOpenedInNovember) {
    PharmacyData d = periodData(at(2024, 1, 1), at(2024, 12, 31));
    // A expired the month before the viewing date, B expires in the third month after it and C in
    // the fourth.
    d.facts[K::Expiry] = {factRow("2024-10", QString(), "A", 2), factRow("2025-02", QString(), "B", 3),
                          factRow("2025-03", QString(), "C", 1)};
    const Trends t(d);
    // Seen from November 2024, three months reach to February 2025, so B is inside and C in March
    // is not. Six and twelve months take in C as well.
    const QList<AnalysisTab> tabs = expiryTabs(t.analysis, t.trends, at(2024, 11, 15, 9));
    ASSERT_EQ(titles(tabs), QStringList({"Ürünler", "Aylara göre"}));
    ASSERT_EQ(labels(tabs[0]), QStringList({"3 ay içinde", "6 ay içinde", "12 ay içinde"}));
    const QList<AnalysisRow>& three = tabs[0].sorts[0].rows;
    ASSERT_EQ(titles(three), QStringList({"A", "B"}));
    EXPECT_EQ(three[0].subtitle, "2 kutu · en yakın miad Ekim 2024 (GEÇMİŞ)");
    EXPECT_TRUE(three[0].warn);
    EXPECT_EQ(three[1].subtitle, "3 kutu · en yakın miad Şubat 2025");
    EXPECT_FALSE(three[1].warn);
    EXPECT_EQ(titles(tabs[0].sorts[1].rows), QStringList({"A", "B", "C"}));
    // The expired product has to head each of the spans with its warning, since narrowing or
    // widening the span must not hide it.
    for (const AnalysisSort& s : tabs[0].sorts) EXPECT_TRUE(s.rows[0].warn);

    const QList<AnalysisRow>& months = tabs[1].sorts[0].rows;
    ASSERT_EQ(titles(months), QStringList({"Ekim 2024", "Şubat 2025", "Mart 2025"}));
    EXPECT_TRUE(months[0].warn);
    EXPECT_FALSE(months[1].warn);
    EXPECT_EQ(months[1].subtitle, "3 kutu · 1 ürün");
    EXPECT_FALSE(months[0].bar);  // no prices known: every value 0
}

TEST(TrendTabs, TransfersOutsideThePeriodAndPassThroughParties) {
    PharmacyData d = periodData(at(2024, 1, 1), at(2024, 12, 31));
    // "A" rows are goods taken and "V" rows goods given: 2023 nets 300 − 100 = +200 TL, 2022 has
    // −50. The rows lie before the period and are still listed, since these tabs cover the whole
    // series.
    d.facts[K::Transfers] = {factRow("2023-05", "A", "1", 2, 300), factRow("2023-06", "V", "1", 1, 100),
                             factRow("2022-06", "V", "2", 1, 50)};
    // Declared outside the block so that the tabs are read after their Trends object is gone; rows
    // that still pointed into the analysis would dangle here.
    QList<AnalysisTab> tabs;
    {
        const Trends t(d);
        tabs = transferTabs(t.analysis, t.trends);
    }
    ASSERT_EQ(titles(tabs), QStringList({"Takas (yıllar)", "Takas (aylar)"}));
    const QList<AnalysisRow>& years = tabs[0].sorts[0].rows;
    ASSERT_EQ(titles(years), QStringList({"2023", "2022"}));
    EXPECT_EQ(years[0].value, "+200 TL");
    EXPECT_EQ(years[1].value, "\u221250 TL");
    EXPECT_EQ(years[0].subtitle, "alınan 300 TL · verilen 100 TL");
    // The scale is taken plus given, not the net amount: 2023 moved 400 TL in both directions
    // together, 2022 moved 50.
    EXPECT_EQ(years[1].bar, 50.0 / 400);
    EXPECT_EQ(titles(tabs[1].sorts[0].rows), QStringList({"Haziran 2023", "Mayıs 2023", "Haziran 2022"}));

    d.facts.remove(K::Transfers);
    {
        const Trends t(d);
        EXPECT_TRUE(transferTabs(t.analysis, t.trends).isEmpty());
    }

    // The last number of the first row marks it as pass-through. The same party must then show up
    // twice, once for pass-through goods and once for ordinary ones, because the two are never
    // added together. The ordinary 100 TL against the leading 400 gives the bar of 0.25.
    d.facts[K::OutInvoices] = {factRow("2024-02", "DEPO X", "1", 2, 400, 1),
                               factRow("2024-03", "DEPO X", "2", 1, 100),
                               factRow("2024-03", "DEPO Y", "2", 1, 0)};
    const Trends t(d);
    tabs = transferTabs(t.analysis, t.trends);
    ASSERT_EQ(titles(tabs), QStringList({"Çıkış faturaları"}));
    ASSERT_EQ(labels(tabs[0]), QStringList({"Muhatap", "Takas/geçiş ürünleri", "Diğer ürünler"}));
    const QList<AnalysisRow>& parties = tabs[0].sorts[0].rows;
    ASSERT_EQ(titles(parties), QStringList({"DEPO X", "DEPO X", "DEPO Y"}));
    EXPECT_EQ(parties[0].subtitle, "Takas/geçiş: kârlılık ve alım–satım dışında · 2 kutu · 1 ürün-ay satırı");
    EXPECT_EQ(parties[1].subtitle, "1 kutu · 1 ürün-ay satırı");
    EXPECT_EQ(parties[1].bar, 0.25);

    // Only pass-through-free invoices: two sorts; a first amount of 0 gives no bars.
    d.facts[K::OutInvoices] = {factRow("2024-03", "DEPO Y", "2", 1, 0)};
    const Trends zero(d);
    tabs = transferTabs(zero.analysis, zero.trends);
    ASSERT_EQ(labels(tabs[0]), QStringList({"Muhatap", "Diğer ürünler"}));
    EXPECT_FALSE(tabs[0].sorts[0].rows[0].bar);
    EXPECT_FALSE(tabs[0].sorts[1].rows[0].bar);
}

TEST(TrendTabs, CashOtherPartOnlyFromOneLira) {
    struct Case {
        double turnover, cash, card;
        const char* subtitle;
    };
    // The other part is turnover less cash and card: 0.90 TL stays hidden, 12 is shown, and so is
    // a negative −5. The card share is taken from cash plus card and not from the turnover, so it
    // remains 40.0 % at a turnover of 1,012, where 400 of 1,012 would read 39.5 %. With everything
    // at 0 the share is 0 and there is no bar.
    const QList<Case> cases = {
        {1000, 600, 400, "nakit 600 TL · kart 400 TL (kart payı %40,0) · 3 fiş"},
        {1000.90, 600, 400, "nakit 600 TL · kart 400 TL (kart payı %40,0) · 3 fiş"},
        {1012, 600, 400, "nakit 600 TL · kart 400 TL (kart payı %40,0) · diğer 12 TL · 3 fiş"},
        {995, 600, 400, "nakit 600 TL · kart 400 TL (kart payı %40,0) · diğer -5 TL · 3 fiş"},
        {0, 0, 0, "nakit 0 TL · kart 0 TL (kart payı %0,0) · 3 fiş"},
    };
    for (const Case& c : cases) {
        PharmacyData d;
        d.facts[K::SalesDaily] = {factRow("2024-05-02", "P", QString(), 3, c.turnover, c.cash, c.card)};
        const Trends t(d);
        const QList<AnalysisTab> tabs = cashTabs(t.trends);
        ASSERT_EQ(titles(tabs), QStringList({"Aylar", "Yıllar"}));
        const AnalysisRow& month = tabs[0].sorts[0].rows.at(0);
        EXPECT_EQ(month.title, "Mayıs 2024");
        EXPECT_EQ(month.subtitle, c.subtitle);
        EXPECT_EQ(month.bar.has_value(), c.turnover != 0);
        EXPECT_EQ(tabs[1].sorts[0].rows.at(0).title, "2024");
    }
    // Without data both tabs still appear. The temporary Trends lives until the end of the full
    // expression, so cashTabs may read it here.
    EXPECT_EQ(titles(cashTabs(Trends(PharmacyData{}).trends)), QStringList({"Aylar", "Yıllar"}));
}

TEST(TrendTabs, CreditWarnsWhenOpenAccountsGrow) {
    PharmacyData d;
    // The numbers are credit given, credit collected and the receipts for each. January nets 500 −
    // 800 = −300 TL, February 800 − 500 = +300 and March 0, and a warning needs a balance above 0.
    // Over the year 1,600 stands against 1,600, hence "+0 TL".
    d.facts[K::Credit] = {factRow("2024-01", QString(), QString(), 500, 800, 2, 3),
                          factRow("2024-02", QString(), QString(), 800, 500, 4, 1),
                          factRow("2024-03", QString(), QString(), 300, 300, 1, 1)};
    const Trends t(d);
    const QList<AnalysisTab> tabs = creditTabs(t.trends);
    ASSERT_EQ(titles(tabs), QStringList({"Veresiye (aylar)", "Veresiye (yıllar)"}));
    EXPECT_EQ(tabs[0].note, tabs[1].note);
    const QList<AnalysisRow>& rows = tabs[0].sorts[0].rows;
    ASSERT_EQ(titles(rows), QStringList({"Mart 2024", "Şubat 2024", "Ocak 2024"}));
    EXPECT_EQ(rows[0].value, "+0 TL");
    EXPECT_FALSE(rows[0].warn);
    EXPECT_EQ(rows[1].value, "+300 TL");
    EXPECT_TRUE(rows[1].warn);
    EXPECT_EQ(rows[2].value, "\u2212300 TL");
    EXPECT_FALSE(rows[2].warn);
    EXPECT_EQ(rows[2].subtitle, "verilen 500 TL (2 fiş) · tahsil edilen 800 TL (3 fiş)");
    // The bars are scaled to the largest single side of a month, 800 TL, and not to given plus
    // collected, which would make this 600 of 1,300.
    EXPECT_EQ(rows[0].bar, 300.0 / 800);
    EXPECT_EQ(tabs[1].sorts[0].rows.at(0).value, "+0 TL");
}

TEST(TrendTabs, ProductClasses) {
    // No product sells: three empty classes with shares 0 and no bars; thresholds 70/90 in the note.
    PharmacySettings s;
    s.abcA = 70;
    s.abcB = 90;
    {
        const Trends t(PharmacyData{}, s);
        const QList<AnalysisTab> tabs = productClassTabs(t.analysis, t.trends);
        ASSERT_EQ(titles(tabs), QStringList({"ABC sınıfları"}));
        EXPECT_EQ(
            *tabs[0].note,
            "Ürünler dönem cirosuna göre dizilir: cironun ilk %70'ini getirenler A, %90'e kadar olanlar B, "
            "kalanı C. A sınıfı yok satılmamalı; C sınıfında stok tutmak para bağlar.");
        ASSERT_EQ(labels(tabs[0]), QStringList({"Özet", "A ürünleri", "B ürünleri", "C ürünleri"}));
        const QList<AnalysisRow>& summary = tabs[0].sorts[0].rows;
        ASSERT_EQ(titles(summary),
                  QStringList({"A sınıfı · 0 ürün", "B sınıfı · 0 ürün", "C sınıfı · 0 ürün"}));
        EXPECT_EQ(summary[0].subtitle, "ciro payı %0,0 · 0 kutu · stok değeri 0 TL (stoğun %0,0'i)");
        EXPECT_FALSE(summary[0].bar);
        for (int i = 1; i <= 3; ++i) EXPECT_TRUE(tabs[0].sorts[i].rows.isEmpty());
    }

    // Half a year: 30 boxes sold, 20 in stock last 4 months. Momentum over April–June against January–March.
    PharmacyData d = periodData(at(2024, 1, 1), at(2024, 6, 30));
    // Product 1 brings 300 of 400 TL. It starts at a share of 0 and so belongs to A, although it
    // ends at 75 %, past the threshold of 70; product 2 starts at 75 %, below 90, and is B.
    d.sales = {saleRow("1", 30, 300, 200, 100), saleRow("2", 5, 100, 50, 50)};
    d.stock = {stockRow("1", 20, 10), stockRow("2", 0, 10)};
    // Three times 20/3 gives each product 20 boxes in the earlier quarter. The later one has 30
    // for product 1 and 10 for product 2, so the changes are +50 % and −50 %, and both products
    // clear the minimum of 12 boxes.
    for (const char* m : {"2024-01", "2024-02", "2024-03"})
        d.facts[K::SalesMonthly] << factRow(m, "R", "1", 20.0 / 3) << factRow(m, "R", "2", 20.0 / 3);
    for (const char* m : {"2024-04", "2024-05", "2024-06"})
        d.facts[K::SalesMonthly] << factRow(m, "R", "1", 10) << factRow(m, "R", "2", 10.0 / 3);
    const Trends t(d, s);  // 300 of 400 TL reaches past 70 %: the second product is B
    const QList<AnalysisTab> tabs = productClassTabs(t.analysis, t.trends);
    ASSERT_GE(tabs.size(), 2);
    ASSERT_EQ(tabs[1].title, "Yükselen ve düşen");
    const QList<AnalysisRow>& a = tabs[0].sorts[1].rows;
    ASSERT_EQ(titles(a), QStringList({"ÜRÜN 1"}));
    EXPECT_TRUE(a[0].subtitle.endsWith("30 kutu · stok 20 (4,0 aylık)")) << a[0].subtitle.toStdString();
    const QList<AnalysisRow>& b = tabs[0].sorts[2].rows;
    ASSERT_EQ(b.size(), 1);
    // With no stock left the text ends at "stok 0", without the months it would last.
    EXPECT_TRUE(b[0].subtitle.endsWith("5 kutu · stok 0")) << b[0].subtitle.toStdString();

    EXPECT_EQ(*tabs[1].note,
              "Kutu satışı: Nisan 2024 \u2013 Haziran 2024 arası, ondan önceki üç ayla karşılaştırılır. İki "
              "dönemde "
              "toplam 12 kutudan az satan ürünler alınmaz.");
    const QList<AnalysisRow>& up = tabs[1].sorts[0].rows;
    ASSERT_EQ(titles(up), QStringList({"ÜRÜN 1"}));
    EXPECT_EQ(up[0].value, "+%50,0");
    EXPECT_EQ(up[0].subtitle, "önceki üç ay 20 kutu \u2192 son üç ay 30 kutu · stok 20");
    EXPECT_FALSE(up[0].warn);
    const QList<AnalysisRow>& down = tabs[1].sorts[1].rows;
    ASSERT_EQ(titles(down), QStringList({"ÜRÜN 2"}));
    EXPECT_EQ(down[0].value, "\u2212%50,0");
    EXPECT_TRUE(down[0].warn);
}

TEST(TrendTabs, NetProfitRows) {
    struct Expect {
        const char* title;
        const char* subtitle;
        const char* value;
        bool warn;
    };
    // An ASSERT that fails in here leaves the lambda alone, not the test, so the checks after the
    // call still run.
    const auto check = [](const NetProfit& p, const QList<Expect>& expected) {
        const QList<AnalysisTab> tabs = profitTabs(p);
        ASSERT_EQ(tabs.size(), 1);
        ASSERT_EQ(labels(tabs[0]), QStringList({"Hesap"}));
        const QList<AnalysisRow>& rows = tabs[0].sorts[0].rows;
        ASSERT_EQ(rows.size(), expected.size());
        for (qsizetype i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].title, expected[i].title);
            EXPECT_EQ(rows[i].subtitle, expected[i].subtitle) << expected[i].title;
            EXPECT_EQ(rows[i].value, expected[i].value) << expected[i].title;
            EXPECT_EQ(rows[i].warn, expected[i].warn) << expected[i].title;
        }
    };
    // Gross profit is 30,000 of 120,000, or 25 %, and the expenses leave −6,000, or −5 %. Monthly
    // expenses of 3,000 at that 25 % need 12,000 TL of sales to break even; the average month has
    // 10,000, which is 20 % too little.
    NetProfit p;
    p.netSales = 120000;
    p.grossProfit = 30000;
    p.expenses = 36000;
    p.months = 12;
    p.categories = {{"Kira", 24000}, {"Elektrik", 12000}};
    check(p, {{"Net satış", "", "120.000 TL", false},
              {"Brüt kâr", "kâr oranı %25,0", "30.000 TL", false},
              {"\u2212 Giderler", "ayda ortalama 3.000 TL", "36.000 TL", false},
              {"    Kira", "", "24.000 TL", false},
              {"    Elektrik", "", "12.000 TL", false},
              {"= Net kâr", "net kâr oranı %-5,0", "-6.000 TL", true},
              {"Aylık ortalama ciro", "", "10.000 TL", false},
              {"Başabaş aylık ciro", "giderleri karşılamak için gereken ciro", "12.000 TL", true},
              {"Güvenlik payı", "ciro başabaşın altında", "%-20,0", true}});
    const QList<AnalysisRow> rows = profitTabs(p)[0].sorts[0].rows;
    // Bars belong to the expense categories and are shares of the total expenses, here 24,000 of
    // 36,000. The other rows mix amounts and percentages and carry none.
    EXPECT_NEAR(*rows[3].bar, 24000.0 / 36000, 1e-9);
    for (int i : {0, 1, 2, 5, 6, 7, 8}) EXPECT_FALSE(rows[i].bar) << i;
    EXPECT_TRUE(profitTabs(p)[0].note->startsWith("Brüt kâr satış verisinden"));

    // A period without dates: no monthly figures.
    p.months = 0;
    p.categories.clear();
    const QList<AnalysisRow> undated = profitTabs(p)[0].sorts[0].rows;
    EXPECT_EQ(undated[2].subtitle, "ayda ortalama 0 TL");
    EXPECT_EQ(undated[4].title, "Aylık ortalama ciro");
    EXPECT_EQ(undated[4].value, "0 TL");

    // Without expenses: sales, gross profit and the receivable, under the note asking for expenses.
    p.expenses = 0;
    p.sgkReceivable = 0;
    check(p,
          {{"Net satış", "", "120.000 TL", false},
           {"Brüt kâr", "kâr oranı %25,0", "30.000 TL", false},
           {"SGK'dan bekleyen alacak", "SGK Alacaklarım'dan; kâra girmez, nakit için bilgi", "0 TL", false}});
    EXPECT_TRUE(profitTabs(p)[0].note->endsWith("Vazed Orivuzu \u2192 Masraf İşlemleri'ne girin."));
}
