// Large data as a pharmacist meets it, meant to run pinned to two cores as a small pharmacy
// computer has them (taskset -c 0,1 ./bench/large_data_bench [memory]), the allocator set up as
// the program does.
//
// No argument: the pharmacy analysis screen opened over ten times the bench pharmacy (150,000
// products, a million purchase lines, about 4,000,000 monthly rows), in a fresh process each time
// (five), the box opened from its file first as the program opens it:
//   first figures - from opening the box until the screen shows its summary cards (the first
//                   opening after the data was written works them out from the rows);
//   all loaded    - until the whole body (findings, tiles, hint) stands;
// beside the same for the one-fold pharmacy. The cards' texts of every run are checked against
// those of an analysis built directly over the loaded data.
// Prints "pharmacy open at 10x: first figures X ms, all loaded Y ms" (medians, spread beneath).
//
// "memory" (also after the no-argument part): the memory each large piece of work leaves behind,
// as kept = resident 5 s after the work ended minus resident after the freed memory was handed
// back (malloc_trim): the analysis screen over the ten-fold pharmacy (built, then closed: the
// larger of the two), a 1,000,000-row purchase CSV read and saved into the store as the import
// does, and the restore of a backup of 1,000,000 records. Five runs each (medians, min-max).
// Prints "memory after large work: analysis 10x kept X MiB, import 1000000 rows kept Y MiB,
// restore 1000000 records kept Z MiB". Goal: at most 64 MiB each.
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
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
#include "pharmacy/pharmacy_analysis_summary.h"
#include "pharmacy/pharmacy_data_repository.h"
#include "pharmacy/pharmacy_export_reader.h"
#include "pharmacy/ui/pharmacy_analysis_screen.h"
#include "support/bench_pharmacy.h"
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
// prints the milliseconds to the cards and to the whole body, and whether the cards were right.
int openChild(const QString& home) {
    QElapsedTimer t;
    t.start();
    openPharmacyBox(home, QByteArray::fromHex(qgetenv(kKeyVariable)));
    const double boxMs = double(t.nsecsElapsed()) / 1e6;
    double firstMs = -1, allMs = -1;
    QStringList shown;
    {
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
            if (allMs < 0) QThread::usleep(200);
        }
    }
    const bool right = !shown.isEmpty() && shown == expectedCardTexts();
    std::printf("%.1f %.1f %.1f %d\n", firstMs, allMs, boxMs, right ? 1 : 0);
    BoxStore::closeAll();
    return 0;
}

struct OpenTimes {
    std::vector<double> first, all, box;
    bool right = true;
};

OpenTimes openInChildren(const QString& home, const QByteArray& key) {
    OpenTimes out;
    for (int run = 0; run < kRuns; ++run) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kKeyVariable), QString::fromLatin1(key.toHex()));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("open-child"), home});
        const bool done = child.waitForFinished(900000);
        const QList<QByteArray> reply = child.readAllStandardOutput().trimmed().split(' ');
        if (!done || child.exitCode() != 0 || reply.size() != 4 || reply[1].toDouble() <= 0) {
            std::fprintf(stderr, "large_data_bench: an opening did not finish: %s\n",
                         child.readAllStandardError().constData());
            out.right = false;
            continue;
        }
        out.first.push_back(reply[0].toDouble());
        out.all.push_back(reply[1].toDouble());
        out.box.push_back(reply[2].toDouble());
        out.right = out.right && reply[3] == "1";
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

void pharmacyOpen(const QString& oneHome, const QString& tenHome, const QByteArray& key) {
    const OpenTimes one = openInChildren(oneHome, key);
    const OpenTimes ten = openInChildren(tenHome, key);
    const Spread f1 = spreadOf(one.first), a1 = spreadOf(one.all), b1 = spreadOf(one.box);
    const Spread f10 = spreadOf(ten.first), a10 = spreadOf(ten.all), b10 = spreadOf(ten.box);
    std::printf("\npharmacy analysis screen opened in a fresh process, box opened first (%d runs each)\n",
                kRuns);
    std::printf(
        "  1x:  box open %.0f ms (%.0f-%.0f), first figures %.0f ms (%.0f-%.0f), all loaded %.0f ms "
        "(%.0f-%.0f); cards %s\n",
        b1.median, b1.low, b1.high, f1.median, f1.low, f1.high, a1.median, a1.low, a1.high,
        one.right ? "as the analysis gives them" : "WRONG");
    std::printf(
        "  10x: box open %.0f ms (%.0f-%.0f), first figures %.0f ms (%.0f-%.0f), all loaded %.0f ms "
        "(%.0f-%.0f); cards %s\n",
        b10.median, b10.low, b10.high, f10.median, f10.low, f10.high, a10.median, a10.low, a10.high,
        ten.right ? "as the analysis gives them" : "WRONG");
    // The first opening after the data was written works the figures out from the rows; the later
    // ones show those it kept.
    std::printf("  10x first figures run by run:");
    for (const double ms : ten.first) std::printf(" %.0f", ms);
    std::printf(" ms\n");
    std::printf("pharmacy open at 10x: first figures %.0f ms, all loaded %.0f ms\n", f10.median, a10.median);
    std::printf("  goal: first figures at most 2000 ms -> %s\n", f10.median <= 2000 ? "met" : "NOT met");
}

// The analysis screen over the ten-fold pharmacy: what stays 5 s after it is built, and 5 s after
// it is closed.
std::vector<double> analysisKept(const QString& tenHome, const QByteArray& key) {
    openPharmacyBox(tenHome, key);
    std::vector<double> kept;
    for (int run = 0; run < kRuns; ++run) {
        auto screen = std::make_unique<PharmacyAnalysisScreen>();
        screen->show();
        // The work ends when the whole body is built: a staged load takes longer than the wait.
        QElapsedTimer built;
        built.start();
        while (!screen->findChild<QWidget*>(QStringLiteral("pharmacy-analysis-checklist")) &&
               built.elapsed() < 600000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        const double open = keptAfterWork();
        screen.reset();
        const double closed = keptAfterWork();
        std::printf("  analysis 10x run %d: kept %.0f MiB with the screen open, %.0f MiB after it closed\n",
                    run + 1, open, closed);
        kept.push_back(std::max(open, closed));
    }
    BoxStore::closeAll();
    return kept;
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
    const Spread analysis = spreadOf(analysisKept(tenHome, key));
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

    if (mode.isEmpty()) pharmacyOpen(oneHome, tenHome, key);
    if (mode.isEmpty() || mode == QLatin1String("memory")) memoryAfterWork(tenHome, key, root.path());
    return 0;
}
