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
//
// First taps ("first-tap" runs them alone): the build the user waits for is the first one of a
// visit, so each tab group is tapped once in processes of their own that open the box, build
// the screen's body and then tap; the median of five such processes per group, and the slowest
// group's (goal: at most 300 ms).
//
// Scale ("scale" runs it alone): ten copies of the pharmacy (150,000 products, 1,000,000
// purchase lines, about 4,000,000 monthly rows) against one, every step and every tab group's
// first build timed on both; the totals of the ten must be ten times the one's. Goal: no step
// more than 15 times slower.
#include <sys/resource.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <random>
#include <system_error>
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
#include "support/bench_pharmacy.h"
#include "utils/platform/allocator.h"
#include "utils/platform/local_zone.h"
#include "utils/turkish_text.h"

using namespace davo;
using davo::bench::fill;

namespace {

constexpr int kRuns = 7;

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

using TabGroup = std::pair<const char*, std::function<QList<AnalysisTab>()>>;

NetProfit benchProfit(const PharmacyAnalysis& analysis) {
    QList<PharmacyExpense> expenses;
    for (int m = 1; m <= 12; ++m)
        expenses << PharmacyExpense{40000, QStringLiteral("Kira"), QDateTime(QDate(2025, m, 5), QTime(9, 0))};
    return computeNetProfit(analysis, expenses, 125000.0);
}

// The tab groups of the screen's tiles, each built as a tap on its tile builds it.
std::vector<TabGroup> tabGroups(const PharmacyAnalysis& analysis, const PharmacyTrends& trends,
                                const QDateTime& now) {
    return {
        {"Stok", [&] { return stockTabs(analysis); }},
        {"Satışlar", [&] { return salesTabs(analysis); }},
        {"Alımlar", [&] { return purchaseTabs(analysis); }},
        {"Depolar ve vade", [&] { return depotTabs(analysis, now); }},
        {"Alım–satım dengesi", [&] { return balanceTabs(analysis); }},
        {"Hareketsiz ve fazla stok", [&] { return idleTabs(analysis); }},
        {"Kayıt sorunları", [&] { return issueTabs(analysis); }},
        {"Yıllar ve aylar", [&] { return salesTrendTabs(analysis, trends); }},
        {"Net kâr ve başabaş", [&] { return profitTabs(benchProfit(analysis)); }},
        {"Ürün eğilimi ve sınıflama", [&] { return productClassTabs(analysis, trends); }},
        {"Nakit, kart ve veresiye", [&] { return cashTabs(trends) + creditTabs(trends); }},
        {"Takas ve çıkış faturaları", [&] { return transferTabs(analysis, trends); }},
        {"Miad", [&] { return expiryTabs(analysis, trends, now); }},
        {"Stok mutabakatı", [&] { return reconciliationTabs(trends); }},
    };
}

// Every tab group over the loaded analysis, timed one by one.
void benchTabGroups(const PharmacyAnalysis& analysis, const QDateTime& now) {
    const PharmacyTrends trends(analysis);
    const std::vector<TabGroup> groups = tabGroups(analysis, trends, now);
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

// The screen's own work before its tiles can be tapped: the period, the analysis, fresh trends,
// the findings and the tiles.
struct OpenScreen {
    PharmacyAnalysis analysis;
    PharmacyTrends trends;
    int shown = 0;

    OpenScreen(const PharmacyDataRepository& repo, const QDateTime& now)
        : analysis(repo.load(), repo.settings()), trends(analysis) {
        shown = int(pharmacyFindings(analysis, trends, now).size()) + tiles(analysis, trends);
    }
};

const QDateTime kNow(QDate(2026, 1, 20), QTime(10, 0));
constexpr int kFirstTapRuns = 5;
const char* const kKeyVariable = "DAVO_BENCH_BOX_KEY";

void openBoxes(const QString& home, const QByteArray& key) {
    BoxStore::init(home);
    BoxOpenOptions options;
    options.encryptionKey = key;
    BoxStore::openBox(PharmacyDataRepository::kBox, options);
    BoxStore::openBox("be_access").put(UserAccess::featureKey(AppFeature::personal), true);
}

// In a fresh process: the screen opens, then one tile is tapped; prints the tap's milliseconds.
int firstTapChild(const QString& home, int group) {
    openBoxes(home, QByteArray::fromHex(qgetenv(kKeyVariable)));
    const PharmacyDataRepository repo;
    const OpenScreen screen(repo, kNow);
    const std::vector<TabGroup> groups = tabGroups(screen.analysis, screen.trends, kNow);
    if (group < 0 || group >= int(groups.size())) return 2;
    QElapsedTimer t;
    t.start();
    const QList<AnalysisTab> tabs = groups[size_t(group)].second();
    const double ms = msSince(t);
    std::printf("%.3f %lld\n", ms, qint64(tabs.size()));
    BoxStore::closeAll();
    return 0;
}

// The first tap of every tab group, each in processes of its own (the box written here, read
// there), as the user meets it: once per visit, with nothing of it computed before.
void firstTaps(const QString& home, const QByteArray& key, const std::vector<TabGroup>& groups, int only) {
    std::printf("\nfirst tap of each tab group, a fresh process each (median of %d; goal: at most 300 ms)\n",
                kFirstTapRuns);
    BoxStore::closeAll();  // the children open the box themselves
    double slowest = 0;
    QString slowestName;
    bool allRan = true;
    for (size_t g = 0; g < groups.size(); ++g) {
        if (only >= 0 && int(g) != only) continue;
        std::vector<double> times;
        for (int run = 0; run < kFirstTapRuns; ++run) {
            QProcess child;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QString::fromLatin1(kKeyVariable), QString::fromLatin1(key.toHex()));
            child.setProcessEnvironment(env);
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("first-tap-child"), home, QString::number(g)});
            const bool done = child.waitForFinished(600000);
            const QList<QByteArray> reply = child.readAllStandardOutput().trimmed().split(' ');
            if (!done || child.exitCode() != 0 || reply.size() != 2 || reply[1].toInt() <= 0) {
                allRan = false;
                continue;
            }
            times.push_back(reply[0].toDouble());
        }
        if (times.empty()) continue;
        const Figures f = spreadOf(times);
        const QByteArray label = QStringLiteral("  %1").arg(QString::fromUtf8(groups[g].first)).toUtf8();
        print(label.constData(), f);
        if (f.median > slowest) {
            slowest = f.median;
            slowestName = QString::fromUtf8(groups[g].first);
        }
    }
    if (!allRan) std::printf("  !! some first taps did not run or built no tabs\n");
    std::printf("  slowest: %s\n", qPrintable(slowestName));
    std::printf("first tap, slowest tab group: %.0f ms\n", slowest);
    openBoxes(home, key);
}

