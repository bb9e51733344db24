// Large data as a pharmacist meets it, meant to run pinned to two cores as a small pharmacy
// computer has them (taskset -c 0,1 ./bench/large_data_bench [memory]), the allocator set up as
// the program does.
//
// No argument: the pharmacy analysis screen opened over ten times the bench pharmacy (150,000
// products, a million purchase lines, about 4,000,000 monthly rows) and over the one-fold one,
// each opening the first after an import: before each, the stock list is imported again as the
// import screen does it (its save and the figures worked out beside it), then the screen opens in
// a fresh process with the box opened from its file first (five runs each):
//   first figures - from the screen's making until it shows its summary cards;
//   all loaded    - until the whole body (findings, tiles, hint) stands;
//   freeze        - the longest the window's loop could not come round (a 1 ms timer on it).
// The cards' texts of every run are checked against those of an analysis built directly over the
// loaded data. Prints "analysis at 10x: first opening after an import X ms to first figures,
// longest window freeze Y ms" (and at 1x), X and Y the slowest of the runs, medians beneath.
//
// "memory" (also after the no-argument part): the analysis screen over the ten-fold pharmacy in a
// process that keeps the box open: resident memory while the screen is open (its highest) and 5 s
// after it closed, against before it opened; then the memory each large piece of work leaves
// behind, as kept = resident 5 s after the work ended minus resident after the freed memory was
// handed back (malloc_trim): the analysis screen (built, then closed: the larger of the two), a
// 1,000,000-row purchase CSV read and saved into the store as the import does, and the restore of
// a backup of 1,000,000 records. Five runs each (medians, min-max). Prints "analysis at 10x:
// resident with the screen open X MiB, 5 s after it closes Y MiB above before it opened" (the
// highest of the runs) and "memory after large work: analysis 10x kept X MiB, import 1000000 rows
// kept Y MiB, restore 1000000 records kept Z MiB". Goals: X at most twice the box file, Y at most
// 150 MiB; at most 64 MiB kept each.
//
// A thread that cannot start (the address space full) ends the part it happens in with a line
// saying so, not the bench.
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <system_error>
#include <vector>

#include "../tests/support/run_task.h"
#include "accounts/user_access.h"
#include "app/area_logic.h"
#include "backup/backup_file.h"
#include "backup/backup_restore.h"
#include "core/box_catalogue.h"
#include "core/box_store.h"
#include "core/document_store.h"
#include "pharmacy/pharmacy_analysis.h"
#include "pharmacy/pharmacy_analysis_load.h"
#include "pharmacy/pharmacy_analysis_summary.h"
#include "pharmacy/pharmacy_data_repository.h"
#include "pharmacy/pharmacy_export_reader.h"
#include "pharmacy/pharmacy_import_job.h"
#include "pharmacy/ui/pharmacy_analysis_screen.h"
#include "support/bench_pharmacy.h"
#include "utils/loop_stall_watch.h"
#include "utils/platform/allocator.h"
#include "utils/platform/app_folders.h"
#include "utils/platform/asset_bundle.h"
#include "utils/platform/local_zone.h"

using namespace davo;

