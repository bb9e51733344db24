/*
 * Checks the management report in two forms: as prepared table texts, and as text extracted from
 * the finished PDF pages. Report keeps an analysis and its trends together and offers both forms,
 * with the net profit computed beforehand from expenses and an optional SGK amount. The sample
 * data uses round sums, so the expected strings can be worked out by hand. Further cases cover
 * sections that vanish without data, the cut of long product names, page numbering and failures
 * over fonts.
 */
#include "pharmacy/pharmacy_report_pdf.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>

#include "analysis_rows.h"
#include "support/run_task.h"
#include "utils/pdf_text.h"
#include "utils/platform/asset_bundle.h"

using namespace davo;
using namespace davo::test;
using davo::testing::runTask;

namespace {

using K = PharmacyDataKind;

const QDateTime kNow = at(2025, 1, 10, 9, 0);

QString monthKeyOf(int year, int month) {
    return QString::asprintf("%04d-%02d", year, month);
}

// Twelve months of monthly sales (prescription and counter) for each year.
QList<FactRow> monthlySales(int firstYear, int lastYear, double perMonth = 100) {
    QList<FactRow> rows;
    for (int y = firstYear; y <= lastYear; ++y)
        for (int m = 1; m <= 12; ++m) {
            // With 100 a month, a year gives 12 × (100 + 50) = 1.800 TL of sales and 12 × (30 +
            // 20) = 600 TL of gross profit. Counter units rise by one a month with each year, so
            // starting from 2023, 2024 has 192 units against 180, which is +%6,7.
            rows << factRow(monthKeyOf(y, m), "R", "1", 10, perMonth, perMonth * 0.7);
            rows << factRow(monthKeyOf(y, m), "P", "1", 5 + (y - firstYear), perMonth / 2, perMonth * 0.3);
        }
    return rows;
}

struct Report {
    // `analysis` has to be declared before `trends`: members are initialised in declaration order,
    // and the trends are built from the analysis.
    PharmacyAnalysis analysis;
    PharmacyTrends trends;
    explicit Report(const PharmacyData& d) : analysis(d, PharmacySettings{}), trends(analysis) {}

    NetProfit profit(const QList<PharmacyExpense>& expenses = {},
                     std::optional<double> sgk = std::nullopt) const {
        return computeNetProfit(analysis, expenses, sgk);
    }
    PharmacyReportData data(const NetProfit& p) const {
        return preparePharmacyReport(analysis, trends, p, kNow);
    }
    PharmacyReportData data() const { return data(profit()); }
    QStringList pages(const NetProfit& p) const {
        // buildPharmacyReportPdf() yields a task, which is run to its end here; an exception from
        // it comes out of pages().
        return extractPdfPages(runTask(buildPharmacyReportPdf(analysis, trends, p, kNow)));
    }
};

QStringList column(const QList<QStringList>& rows, int c) {
    QStringList out;
    // value() gives an empty string for a row that is too short, where indexing would run out of
    // range.
    for (const QStringList& r : rows) out << r.value(c);
    return out;
}

// A whole period: channels, purchases, stock, two years of monthly sales and counter takings.
PharmacyData fullPeriod() {
    PharmacyData d = periodData(at(2024, 1, 1), at(2024, 12, 31));
    d.sales = {saleRow("201", 10, 1000, 600, 400), saleRow("202", 4, 200, 150, 50)};
    d.salesRx = {saleRow("201", 6, 700, 420, 280)};
    d.salesRetail = {saleRow("201", 4, 300, 180, 120), saleRow("202", 4, 0, 0, 0)};
    d.purchases = {purchaseRow("201", at(2024, 3, 5), 20, 60)};
    d.stock = {stockRow("201", 12, 110), stockRow("202", 3, 55)};
    d.facts[K::SalesMonthly] = monthlySales(2023, 2024);
    // Of the 900 TL taken at the counter 500 is cash and 300 card, so the card share is 300 / 800
    // = %37,5 and 100 TL is left over. The 2023 row has neither, which would make that division 0
    // / 0.
    d.facts[K::SalesDaily] = {factRow("2024-12-31", "P", QString(), 30, 900, 500, 300),
                              factRow("2023-06-15", "P", QString(), 10, 200, 0, 0)};
    return d;
}

}  // namespace