// The figures of one pharmacy that n copies of it multiply by n.
struct Totals {
    double products = 0, netSales = 0, soldUnits = 0, purchaseTotal = 0, stockValue = 0, monthlySales = 0;

    bool timesOf(const Totals& one, double n) const {
        auto near = [n](double big, double small) {
            return std::abs(big - n * small) <= 1e-9 * std::abs(n * small);
        };
        return near(products, one.products) && near(netSales, one.netSales) &&
               near(soldUnits, one.soldUnits) && near(purchaseTotal, one.purchaseTotal) &&
               near(stockValue, one.stockValue) && near(monthlySales, one.monthlySales);
    }
};

// Every step of a visit, timed over `runs` visits: the four steps before the screen shows and
// the first build of each tab group on that visit's fresh trends. Besides the wall time each step
// keeps the CPU time of the whole process (its worker threads included), which a machine busy
// with other work disturbs far less.
struct StepTimes {
    struct Step {
        QString name;
        std::vector<double> wall, cpu;
    };
    std::vector<Step> steps;
    Totals totals;
};

double processCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Wall and CPU clock of one step.
struct StepClock {
    QElapsedTimer wall;
    double cpuStart = 0;
    void restart() {
        cpuStart = processCpuMs();
        wall.start();
    }
};

StepTimes timeSteps(const PharmacyDataRepository& repo, int runs) {
    StepTimes out;
    StepClock t;
    auto add = [&](size_t i, const QString& name) {
        const double wall = msSince(t.wall);
        const double cpu = processCpuMs() - t.cpuStart;
        if (out.steps.size() <= i) out.steps.push_back({name, {}, {}});
        out.steps[i].wall.push_back(wall);
        out.steps[i].cpu.push_back(cpu);
    };
    for (int run = 0; run < runs; ++run) {
        t.restart();
        const PharmacyData data = repo.load();
        add(0, QStringLiteral("load"));
        t.restart();
        const PharmacyAnalysis analysis(data, repo.settings());
        add(1, QStringLiteral("analysis"));
        t.restart();
        const PharmacyTrends trends(analysis);
        const QStringList texts = pharmacyFindings(analysis, trends, kNow);
        add(2, QStringLiteral("trends + findings"));
        t.restart();
        volatile int shown = tiles(analysis, trends);
        (void)shown;
        add(3, QStringLiteral("cards + tile conditions"));
        size_t i = 4;
        for (const TabGroup& g : tabGroups(analysis, trends, kNow)) {
            t.restart();
            const QList<AnalysisTab> tabs = g.second();
            add(i++, QString::fromUtf8(g.first));
        }
        if (run == 0) {
            Totals& tt = out.totals;
            tt.products = double(analysis.products().size());
            tt.netSales = analysis.netSales();
            tt.soldUnits = analysis.soldUnits();
            tt.purchaseTotal = analysis.purchaseTotal();
            tt.stockValue = analysis.stockValue();
            for (const Bucket& b : trends.months()) tt.monthlySales += b.rx + b.retail;
        }
    }
    return out;
}

