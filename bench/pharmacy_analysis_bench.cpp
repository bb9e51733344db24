// Pharmacy analysis: the work before the analysis screen first shows, over a large synthetic
// pharmacy stored in a real encrypted box: 15,000 products with stock, the three sales reports of
// one year, 100,000 purchase lines, 36 months of monthly sales per product in both channels
// (about 400,000 rows), a year of daily and hourly rows, an inventory count, expiry, transfers,
// outgoing invoices and credit.
//
// Steps, each timed over seven runs (median, slowest and fastest printed):
//   load      - PharmacyDataRepository::load of the period;
//   analysis  - the PharmacyAnalysis of the loaded data;
//   findings  - a fresh PharmacyTrends and pharmacyFindings over it;
//   tiles     - the summary cards' figures and the section tiles' conditions.
// Goal: the four together at most 1 s. The peer is one plain pass over the same loaded rows
// summing their numbers: the least any analysis of them has to touch.
//
// Then each tab group, built as a tap on its tile builds it (goal: at most 500 ms each, the time
// of a tap), and one keystroke's filter over the largest sort of all groups (goal: at most
// 16 ms, one frame). The filter's peer is a plain case-insensitive search of the row titles.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

#include "accounts/user_access.h"
#include "core/box_store.h"
#include "pharmacy/analysis_table.h"
#include "pharmacy/pharmacy_analysis.h"
#include "pharmacy/pharmacy_analysis_tabs.h"
#include "pharmacy/pharmacy_data_repository.h"
#include "pharmacy/pharmacy_findings.h"
#include "pharmacy/pharmacy_profit.h"
#include "pharmacy/pharmacy_trend_tabs.h"
#include "utils/platform/local_zone.h"
#include "utils/turkish_text.h"

using namespace davo;