namespace {

constexpr int kRuns = 5;
const char* const kKeyVariable = "DAVO_BENCH_BOX_KEY";

struct Spread {
    double median = 0, low = 0, high = 0;
};

Spread spreadOf(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    if (v.empty()) return {};
    const size_t n = v.size();
    return {n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2, v.front(), v.back()};
}

double residentMiB() {
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return double(fields.value(1).toLongLong()) * double(::sysconf(_SC_PAGESIZE)) / 1048576.0;
}

// Lets the program's own loop run for `ms` milliseconds, as an idle window would.
void idle(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
}

// Resident memory 5 s after a piece of work ended, less what a trim then still finds to hand back.
double keptAfterWork() {
    idle(5000);
    const double before = residentMiB();
    returnFreedMemory();
    return std::max(0.0, before - residentMiB());
}

void openPharmacyBox(const QString& home, const QByteArray& key) {
    BoxStore::init(home);
    BoxOpenOptions options;
    options.encryptionKey = key;
    BoxStore::openBox(PharmacyDataRepository::kBox, options);
    if (!BoxStore::isBoxOpen(QStringLiteral("be_access")))
        BoxStore::openBox(QStringLiteral("be_access"))
            .put(UserAccess::featureKey(AppFeature::personal), true);
}

QStringList cardTexts(const QWidget& screen) {
    QStringList out;
    if (const auto* cards = screen.findChild<QWidget*>(QStringLiteral("pharmacy-analysis-cards")))
        for (const QLabel* l : cards->findChildren<QLabel*>()) out << l->text();
    return out;
}

QStringList expectedCardTexts() {
    const PharmacyDataRepository repo;
    const PharmacyAnalysis analysis(repo.load(), repo.settings());
    QStringList out;
    for (const SummaryCard& c : pharmacySummaryCards(analysis)) {
        out << c.label << c.value;
        if (!c.caption.isEmpty()) out << c.caption;
    }
    return out;
}

// In a fresh process: the box opened from its file, then the analysis screen, as a visit goes;
// prints the milliseconds from the screen's making to the cards and to the whole body, the
// longest window freeze meanwhile, the box's opening, and whether the cards were right.
int openChild(const QString& home) {
    QElapsedTimer t;
    t.start();
    openPharmacyBox(home, QByteArray::fromHex(qgetenv(kKeyVariable)));
    const double boxMs = double(t.nsecsElapsed()) / 1e6;
    double firstMs = -1, allMs = -1, freezeMs = 0;
    QStringList shown;
    {
        LoopStallWatch watch;
        QCoreApplication::processEvents();
        t.restart();
        watch.restart();
        PharmacyAnalysisScreen screen;
        screen.resize(1000, 800);
        screen.show();
        while (allMs < 0 && t.elapsed() < 600000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (firstMs < 0 && screen.findChild<QWidget*>(QStringLiteral("pharmacy-analysis-cards"))) {
                firstMs = double(t.nsecsElapsed()) / 1e6;
                shown = cardTexts(screen);
            }
            if (screen.findChild<QWidget*>(QStringLiteral("pharmacy-analysis-checklist")))
                allMs = double(t.nsecsElapsed()) / 1e6;
            if (screen.findChild<QWidget*>(QStringLiteral("pharmacy-analysis-failed"))) break;
            if (allMs < 0) QThread::usleep(200);
        }
        freezeMs = watch.longestMs();
    }
    const bool right = !shown.isEmpty() && shown == expectedCardTexts();
    std::printf("%.1f %.1f %.1f %.1f %d\n", firstMs, allMs, boxMs, freezeMs, right ? 1 : 0);
    BoxStore::closeAll();
    return 0;
}

struct OpenTimes {
    std::vector<double> first, all, box, freeze;
    bool right = true;
};

// The stock list imported again as the import screen does it: saved beside the window, and the
// figures of the data worked out and kept once it is stored.
void importStockAgain(const QString& home, const QByteArray& key) {
    openPharmacyBox(home, key);
    ParsedPharmacyFile stock;
    stock.kind = PharmacyDataKind::Stock;
    stock.products = PharmacyDataRepository().load().stock;
    bool kept = false;
    QObject context;
    QObject::connect(&PharmacyImportJob::instance(), &PharmacyImportJob::figuresKept, &context,
                     [&kept] { kept = true; });
    PharmacyImportJob::instance().start({{stock, QStringLiteral("stok.xlsx")}}, std::nullopt, std::nullopt);
    stock = {};
    QElapsedTimer t;
    t.start();
    while (!kept && t.elapsed() < 600000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    BoxStore::closeAll();
    idle(1500);  // what the import freed goes back before the next process starts
}

OpenTimes openInChildren(const QString& home, const QByteArray& key) {
    OpenTimes out;
    for (int run = 0; run < kRuns; ++run) {
        importStockAgain(home, key);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kKeyVariable), QString::fromLatin1(key.toHex()));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("open-child"), home});
        const bool done = child.waitForFinished(900000);
        const QList<QByteArray> reply = child.readAllStandardOutput().trimmed().split(' ');
        if (!done || child.exitCode() != 0 || reply.size() != 5 || reply[1].toDouble() <= 0) {
            std::fprintf(stderr, "large_data_bench: an opening did not finish: %s\n",
                         child.readAllStandardError().constData());
            out.right = false;
            continue;
        }
        out.first.push_back(reply[0].toDouble());
        out.all.push_back(reply[1].toDouble());
        out.box.push_back(reply[2].toDouble());
        out.freeze.push_back(reply[3].toDouble());
        out.right = out.right && reply[4] == "1";
    }
    return out;
}