// The analysis of ten pharmacies' worth of products against one, step by step.
void scaleRun() {
    constexpr int kCopies = 10;
    const PharmacyDataRepository repo;
    const StepTimes one = timeSteps(repo, kRuns);
    BoxStore::closeAll();

    QTemporaryDir tenHome;
    openBoxes(tenHome.path(), BoxStore::generateSecureKey());
    {
        PharmacyDataRepository writer;
        fill(writer, kCopies);
    }
    const StepTimes ten = timeSteps(repo, kRuns);
    const bool same = ten.totals.timesOf(one.totals, kCopies);
    std::printf("\n%d copies of the pharmacy against one (%.0f and %.0f products; totals %s)\n", kCopies,
                ten.totals.products, one.totals.products, same ? "ten times one's" : "NOT PROPORTIONAL");
    double worst = 0;
    QString worstStep;
    for (size_t i = 0; i < one.steps.size() && i < ten.steps.size(); ++i) {
        const Figures a = spreadOf(one.steps[i].wall), b = spreadOf(ten.steps[i].wall);
        const Figures ca = spreadOf(one.steps[i].cpu), cb = spreadOf(ten.steps[i].cpu);
        const double ratio = b.median / std::max(a.median, 0.001);
        std::printf(
            "  %-28s 1x %8.1f ms (%.1f-%.1f)  10x %9.1f ms (%.1f-%.1f)  %6.2fx"
            "   cpu 1x %8.1f ms  10x %9.1f ms  %6.2fx\n",
            qPrintable(one.steps[i].name), a.median, a.fastest, a.slowest, b.median, b.fastest, b.slowest,
            ratio, ca.median, cb.median, cb.median / std::max(ca.median, 0.001));
        // Steps of a few milliseconds at 1x are ruled by the clock's noise, not by their growth.
        if (a.median >= 5 && ratio > worst) {
            worst = ratio;
            worstStep = one.steps[i].name;
        }
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("  peak memory of the process: %.0f MB\n", double(usage.ru_maxrss) / 1024);
    std::printf("analysis time 10x / 1x pharmacy: worst step %.2fx (%s)\n", worst, qPrintable(worstStep));
}

int main(int argc, char** argv) {
    setUpAllocator();  // as the program does, so the times are the user's
    pinLocalTimeZone();
    QCoreApplication app(argc, argv);
    // No argument: the steps, the tab groups and the first taps; "first-tap" the first taps
    // alone, "scale" the ten-fold pharmacy against the one.
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode == QLatin1String("first-tap-child") && argc > 3)
        return firstTapChild(QString::fromLocal8Bit(argv[2]), QString::fromLatin1(argv[3]).toInt());
    QTemporaryDir dir;
    const QByteArray key = BoxStore::generateSecureKey();
    openBoxes(dir.path(), key);
    PharmacyDataRepository repo;
    fill(repo);
    const QDateTime now = kNow;

    if (mode == QLatin1String("scale")) {
        // The ten-fold pharmacy may fill the address space: a thread that cannot start then ends
        // the run with a line saying so.
        try {
            scaleRun();
        } catch (const std::system_error& e) {
            std::printf("pharmacy_analysis_bench: a thread could not start at ten times: %s\n", e.what());
        }
        BoxStore::closeAll();
        return 0;
    }
    if (mode.isEmpty()) {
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
    }
    {
        const PharmacyData data = repo.load();
        const PharmacyAnalysis analysis(data, repo.settings());
        const PharmacyTrends trends(analysis);
        const std::vector<TabGroup> groups = tabGroups(analysis, trends, now);
        // "first-tap 1" taps the second group alone, for a profiler.
        const int only = argc > 2 ? QString::fromLatin1(argv[2]).toInt() : -1;
        if (mode.isEmpty() || mode == QLatin1String("first-tap")) firstTaps(dir.path(), key, groups, only);
    }
    BoxStore::closeAll();
    return 0;
}