namespace {

constexpr int kRuns = 7;
constexpr int kProducts = 15'000;
constexpr int kPurchases = 100'000;
constexpr int kMonths = 36;
constexpr int kSoldPerMonth = 5'500;  // products with monthly rows in each month and channel

QString barcode(int i) {
    return QStringLiteral("27%1").arg(i, 11, 10, QLatin1Char('0'));
}

ParsedPharmacyFile ofKind(PharmacyDataKind kind) {
    ParsedPharmacyFile f;
    f.kind = kind;
    return f;
}

// Writes the synthetic pharmacy; the sales period is the year 2025.
void fill(PharmacyDataRepository& repo) {
    std::mt19937 rng(67);
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    const QDateTime start(QDate(2025, 1, 1), QTime(0, 0));
    const QDateTime end(QDate(2025, 12, 31), QTime(0, 0));

    ParsedPharmacyFile products = ofKind(PharmacyDataKind::Products);
    ParsedPharmacyFile stock = ofKind(PharmacyDataKind::Stock);
    for (int i = 0; i < kProducts; ++i) {
        ProductRow p;
        p.barcode = barcode(i);
        p.name = QStringLiteral("ÖRNEK ÜRÜN %1").arg(i);
        p.firm = QStringLiteral("ÖRNEK FİRMA %1").arg(i % 300);
        p.type = i % 5 == 0 ? QStringLiteral("DERMO") : QStringLiteral("İLAÇ");
        p.labelPrice = 20 + pick(200000) / 100.0;
        products.products << p;
        p.stock = double(pick(40) - 2);
        stock.products << p;
    }
    repo.save(products, "urunler.xlsx");
    repo.save(stock, "stok.xlsx");

    ParsedPharmacyFile all = ofKind(PharmacyDataKind::SalesAll);
    ParsedPharmacyFile rx = ofKind(PharmacyDataKind::SalesRx);
    ParsedPharmacyFile retail = ofKind(PharmacyDataKind::SalesRetail);
    for (int i = 0; i < kProducts; i += 2) {
        SaleRow s;
        s.barcode = barcode(i);
        s.name = QStringLiteral("ÖRNEK ÜRÜN %1").arg(i);
        s.units = 1 + pick(300);
        s.net = s.units * (20 + pick(50000) / 100.0);
        s.cost = s.net * 0.75;
        s.profit = s.net - s.cost;
        all.sales << s;
        SaleRow half = s;
        half.units /= 2;
        half.net /= 2;
        half.cost /= 2;
        half.profit /= 2;
        rx.sales << half;
        retail.sales << half;
    }
    repo.save(all, "satis.xlsx", start, end);
    repo.save(rx, "recete.xlsx", start, end);
    repo.save(retail, "perakende.xlsx", start, end);

    ParsedPharmacyFile purchases = ofKind(PharmacyDataKind::Purchases);
    for (int i = 0; i < kPurchases; ++i) {
        PurchaseRow r;
        const int product = pick(kProducts);
        r.depot = QStringLiteral("ÖRNEK DEPO %1").arg(i % 7);
        r.date = QDateTime(QDate(2024, 1, 2).addDays(i * 730 / kPurchases), QTime(0, 0));
        r.invoiceNo = QStringLiteral("ORN%1").arg(i / 8);
        r.barcode = barcode(product);
        r.name = QStringLiteral("ÖRNEK ÜRÜN %1").arg(product);
        r.units = 1 + pick(20);
        r.freeUnits = pick(10) == 0 ? 1 : 0;
        r.labelPrice = 20 + pick(200000) / 100.0;
        r.purchasePrice = r.labelPrice * 0.68;
        r.dueDate = r.date.addDays(60);
        purchases.purchases << r;
    }
    repo.save(purchases, "alim.xlsx");

    ParsedPharmacyFile monthly = ofKind(PharmacyDataKind::SalesMonthly);
    for (int m = 0; m < kMonths; ++m) {
        const QString month = QDate(2023, 1, 1).addMonths(m).toString(QStringLiteral("yyyy-MM"));
        for (const char* channel : {"R", "P"})
            for (int k = 0; k < kSoldPerMonth; ++k) {
                const double units = 1 + pick(30);
                monthly.facts << FactRow{month,
                                         QString::fromLatin1(channel),
                                         barcode((k * 7 + m) % kProducts),
                                         units,
                                         units * 40,
                                         units * 30,
                                         0};
            }
    }
    repo.save(monthly, "satis_aylik.csv");

    ParsedPharmacyFile daily = ofKind(PharmacyDataKind::SalesDaily);
    for (QDate d(2025, 1, 1); d <= QDate(2025, 12, 31); d = d.addDays(1))
        for (const char* channel : {"R", "P"})
            daily.facts << FactRow{d.toString(QStringLiteral("yyyy-MM-dd")),
                                   QString::fromLatin1(channel),
                                   QString(),
                                   double(50 + pick(100)),
                                   double(10000 + pick(20000)),
                                   4000,
                                   6000};
    repo.save(daily, "satis_gunluk.csv");

    ParsedPharmacyFile hourly = ofKind(PharmacyDataKind::SalesHourly);
    for (int day = 1; day <= 7; ++day)
        for (int hour = 8; hour <= 21; ++hour)
            for (const char* channel : {"R", "P"})
                hourly.facts << FactRow{"2025",
                                        QString::fromLatin1(channel),
                                        QStringLiteral("%1-%2").arg(day).arg(hour),
                                        double(pick(200)),
                                        double(pick(50000)),
                                        0,
                                        0};
    repo.save(hourly, "satis_saat.csv");

    ParsedPharmacyFile inventory = ofKind(PharmacyDataKind::Inventory);
    for (int i = 0; i < kProducts; i += 3)
        inventory.facts << FactRow{"2024-12-31",
                                   QStringLiteral("Yıl sonu sayımı"),
                                   barcode(i),
                                   double(1 + pick(30)),
                                   20 + pick(100000) / 100.0,
                                   0,
                                   0};
    repo.save(inventory, "envanter.csv");

    ParsedPharmacyFile expiry = ofKind(PharmacyDataKind::Expiry);
    for (int i = 0; i < 3000; ++i)
        expiry.facts << FactRow{QDate(2025, 6, 1).addMonths(pick(30)).toString(QStringLiteral("yyyy-MM")),
                                QString(),
                                barcode(pick(kProducts)),
                                double(1 + pick(5)),
                                0,
                                0,
                                0};
    repo.save(expiry, "miad.csv");

    ParsedPharmacyFile transfers = ofKind(PharmacyDataKind::Transfers);
    ParsedPharmacyFile out = ofKind(PharmacyDataKind::OutInvoices);
    for (int i = 0; i < 3000; ++i) {
        const QString month = QDate(2024, 1, 1).addMonths(pick(24)).toString(QStringLiteral("yyyy-MM"));
        transfers.facts << FactRow{month,
                                   pick(2) ? QStringLiteral("A") : QStringLiteral("V"),
                                   barcode(pick(kProducts)),
                                   double(1 + pick(4)),
                                   double(50 + pick(2000)),
                                   0,
                                   0};
        out.facts << FactRow{month,
                             QStringLiteral("ÖRNEK ECZANESİ %1").arg(i % 40),
                             barcode(pick(kProducts)),
                             double(1 + pick(4)),
                             double(50 + pick(2000)),
                             pick(10) == 0 ? 1.0 : 0.0,
                             0};
    }
    repo.save(transfers, "takas.csv");
    repo.save(out, "cikis_fatura.csv");

    ParsedPharmacyFile credit = ofKind(PharmacyDataKind::Credit);
    for (int m = 0; m < kMonths; ++m)
        credit.facts << FactRow{QDate(2023, 1, 1).addMonths(m).toString(QStringLiteral("yyyy-MM")),
                                QString(),
                                QString(),
                                double(pick(9000)),
                                double(pick(9000)),
                                double(pick(40)),
                                double(pick(40))};
    repo.save(credit, "veresiye.csv");
}

// What the body asks before it shows: the summary cards' figures and the tiles' conditions.
int tiles(const PharmacyAnalysis& a, const PharmacyTrends& t) {
    const double figures = a.netSales() + a.soldUnits() + a.grossProfit() + a.margin() + a.rxNet() +
                           a.rxProfit() + a.retailNet() + a.retailProfit() + a.purchaseTotal() +
                           a.purchaseUnits() + a.purchaseMfUnits() + a.stockValue() + a.stockLabelValue();
    const bool shown[] = {
        t.hasMonthly(),
        a.hasSales(),
        t.hasDaily() || t.hasCredit(),
        a.hasStock(),
        a.hasPurchases() || !a.data().depotMonths.isEmpty(),
        a.hasSales() && a.hasPurchases(),
        a.hasSales() && a.hasStock(),
        t.hasTransfers(),
        t.hasExpiry(),
        !t.reconciliation().isEmpty(),
        !a.negativeStock().isEmpty() || !a.lossMakers().isEmpty() || !a.zeroCostSales().isEmpty()};
    return int(std::count(std::begin(shown), std::end(shown), true)) + (figures > 0 ? 0 : 100);
}

double plainPass(const PharmacyData& d) {
    double sum = 0;
    for (const ProductRow& r : d.stock) sum += r.stock.value_or(0) * r.labelPrice;
    for (const auto* list : {&d.sales, &d.salesRx, &d.salesRetail})
        for (const SaleRow& r : *list) sum += r.net + r.cost + r.units;
    for (const PurchaseRow& r : d.purchases) sum += (r.units + r.freeUnits) * r.purchasePrice;
    for (const QList<FactRow>& rows : d.facts)
        for (const FactRow& f : rows) sum += f.num1 + f.num2;
    return sum;
}

struct Figures {
    double median, slowest, fastest;
};

Figures spreadOf(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v.back(), v.front()};
}