// Writes n copies of the bench pharmacy into a box of its own under `home`.
void writePharmacy(const QString& home, const QByteArray& key, int copies) {
    openPharmacyBox(home, key);
    PharmacyDataRepository repo;
    bench::fill(repo, copies);
    BoxStore::closeAll();
}

void printOpenings(const char* scale, const OpenTimes& o) {
    const Spread f = spreadOf(o.first), a = spreadOf(o.all), b = spreadOf(o.box), z = spreadOf(o.freeze);
    std::printf(
        "  %s: box open %.0f ms (%.0f-%.0f), first figures %.0f ms (%.0f-%.0f), all loaded %.0f ms "
        "(%.0f-%.0f), longest freeze %.0f ms (%.0f-%.0f); cards %s\n",
        scale, b.median, b.low, b.high, f.median, f.low, f.high, a.median, a.low, a.high, z.median, z.low,
        z.high, o.right ? "as the analysis gives them" : "WRONG");
}

void pharmacyOpen(const QString& oneHome, const QString& tenHome, const QByteArray& key) {
    const OpenTimes one = openInChildren(oneHome, key);
    const OpenTimes ten = openInChildren(tenHome, key);
    std::printf(
        "\npharmacy analysis screen opened in a fresh process right after an import, box opened first (%d "
        "runs each)\n",
        kRuns);
    printOpenings("1x", one);
    printOpenings("10x", ten);
    std::printf("  10x first figures run by run:");
    for (const double ms : ten.first) std::printf(" %.0f", ms);
    std::printf(" ms\n");
    const Spread f10 = spreadOf(ten.first), a10 = spreadOf(ten.all);
    std::printf("pharmacy open at 10x: first figures %.0f ms, all loaded %.0f ms\n", f10.median, a10.median);
    bool met = true;
    for (const auto& [scale, o] : {std::pair{"10x", &ten}, std::pair{"1x", &one}}) {
        const Spread f = spreadOf(o->first), z = spreadOf(o->freeze);
        std::printf(
            "analysis at %s: first opening after an import %.0f ms to first figures, longest window freeze "
            "%.0f ms\n",
            scale, f.high, z.high);
        met = met && o->right && !o->first.empty() && f.high <= 2000 && z.high <= 100;
    }
    std::printf("  goal: first figures at most 2000 ms, freeze at most 100 ms, at both scales -> %s\n",
                met ? "met" : "NOT met");
}

struct AnalysisMemory {
    std::vector<double> kept, open, after;
    double boxFileMiB = 0;
};