TEST(PharmacyReport, TextsOfAWholePeriod) {
    const Report r(fullPeriod());
    // Only the expense dated inside the period counts: 1.200 TL over twelve months is 100 a month,
    // and a gross profit of 450 less 1.200 is -750, or %-62,5 of the 1.200 TL sold. The 999 TL of
    // 2023 is ignored.
    const NetProfit profit =
        r.profit({{1200, "Kira", at(2024, 2, 1)}, {999, "Eski", at(2023, 2, 1)}}, 4321.4);
    const PharmacyReportData data = r.data(profit);

    EXPECT_EQ(data.period, "01.01.2024 \u2013 31.12.2024");
    EXPECT_EQ(column(data.summary, 0),
              QStringList({"Net satış", "   reçeteli", "   perakende", "Brüt kâr", "Giderler",
                           "Net kâr (vergi öncesi)", "Başabaş aylık ciro", "Alım", "Stok değeri",
                           "SGK'dan bekleyen alacak"}));
    EXPECT_EQ(data.summary[0], QStringList({"Net satış", "1.200 TL", "14 kutu"}));
    EXPECT_EQ(data.summary[2], QStringList({"   perakende", "300 TL", "kâr oranı %40,0"}));
    EXPECT_EQ(data.summary[4], QStringList({"Giderler", "1.200 TL", "ayda 100 TL"}));
    EXPECT_EQ(data.summary[5], QStringList({"Net kâr (vergi öncesi)", "-750 TL", "net kâr oranı %-62,5"}));
    EXPECT_EQ(data.summary[6][2], "aylık ciro 100 TL");
    EXPECT_EQ(data.summary[9], QStringList({"SGK'dan bekleyen alacak", "4.321 TL", ""}));

    // The daily rows end on 31 December: the span is the whole year.
    EXPECT_EQ(data.yearTitle, "Yıl karşılaştırma (aynı aralık, Ocak\u2013Aralık)");
    ASSERT_EQ(data.years.size(), 2);
    // Sales are the same in both years, hence +%0,0; 2023 has no year before it to compare with,
    // so its label and units end in bare spaces.
    EXPECT_EQ(data.years[0][0], "2024  +%0,0");
    EXPECT_EQ(data.years[0][4], "192  +%6,7");
    EXPECT_EQ(data.years[0][5], "30");
    EXPECT_EQ(data.years[1],
              QStringList({"2023  ", "1.800 TL", "1.200 TL", "600 TL", "180  ", "10", "600 TL"}));

    ASSERT_EQ(data.cash.size(), 2);
    EXPECT_EQ(data.cash[0], QStringList({"2024", "900 TL", "500 TL", "300 TL", "%37,5", "100 TL"}));
    EXPECT_EQ(data.cash[1][4], "%0,0");  // neither cash nor card

    EXPECT_EQ(column(data.top, 0), QStringList({"ÜRÜN 201", "ÜRÜN 202"}));
    EXPECT_EQ(data.top[0], QStringList({"ÜRÜN 201", "1.000 TL", "10", "400 TL", "12"}));
    EXPECT_EQ(data.footer, "DAVO · 10.01.2025");

    const QStringList pages = r.pages(profit);
    ASSERT_EQ(pages.size(), 1);
    const QString& p = pages[0];
    for (const char* text :
         {"Eczane Yönetim Raporu", "Dönem: 01.01.2024 \u2013 31.12.2024", "Özet", "Tutar", "Not",
          "Net kâr (vergi öncesi)", "Yıl karşılaştırma (aynı aralık, Ocak\u2013Aralık)", "Reçeteli",
          "Perakende tahsilat", "Kart payı", "%37,5", "En çok satan 10 ürün (ciroya göre)", "ÜRÜN 201",
          "SGK'dan bekleyen alacak", "DAVO · 10.01.2025 · sayfa 1/1"})
        EXPECT_TRUE(p.contains(QString::fromUtf8(text))) << text << "\n" << p.toStdString();
    EXPECT_LT(p.indexOf("Özet"), p.indexOf("Yıl karşılaştırma"));
    EXPECT_LT(p.indexOf("Yıl karşılaştırma"), p.indexOf("Perakende tahsilat"));
    EXPECT_LT(p.indexOf("Perakende tahsilat"), p.indexOf("En çok satan"));
}

TEST(PharmacyReport, OnlyWhatTheDataHolds) {
    // Stock alone, no period: the summary is the stock value, nothing else has a section.
    PharmacyData stockOnly;
    stockOnly.stock = {stockRow("201", 2, 10)};
    const Report stock(stockOnly);
    const PharmacyReportData data = stock.data();
    EXPECT_EQ(data.period, "");
    EXPECT_EQ(data.summary, QList<QStringList>({{"Stok değeri", "20 TL", "etiket fiyatıyla 20 TL"}}));
    EXPECT_TRUE(data.years.isEmpty());
    EXPECT_TRUE(data.cash.isEmpty());
    EXPECT_TRUE(data.top.isEmpty());
    const QStringList pages = stock.pages(stock.profit());
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QRegularExpression("Dönem:\\s*\\n"))) << pages[0].toStdString();
    for (const char* absent :
         {"Net satış", "Brüt kâr", "Yıl karşılaştırma", "Perakende tahsilat", "En çok satan"})
        EXPECT_FALSE(pages[0].contains(QString::fromUtf8(absent))) << absent;

    // Sales at a loss with expenses: the expense rows, but no break-even without a positive margin.
    PharmacyData loss = periodData(at(2024, 1, 1), at(2024, 6, 30));
    // Sold at 100 with a cost of 120, the margin is negative, and no amount of sales would cover
    // the expense.
    loss.sales = {saleRow("201", 1, 100, 120, -20)};
    loss.facts[K::SalesMonthly] = monthlySales(2024, 2024);
    // Its amounts are 0, but its date still sets where the compared span ends, hence
    // "Ocak–Haziran" below.
    loss.facts[K::SalesDaily] = {factRow("2024-06-30", "P", QString(), 1, 0, 0, 0)};
    const Report lossy(loss);
    const PharmacyReportData withExpenses = lossy.data(lossy.profit({{50, "", at(2024, 2, 1)}}));
    EXPECT_EQ(column(withExpenses.summary, 0),
              QStringList({"Net satış", "Brüt kâr", "Giderler", "Net kâr (vergi öncesi)"}));
    // One year of monthly data is not compared; its counter takings still are listed.
    EXPECT_TRUE(withExpenses.years.isEmpty());
    EXPECT_EQ(withExpenses.cash, QList<QStringList>({{"2024", "0 TL", "0 TL", "0 TL", "%0,0", "0 TL"}}));
    EXPECT_EQ(withExpenses.yearTitle, "Yıl karşılaştırma (aynı aralık, Ocak\u2013Haziran)");

    // No expenses: neither expense rows nor break-even, even with a good margin.
    const Report good(fullPeriod());
    const QStringList labels = column(good.data().summary, 0);
    for (const char* absent :
         {"Giderler", "Net kâr (vergi öncesi)", "Başabaş aylık ciro", "SGK'dan bekleyen alacak"})
        EXPECT_FALSE(labels.contains(QString::fromUtf8(absent))) << absent;
}