double msSince(const QElapsedTimer& t) {
    return double(t.nsecsElapsed()) / 1e6;
}

void print(const char* what, const Figures& f) {
    std::printf("%-34s median %8.1f ms  (slowest %8.1f, fastest %8.1f)\n", what, f.median, f.slowest,
                f.fastest);
}

// Every tab group over the loaded analysis, timed one by one.
void benchTabGroups(const PharmacyAnalysis& analysis, const QDateTime& now) {
    const PharmacyTrends trends(analysis);
    QList<PharmacyExpense> expenses;
    for (int m = 1; m <= 12; ++m)
        expenses << PharmacyExpense{40000, QStringLiteral("Kira"), QDateTime(QDate(2025, m, 5), QTime(9, 0))};
    const NetProfit profit = computeNetProfit(analysis, expenses, 125000.0);
    const std::pair<const char*, std::function<QList<AnalysisTab>()>> groups[] = {
        {"Stok", [&] { return stockTabs(analysis); }},
        {"Satışlar", [&] { return salesTabs(analysis); }},
        {"Alımlar", [&] { return purchaseTabs(analysis); }},
        {"Depolar ve vade", [&] { return depotTabs(analysis, now); }},
        {"Alım–satım dengesi", [&] { return balanceTabs(analysis); }},
        {"Hareketsiz ve fazla stok", [&] { return idleTabs(analysis); }},
        {"Kayıt sorunları", [&] { return issueTabs(analysis); }},
        {"Yıllar ve aylar", [&] { return salesTrendTabs(analysis, trends); }},
        {"Net kâr ve başabaş", [&] { return profitTabs(profit); }},
        {"Ürün eğilimi ve sınıflama", [&] { return productClassTabs(analysis, trends); }},
        {"Nakit, kart ve veresiye", [&] { return cashTabs(trends) + creditTabs(trends); }},
        {"Takas ve çıkış faturaları", [&] { return transferTabs(analysis, trends); }},
        {"Miad", [&] { return expiryTabs(analysis, trends, now); }},
        {"Stok mutabakatı", [&] { return reconciliationTabs(trends); }},
    };
    std::printf("\ntab groups (goal: each at most 500 ms)\n");
    double slowestMedian = 0;
    QList<AnalysisRow> largest;
    for (const auto& [name, build] : groups) {
        std::vector<double> times;
        qsizetype rows = 0;
        for (int run = 0; run < kRuns; ++run) {
            QElapsedTimer t;
            t.start();
            const QList<AnalysisTab> tabs = build();
            times.push_back(msSince(t));
            rows = 0;
            for (const AnalysisTab& tab : tabs)
                for (const AnalysisSort& sort : tab.sorts) {
                    rows += sort.rows.size();
                    if (sort.rows.size() > largest.size()) largest = sort.rows;
                }
        }
        const Figures f = spreadOf(times);
        slowestMedian = std::max(slowestMedian, f.median);
        const QByteArray label =
            QStringLiteral("  %1 (%2 rows)").arg(QString::fromUtf8(name)).arg(rows).toUtf8();
        print(label.constData(), f);
    }
    std::printf("goal: every group at most 500 ms: %s\n", slowestMedian <= 500 ? "met" : "MISSED");
    std::printf("largest tab group: median %.1f ms (goal: at most 300 ms): %s\n", slowestMedian,
                slowestMedian <= 300 ? "met" : "MISSED");

    // One keystroke over the largest sort: the folded texts exist from the first search on.
    QElapsedTimer t;
    t.start();
    const QList<QString> folded = foldedRowTexts(largest);
    const double foldMs = msSince(t);
    std::vector<double> filters, peers;
    qsizetype matched = 0;
    const QString query = foldSearch(QStringLiteral("örnek ürün 12"));
    for (int run = 0; run < kRuns; ++run) {
        t.restart();
        matched = matchingRows(folded, query).size();
        filters.push_back(msSince(t));
        t.restart();
        qsizetype plain = 0;
        for (const AnalysisRow& r : largest)
            if (r.title.contains(QStringLiteral("ÖRNEK ÜRÜN 12"), Qt::CaseInsensitive)) ++plain;
        peers.push_back(msSince(t));
        volatile qsizetype sink = plain;
        (void)sink;
    }
    std::printf("\nfilter over the largest sort (%lld rows, %lld match; folding them once took %.1f ms)\n",
                qint64(largest.size()), qint64(matched), foldMs);
    const Figures filter = spreadOf(filters);
    print("  one keystroke", filter);
    print("  peer: case-insensitive title search", spreadOf(peers));
    std::printf("goal: one keystroke at most 16 ms: %s\n", filter.median <= 16 ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
    pinLocalTimeZone();
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    BoxStore::init(dir.path());
    BoxOpenOptions options;
    options.encryptionKey = BoxStore::generateSecureKey();
    BoxStore::openBox(PharmacyDataRepository::kBox, options);
    BoxStore::openBox("be_access").put(UserAccess::featureKey(AppFeature::personal), true);
    PharmacyDataRepository repo;
    fill(repo);
    const QDateTime now(QDate(2026, 1, 20), QTime(10, 0));

    std::vector<double> loads, analyses, findings, tileTimes, totals, peers;
    int checksum = 0;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer t;
        t.start();
        const PharmacyData data = repo.load();
        loads.push_back(msSince(t));
        t.restart();
        const PharmacyAnalysis analysis(data, repo.settings());
        analyses.push_back(msSince(t));
        t.restart();
        const PharmacyTrends trends(analysis);
        const QStringList texts = pharmacyFindings(analysis, trends, now);
        findings.push_back(msSince(t));
        t.restart();
        checksum += tiles(analysis, trends);
        tileTimes.push_back(msSince(t));
        totals.push_back(loads.back() + analyses.back() + findings.back() + tileTimes.back());
        t.restart();
        volatile double sink = plainPass(data);
        (void)sink;
        peers.push_back(msSince(t));
        if (run == 0) {
            std::printf(
                "rows: %lld purchases, %lld monthly facts, %lld products; %lld findings, %lld stats\n",
                qint64(data.purchases.size()), qint64(data.fact(PharmacyDataKind::SalesMonthly).size()),
                qint64(data.products.size()), qint64(texts.size()), qint64(analysis.products().size()));
        }
    }
    print("load", spreadOf(loads));
    print("analysis", spreadOf(analyses));
    print("trends + findings", spreadOf(findings));
    print("cards + tile conditions", spreadOf(tileTimes));
    const Figures total = spreadOf(totals);
    print("all four", total);
    print("  peer: one plain pass over the rows", spreadOf(peers));
    std::printf("goal: all four at most 1000 ms: %s (tiles shown %d)\n",
                total.median <= 1000 ? "met" : "MISSED", checksum / kRuns);
    {
        const PharmacyData data = repo.load();
        const PharmacyAnalysis analysis(data, repo.settings());
        benchTabGroups(analysis, now);
    }
    BoxStore::closeAll();
    return 0;
}