// The analysis screen over the ten-fold pharmacy, in this process with its box kept open: resident
// while the screen is open (sampled as it loads and stands), 5 s after it closed against before it
// opened, and what stays freed but unreturned 5 s after it is built and after it is closed.
AnalysisMemory analysisMemory(const QString& tenHome, const QByteArray& key) {
    openPharmacyBox(tenHome, key);
    AnalysisMemory out;
    out.boxFileMiB = double(QFileInfo(BoxStore::box(PharmacyDataRepository::kBox).path()).size()) / 1048576.0;
    for (int run = 0; run < kRuns; ++run) {
        idle(2000);
        returnFreedMemory();
        const double before = residentMiB();
        double open = before;
        auto screen = std::make_unique<PharmacyAnalysisScreen>();
        screen->show();
        QElapsedTimer built;
        built.start();
        while (!screen->findChild<QWidget*>(QStringLiteral("pharmacy-analysis-checklist")) &&
               !screen->findChild<QWidget*>(QStringLiteral("pharmacy-analysis-failed")) &&
               built.elapsed() < 600000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            open = std::max(open, residentMiB());
        }
        QElapsedTimer standing;
        standing.start();
        while (standing.elapsed() < 5000) {
            idle(100);
            open = std::max(open, residentMiB());
        }
        const double keptOpen = keptAfterWork();
        screen.reset();
        const double keptClosed = keptAfterWork();
        const double after = residentMiB() - before;
        std::printf(
            "  analysis 10x run %d: resident %.0f MiB before, at most %.0f MiB open, %+.0f MiB 5 s after it "
            "closed; kept %.0f MiB open, %.0f MiB closed\n",
            run + 1, before, open, after, keptOpen, keptClosed);
        out.kept.push_back(std::max(keptOpen, keptClosed));
        out.open.push_back(open);
        out.after.push_back(after);
    }
    BoxStore::closeAll();
    return out;
}

// A 1,000,000-row purchase file read and saved as the import screen does it.
std::vector<double> importKept(const QString& home) {
    openPharmacyBox(home, BoxStore::generateSecureKey());
    const QString path = QDir(home).filePath(QStringLiteral("alim.csv"));
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bench::purchaseCsv(1'000'000).bytes);
    }
    std::vector<double> kept;
    PharmacyDataRepository repo;
    for (int run = 0; run < kRuns; ++run) {
        {
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            const ParsedPharmacyFile parsed = readPharmacyFile(f.readAll(), QStringLiteral("alim.csv"));
            if (parsed.purchases.size() != 1'000'000)
                std::printf("  !! %lld rows read\n", qint64(parsed.rowCount()));
            repo.save(parsed, QStringLiteral("alim.csv"));
        }
        kept.push_back(keptAfterWork());
    }
    BoxStore::closeAll();
    return kept;
}