TEST(PharmacyReport, TopProductsAreTheTenLargestWithLongNamesCut) {
    PharmacyData d = periodData(at(2024, 1, 1), at(2024, 12, 31));
    const QString fiftyTwo = QString(52, QChar(u'Ş'));
    for (int i = 0; i < 12; ++i) {
        // Revenue grows with the index from 10 to 120, so products 311 down to 302 make the list
        // and 300 and 301 fall out.
        SaleRow s = saleRow(QString::number(300 + i), 1, 10 * (i + 1), 5, 5 * i);
        // 52 characters are still shown whole; with 53 the first 52 are kept and an ellipsis is
        // added.
        if (i == 11) s.name = fiftyTwo;
        if (i == 10) s.name = fiftyTwo + QStringLiteral("X");
        if (i == 9) s.name.clear();
        d.sales << s;
    }
    const Report r(d);
    const PharmacyReportData data = r.data();
    ASSERT_EQ(data.top.size(), 10);
    EXPECT_EQ(data.top[0][0], fiftyTwo);
    EXPECT_EQ(data.top[1][0], fiftyTwo + QChar(0x2026));
    EXPECT_EQ(data.top[2][0], "309");  // no name: its barcode
    EXPECT_EQ(data.top[9][0], "ÜRÜN 302");
    const QString page = r.pages(r.profit()).join('\n');
    EXPECT_TRUE(page.contains(QChar(0x2026))) << page.toStdString();
}

TEST(PharmacyReport, EveryPageOfALongReportIsNumbered) {
    PharmacyData d = periodData(at(2024, 1, 1), at(2024, 12, 31));
    d.sales = {saleRow("201", 1, 100, 50, 50)};
    // 1950 to 2024 gives 75 rows in each of the two yearly tables, enough to spread the report
    // over three pages or more.
    d.facts[K::SalesMonthly] = monthlySales(1950, 2024, 10);
    QList<FactRow> daily;
    for (int y = 1950; y <= 2024; ++y)
        daily << factRow(QString::asprintf("%04d-12-31", y), "P", QString(), 1, 10, 6, 4);
    d.facts[K::SalesDaily] = daily;
    const Report r(d);
    const QStringList pages = r.pages(r.profit());
    ASSERT_GE(pages.size(), 3);
    // The total in each footer depends on the layout of the whole report, so it is checked against
    // the number of pages actually extracted.
    for (int i = 0; i < pages.size(); ++i)
        EXPECT_TRUE(
            pages[i].contains(QStringLiteral("DAVO · 10.01.2025 · sayfa %1/%2").arg(i + 1).arg(pages.size())))
            << i << "\n"
            << pages[i].toStdString();
    // The header row comes again where a table runs on.
    EXPECT_TRUE(pages[1].contains("Brüt kâr") || pages[1].contains("Kart payı")) << pages[1].toStdString();
}

TEST(PharmacyReport, AMissingFontFailsTheReport) {
    const Report r(fullPeriod());
    QTemporaryDir empty;
    // The root is set through a static call and outlives this test unless it is reset.
    // EXPECT_THROW, unlike ASSERT_THROW, carries on after a failure, so the reset below is reached
    // either way.
    AssetBundle::setRoot(empty.path());
    EXPECT_THROW(r.pages(r.profit()), std::exception);
    AssetBundle::setRoot(QString());
    // Font bytes that are no font fail the render itself.
    PharmacyReportData broken = r.data();
    // Swapping the fonts in data that was prepared normally shows that the error comes from
    // rendering and not from preparing.
    broken.fonts = {QByteArray("no font"), QByteArray("no font"), QByteArray("no font")};
    EXPECT_THROW(renderPharmacyReportPdf(broken), std::exception);
}