// A backup of 1,000,000 records in 8 boxes restored over them, as the restore screen does it.
std::vector<double> restoreKept(const QString& root) {
    AppFolders::redirect(root);
    const QString documents = AppFolders::documents();
    BoxStore::init(documents);
    // Cheques and notes as a pharmacy's registers hold them, 125,000 in each of 8 boxes.
    const QStringList boxes = personalBoxNames().mid(0, 8);
    for (const QString& name : boxes) {
        DataBox& box = BoxStore::openBox(name);
        QList<std::pair<QVariant, QVariant>> records;
        records.reserve(125'000);
        for (int i = 0; i < 125'000; ++i) {
            const QString id = name + QLatin1Char('/') + QString::number(i);
            QVariantMap r;
            r.insert(QStringLiteral("id"), id);
            r.insert(QStringLiteral("firma"), QStringLiteral("ÖRNEK DEPO %1").arg(i % 40));
            r.insert(QStringLiteral("tutar"), 100 + (i % 9000) / 4.0);
            r.insert(QStringLiteral("vade"), QDate(2026, 1, 1).addDays(i % 365).toString(Qt::ISODate));
            r.insert(QStringLiteral("odendi"), i % 3 == 0);
            records.append({id, r});
        }
        box.putAll(records);
        box.flush();
    }
    for (const char* name : {"menu_nodes", "content_items", "code_lists"}) BoxStore::openBox(name);
    DocumentStore::setFilesDir(QDir(documents).filePath(QStringLiteral("davo_belgeler")));
    const QString zip = QDir(root).filePath(QStringLiteral("milyon.zip"));
    const QString password = QStringLiteral("Yedek-Parola-2026");
    testing::runTask(buildBackupFile(zip, password, BackupScope::full));
    returnFreedMemory();
    std::vector<double> kept;
    for (int run = 0; run < kRuns; ++run) {
        const BackupRestoreSummary summary = testing::runTask(restoreFromBackupFile(zip, password));
        if (summary.recordCount < 1'000'000) std::printf("  !! %d records restored\n", summary.recordCount);
        kept.push_back(keptAfterWork());
    }
    BoxStore::closeAll();
    return kept;
}

void memoryAfterWork(const QString& tenHome, const QByteArray& key, const QString& root) {
    std::printf("\nmemory kept 5 s after each large piece of work (%d runs each)\n", kRuns);
    AnalysisMemory screen;
    try {
        screen = analysisMemory(tenHome, key);
    } catch (const std::system_error& e) {
        std::printf("  analysis 10x: a thread could not start (%s); the runs before it count\n", e.what());
        BoxStore::closeAll();
    }
    if (!screen.open.empty()) {
        const Spread open = spreadOf(screen.open), after = spreadOf(screen.after);
        std::printf(
            "  box file %.0f MiB; with the screen open %.0f MiB (%.0f-%.0f), after it closed %+.0f MiB "
            "(%+.0f-%+.0f)\n",
            screen.boxFileMiB, open.median, open.low, open.high, after.median, after.low, after.high);
        std::printf(
            "analysis at 10x: resident with the screen open %.0f MiB, 5 s after it closes %.0f MiB above "
            "before "
            "it opened\n",
            open.high, std::max(0.0, after.high));
        std::printf("  goal: open at most %.0f MiB (twice the box file), after at most 150 MiB -> %s\n",
                    2 * screen.boxFileMiB,
                    open.high <= 2 * screen.boxFileMiB && after.high <= 150 ? "met" : "NOT met");
    }
    const Spread analysis = spreadOf(screen.kept);
    QTemporaryDir importHome;
    const Spread import = spreadOf(importKept(importHome.path()));
    const Spread restore = spreadOf(restoreKept(QDir(root).filePath(QStringLiteral("restore"))));
    std::printf(
        "  analysis 10x %.0f MiB (%.0f-%.0f), import %.0f MiB (%.0f-%.0f), restore %.0f MiB (%.0f-%.0f)\n",
        analysis.median, analysis.low, analysis.high, import.median, import.low, import.high, restore.median,
        restore.low, restore.high);
    std::printf(
        "memory after large work: analysis 10x kept %.0f MiB, import 1000000 rows kept %.0f MiB, restore "
        "1000000 "
        "records kept %.0f MiB\n",
        analysis.median, import.median, restore.median);
    std::printf("  goal: at most 64 MiB each -> %s\n",
                std::max({analysis.median, import.median, restore.median}) <= 64 ? "met" : "NOT met");
}

}  // namespace

int main(int argc, char** argv) {
    setUpAllocator();  // as the program does
    pinLocalTimeZone();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode == QLatin1String("open-child") && argc > 2) return openChild(QString::fromLocal8Bit(argv[2]));
    AssetBundle::setRoot(QCoreApplication::applicationDirPath() + "/..");  // the catalogue's tool rows
    // The registers add their boxes to the personal ones a backup takes.
    registerAllAreaLogic();

    QTemporaryDir root;
    const QString oneHome = QDir(root.path()).filePath(QStringLiteral("bir"));
    const QString tenHome = QDir(root.path()).filePath(QStringLiteral("on"));
    QDir().mkpath(oneHome);
    QDir().mkpath(tenHome);
    const QByteArray key = BoxStore::generateSecureKey();
    QElapsedTimer t;
    t.start();
    writePharmacy(tenHome, key, 10);
    if (mode.isEmpty()) writePharmacy(oneHome, key, 1);
    returnFreedMemory();
    std::printf("large_data_bench: pharmacies written in %.1f s\n", t.elapsed() / 1000.0);

    if (mode.isEmpty()) {
        try {
            pharmacyOpen(oneHome, tenHome, key);
        } catch (const std::system_error& e) {
            std::printf("large_data_bench: a thread could not start while the analysis opened: %s\n",
                        e.what());
            BoxStore::closeAll();
        }
    }
    if (mode.isEmpty() || mode == QLatin1String("memory")) memoryAfterWork(tenHome, key, root.path());
    return 0;
}
