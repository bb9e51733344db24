// Pharmacy import: a purchase-lines export of 100,000 rows as CSV and XLSX, and 65,000 rows as
// XLS (the format's sheet holds 65,536), read and parsed into typed rows the way the import
// screen does it (readPharmacyFile). Prints rows/s as the median of
// seven runs with the spread (slowest and fastest), next to a peer that does only the format's
// bare work with the same libraries at their quickest:
//   CSV  - QString::split on lines and ';', no quotes, no typed rows;
//   XLSX - libzip inflating every entry plus a QXmlStreamReader pass over the tokens, no cells.
// Goals: CSV and XLS at least 100,000 rows/s, XLSX at least 50,000 rows/s.
//
// Then the store and the screen ("store" runs this part alone):
//   save     - the parsed 100,000-row file written by PharmacyDataRepository::save into a real
//              encrypted box, against one direct put of the finished record (goal: the put's time
//              at least half of save's, i.e. save costs at most twice the bare write);
//   datasets - the summaries with that record stored (goal: at most 2 ms);
//   stall    - the longest gap of a 10 ms timer on the UI thread while the import screen reads
//              and recognises the XLSX (goal: at most 50 ms), next to the same read done on the
//              UI thread as a plain call (what the window would freeze for).
//
// Then how the CSV import grows ("scale" runs this part alone): purchase-line CSV files of
// 100,000 and 1,000,000 rows read the way the screen reads a pick (readPharmacyFile):
//   peak - the peak memory of reading the 1,000,000-row file from disk and importing it, in a
//          child process of its own, over the file's size (goal: at most 3x), beside the table
//          path (readPharmacyTable, then parseBotanikRows) as it was read before;
//   time - the median import time of 1,000,000 rows over that of 100,000, each read and saved
//          into the encrypted store as the user's import does (goal: at most 12x);
//   with the save - in a fresh process each (three runs), the 1,000,000-row file read and
//          recognised as a pick is, then transferred by the import's own job (its save beside
//          the window and the figures of the stored data after it): the peak memory above the
//          process before the read, over the file's size (goal: at most 3x), and the longest the
//          window's loop could not come round while the transfer ran (a 1 ms timer on it; goal:
//          at most 100 ms). Prints "import 1000000 rows with the save: peak X x file, longest
//          window freeze Y ms", the highest of the runs.
// Every run checks its row count and its sum of units times price against what was written.
#include <zip.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QXmlStreamReader>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <random>
#include <vector>

#include "core/box_store.h"
#include "core/ordered_record.h"
#include "pharmacy/pharmacy_data_repository.h"
#include "pharmacy/pharmacy_export_reader.h"
#include "pharmacy/pharmacy_import_job.h"
#include "pharmacy/ui/pharmacy_data_import_screen.h"
#include "support/bench_pharmacy.h"
#include "support/peak_memory.h"
#include "support/recording_file_dialogs.h"
#include "support/spreadsheet_writers.h"
#include "utils/loop_stall_watch.h"
#include "utils/platform/allocator.h"
#include "utils/platform/local_zone.h"

using namespace davo;
using davo::bench::PurchaseCsv;
using davo::bench::purchaseCsv;

namespace {

constexpr int kRuns = 7;

CellTable purchaseTable(int rows, bool serialDates) {
    std::mt19937 rng(65);
    CellTable t;
    t << CellRow{QStringLiteral("ALIM SATIRLARI (örnek veri)")};
    t << CellRow{QStringLiteral("Depo Adı"), QStringLiteral("Fat.Tar."),    QStringLiteral("Fat.No"),
                 QStringLiteral("Ürün Adı"), QStringLiteral("Barkod"),      QStringLiteral("Adet"),
                 QStringLiteral("MF"),       QStringLiteral("Etiket Fiy."), QStringLiteral("Alış Tutarı"),
                 QStringLiteral("KDV Oran"), QStringLiteral("Vade Tar.")};
    const QDate start(2023, 1, 2);
    for (int i = 0; i < rows; ++i) {
        const int product = int(rng() % 2000);
        const QDate day = start.addDays(i / 120);
        const double price = 20 + (rng() % 90000) / 100.0;
        auto date = [&](const QDate& d) -> QVariant {
            if (serialDates) return double(QDate(1899, 12, 30).daysTo(d));
            return d.toString(QStringLiteral("dd.MM.yyyy"));
        };
        auto money = [&](double v) -> QVariant {
            if (serialDates) return v;
            return QString::number(v, 'f', 2).replace(u'.', u',');
        };
        t << CellRow{
            QStringLiteral("ÖRNEK DEPO %1").arg(i % 7),
            date(day),
            QStringLiteral("ORN%1").arg(i / 8, 6, 10, QChar(u'0')),
            QStringLiteral("ÖRNEK ÜRÜN %1 TABLET").arg(product),
            QStringLiteral("27%1").arg(product, 11, 10, QChar(u'0')),
            serialDates ? QVariant(double(1 + rng() % 20)) : QVariant(QString::number(1 + rng() % 20)),
            serialDates ? QVariant(0.0) : QVariant(QStringLiteral("0")),
            money(price),
            money(price * 0.68),
            serialDates ? QVariant(10.0) : QVariant(QStringLiteral("10")),
            date(day.addDays(60))};
    }
    return t;
}

QByteArray csvOf(const CellTable& t) {
    QString out;
    for (const CellRow& r : t) {
        QStringList cells;
        for (const QVariant& v : r) cells << v.toString();
        out += cells.join(u';') + u'\n';
    }
    return out.toUtf8();
}

struct Figures {
    double median, slowest, fastest;  // wall clock
    double cpuMedian;                 // this thread's CPU time: steadier on a busy machine
};

double threadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Rows per second over kRuns runs of `work`, which returns the rows it produced.
Figures measure(int expectedRows, const std::function<int()>& work) {
    std::vector<double> rates, cpuRates;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = threadCpuSeconds();
        const int rows = work();
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        const double cpu = threadCpuSeconds() - cpuStart;
        if (rows != expectedRows) std::printf("  !! %d rows instead of %d\n", rows, expectedRows);
        rates.push_back(rows / seconds);
        cpuRates.push_back(rows / cpu);
    }
    std::sort(rates.begin(), rates.end());
    std::sort(cpuRates.begin(), cpuRates.end());
    return {rates[rates.size() / 2], rates.front(), rates.back(), cpuRates[cpuRates.size() / 2]};
}

void report(const char* what, const Figures& f, double goal) {
    std::printf("%-34s median %9.0f rows/s  (slowest %9.0f, fastest %9.0f; CPU time %9.0f)%s\n", what,
                f.median, f.slowest, f.fastest, f.cpuMedian,
                goal > 0 ? (f.median >= goal ? "  goal met" : "  BELOW GOAL") : "");
}

int naiveCsv(const QByteArray& bytes) {
    int rows = 0;
    const QString text = QString::fromUtf8(bytes);
    for (const QStringView line : QStringView(text).split(u'\n', Qt::SkipEmptyParts)) {
        rows += line.split(u';').size() > 0 ? 1 : 0;
    }
    return rows - 2;  // title and header
}

int inflateAndScan(const QByteArray& bytes) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* src = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    zip_t* z = zip_open_from_source(src, ZIP_RDONLY, &error);
    int rows = 0;
    QByteArray chunk(64 * 1024, Qt::Uninitialized);
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_file_t* f = zip_fopen_index(z, zip_uint64_t(i), 0);
        QXmlStreamReader xml;
        zip_int64_t n;
        while ((n = zip_fread(f, chunk.data(), zip_uint64_t(chunk.size()))) > 0) {
            xml.addData(QByteArray(chunk.constData(), n));
            while (!xml.atEnd()) {
                if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"row") ++rows;
                if (xml.hasError()) break;
            }
        }
        zip_fclose(f);
    }
    zip_discard(z);
    zip_error_fini(&error);
    return rows - 2;
}

int importRows(const QByteArray& bytes, const QString& name) {
    return readPharmacyFile(bytes, name).rowCount();
}

// Python's csv module reading the same bytes into rows: decode, csv.reader, list. Prints one time
// per run, then the rows' digest (fields joined by 0x1F, rows by 0x1E, SHA-256).
const char* kPythonCsv = R"(
import csv, hashlib, io, sys, time
data = open(sys.argv[1], 'rb').read()
for _ in range(int(sys.argv[2])):
    t = time.perf_counter()
    rows = list(csv.reader(io.StringIO(data.decode('utf-8'), newline=''), delimiter=';'))
    print((time.perf_counter() - t) * 1000.0)
rows = [r for r in rows if any(r)]
print(len(rows), hashlib.sha256('\x1e'.join('\x1f'.join(r) for r in rows).encode('utf-8')).hexdigest())
)";

QByteArray digestOf(const CellTable& table) {
    QStringList rows;
    for (const CellRow& r : table) {
        QStringList cells;
        for (const QVariant& v : r) cells << v.toString();
        rows << cells.join(QChar(0x1F));
    }
    return QCryptographicHash::hash(rows.join(QChar(0x1E)).toUtf8(), QCryptographicHash::Sha256).toHex();
}

std::vector<double> timesOf(const std::function<void()>& work) {
    std::vector<double> ms;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    return ms;
}

struct Ms {
    double median, low, high;
};

Ms msSpread(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v.front(), v.back()};
}

// The import's CSV read against Python's csv module on the same file, rows checked equal.
void csvAgainstPython(const QByteArray& csv, int big) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("alim.csv"));
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(csv);
    }
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral("-c"), QString::fromLatin1(kPythonCsv), path, QString::number(kRuns)});
    if (!py.waitForFinished(600000) || py.exitCode() != 0) {
        std::printf("python csv not available\n");
        return;
    }
    QList<QByteArray> lines = py.readAllStandardOutput().trimmed().split('\n');
    const QList<QByteArray> last = lines.takeLast().split(' ');
    std::vector<double> theirs;
    for (const QByteArray& l : lines) theirs.push_back(l.toDouble());
    CellTable table;
    const std::vector<double> rowsMs = timesOf([&] { table = readPharmacyTable(csv, "alim.csv"); });
    const std::vector<double> importMs = timesOf([&] { (void)importRows(csv, "alim.csv"); });
    const bool same = table.size() == last.value(0).toLongLong() && digestOf(table) == last.value(1);
    std::vector<double> ratio, importRatio;
    for (size_t i = 0; i < theirs.size() && i < rowsMs.size(); ++i) {
        ratio.push_back(theirs[i] / rowsMs[i]);
        importRatio.push_back(theirs[i] / importMs[i]);
    }
    const Ms p = msSpread(theirs), o = msSpread(rowsMs), im = msSpread(importMs), r = msSpread(ratio),
             ir = msSpread(importRatio);
    std::printf(
        "CSV into rows, %d data rows: python csv %.1f ms (%.1f-%.1f), ours %.1f ms (%.1f-%.1f), rows %s\n",
        big, p.median, p.low, p.high, o.median, o.low, o.high, same ? "equal" : "DIFFER");
    std::printf(
        "  ours with typed rows (whole import) %.1f ms (%.1f-%.1f); python csv / whole import %.2fx "
        "(%.2f-%.2f)\n",
        im.median, im.low, im.high, ir.median, ir.low, ir.high);
    std::printf("  ratio spread over %d runs: %.2f-%.2f\n", kRuns, r.low, r.high);
    std::printf("python csv / ours (csv import): %.2fx\n", r.median);
}

// Median, slowest and fastest of a list of measurements (any unit).
Figures spreadOf(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v.back(), v.front(), 0};
}

double msSince(const QElapsedTimer& t) {
    return double(t.nsecsElapsed()) / 1e6;
}

void storeAndScreen(const QByteArray& xlsx) {
    QTemporaryDir dir;
    BoxStore::init(dir.path());
    BoxOpenOptions options;
    options.encryptionKey = BoxStore::generateSecureKey();
    DataBox& box = BoxStore::openBox(PharmacyDataRepository::kBox, options);
    const ParsedPharmacyFile parsed = parseBotanikRows(readPharmacyTable(xlsx, "alim.xlsx"));
    PharmacyDataRepository repo;

    // The peer: the same record, built beforehand, put once.
    QVariantList rows;
    rows.reserve(parsed.purchases.size());
    for (const PurchaseRow& r : parsed.purchases) rows.append(QVariant(r.toRow()));
    OrderedRecord record;
    record.members = {{"kind", "purchases"}, {"file", "alim.xlsx"}, {"at", qint64(1)},
                      {"from", qint64(1)},   {"to", qint64(2)},     {"rows", rows}};
    const QVariant value = QVariant::fromValue(record);

    std::vector<double> saves, puts, lists;
    for (int i = 0; i < kRuns; ++i) {
        box.remove("purchases");
        QElapsedTimer t;
        t.start();
        repo.save(parsed, "alim.xlsx");
        saves.push_back(msSince(t));
        t.restart();
        const int n = int(repo.datasets().size());
        lists.push_back(msSince(t));
        if (n != 1) std::printf("  !! %d datasets\n", n);
        box.remove("purchases");
        t.restart();
        box.put("purchases", value);
        puts.push_back(msSince(t));
    }
    repo.save(parsed, "alim.xlsx");
    const Figures save = spreadOf(saves), put = spreadOf(puts), list = spreadOf(lists);
    std::printf("save 100,000 purchase lines (encrypted)  median %8.1f ms  (slowest %8.1f, fastest %8.1f)\n",
                save.median, save.slowest, save.fastest);
    std::printf("  peer: one direct put of the record     median %8.1f ms  (slowest %8.1f, fastest %8.1f)\n",
                put.median, put.slowest, put.fastest);
    std::printf("  ratio put/save %.2f%s\n", put.median / save.median,
                put.median / save.median >= 0.5 ? "  goal met" : "  BELOW GOAL");
    std::printf(
        "datasets with it stored                  median %8.3f ms  (slowest %8.3f, fastest %8.3f)%s\n",
        list.median, list.slowest, list.fastest, list.median <= 2 ? "  goal met" : "  BELOW GOAL");

    // The UI stall while the screen reads the workbook.
    const QString path = dir.filePath("alim.xlsx");
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(xlsx);
    }
    auto dialogs = std::make_shared<testing::RecordingFileDialogs>();
    dialogs->answerOpenMany({path});
    FileDialogSeam::setInstance(dialogs);
    std::vector<double> stalls, plain;
    for (int i = 0; i < 5; ++i) {
        PharmacyDataImportScreen screen;
        QElapsedTimer gap;
        double longest = 0;
        QTimer tick;
        tick.setInterval(10);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            longest = std::max(longest, msSince(gap));
            gap.restart();
        });
        bool done = false;
        QObject::connect(&screen, &PharmacyDataImportScreen::pickFinished, [&] { done = true; });
        gap.start();
        tick.start();
        QCoreApplication::processEvents();
        screen.pick();
        while (!done)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
        longest = std::max(longest, msSince(gap));
        stalls.push_back(longest);
        if (screen.picks().size() != 1 || !screen.picks().first().ready())
            std::printf("  !! pick not ready\n");
        QElapsedTimer t;
        t.start();
        PickedFile file{"alim.xlsx", path, std::nullopt};
        (void)readPharmacyPick(file);
        plain.push_back(msSince(t));
    }
    FileDialogSeam::setInstance(nullptr);
    const Figures stall = spreadOf(stalls), ui = spreadOf(plain);
    std::printf(
        "longest UI stall while the XLSX is picked median %6.1f ms  (slowest %6.1f, fastest %6.1f)%s\n",
        stall.median, stall.slowest, stall.fastest, stall.median <= 50 ? "  goal met" : "  BELOW GOAL");
    std::printf("  peer: the same read on the UI thread    median %6.1f ms  (slowest %6.1f, fastest %6.1f)\n",
                ui.median, ui.slowest, ui.fastest);
    BoxStore::closeAll();
}

long long statusKb(const char* field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field)) + 1).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// In a fresh process: the file read as a pick is, then transferred by the import's job into an
// encrypted box of its own. Prints the peak growth in bytes, the longest window freeze of the
// transfer in ms, and the rows stored.
int saveChild(const QString& csvPath, const QString& home) {
    BoxStore::init(home);
    BoxOpenOptions options;
    options.encryptionKey = BoxStore::generateSecureKey();
    BoxStore::openBox(PharmacyDataRepository::kBox, options);
    returnFreedMemory();
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) clear.write("5");
    clear.close();
    const long long startKb = statusKb("VmRSS:");
    PickedFile file{QStringLiteral("alim.csv"), csvPath, std::nullopt};
    PharmacyPick pick = readPharmacyPick(file);
    if (!pick.ready()) return 1;
    bool kept = false;
    QObject::connect(&PharmacyImportJob::instance(), &PharmacyImportJob::figuresKept,
                     [&kept] { kept = true; });
    LoopStallWatch watch;
    QCoreApplication::processEvents();
    watch.restart();
    PharmacyImportJob::instance().start({{*pick.parsed, pick.name}}, std::nullopt, std::nullopt);
    pick = {};  // the screen lets go of its picks once the transfer has them
    while (!kept) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    const double freeze = watch.longestMs();
    const long long peakKb = statusKb("VmHWM:");
    const QList<PharmacyDataset> stored = PharmacyDataRepository().datasets();
    std::printf("%lld %.1f %d\n", (peakKb - startKb) * 1024, freeze,
                stored.isEmpty() ? 0 : stored.first().rowCount);
    BoxStore::closeAll();
    return 0;
}

// Rows and kuruş of an import, to check a run against what was written.
std::pair<qint64, qint64> countsOf(const ParsedPharmacyFile& f) {
    qint64 cents = 0;
    for (const PurchaseRow& r : f.purchases)
        cents += qint64(std::llround(r.purchasePrice * 100)) * qint64(r.units);
    return {f.rowCount(), cents};
}

void importScale() {
    constexpr int kSmall = 100'000;
    constexpr int kLarge = 1'000'000;
    constexpr int kScaleRuns = 5;
    QTemporaryDir dir;
    const QString largePath = dir.filePath(QStringLiteral("alim_buyuk.csv"));
    qint64 largeSize = 0;
    PurchaseCsv large;
    {
        large = purchaseCsv(kLarge);
        largeSize = large.bytes.size();
        QFile f(largePath);
        f.open(QIODevice::WriteOnly);
        f.write(large.bytes);
    }
    const PurchaseCsv small = purchaseCsv(kSmall);
    std::printf("\nCSV files: %d rows %.1f MB, %d rows %.1f MB\n", kSmall, small.bytes.size() / 1e6, kLarge,
                largeSize / 1e6);

    // The import as the user's: read, recognised and saved into the encrypted store, each run into
    // a store without purchase lines (a first import; the removal is not timed). Each timed run is
    // checked: every line is a purchase line, the money adds up, and the store holds every line.
    BoxStore::init(dir.path());
    BoxOpenOptions options;
    options.encryptionKey = BoxStore::generateSecureKey();
    BoxStore::openBox(PharmacyDataRepository::kBox, options);
    PharmacyDataRepository repo;
    bool allEqual = true;
    auto timed = [&](const PurchaseCsv& csv) {
        std::vector<double> ms;
        for (int i = 0; i < kScaleRuns; ++i) {
            repo.deleteKey(kindName(PharmacyDataKind::Purchases));
            QElapsedTimer t;
            t.start();
            std::pair<qint64, qint64> counts;
            {
                const ParsedPharmacyFile parsed = readPharmacyFile(csv.bytes, QStringLiteral("alim.csv"));
                repo.save(parsed, QStringLiteral("alim.csv"));
                counts = countsOf(parsed);
            }
            ms.push_back(msSince(t));
            // The memory an import hands back a moment after it ends goes back before the next
            // one starts, as between two imports of the user.
            QThread::msleep(1500);
            const QList<PharmacyDataset> stored = repo.datasets();
            const qint64 storedRows = stored.isEmpty() ? 0 : stored.first().rowCount;
            if (counts != std::make_pair(csv.rows, csv.cents) || storedRows != csv.rows) {
                allEqual = false;
                std::printf("  !! %lld rows, %lld kuruş, %lld stored instead of %lld, %lld\n", counts.first,
                            counts.second, storedRows, csv.rows, csv.cents);
            }
        }
        return ms;
    };
    const std::vector<double> smallMs = timed(small);
    const std::vector<double> largeMs = timed(large);
    BoxStore::closeAll();
    const qint64 largeRows = large.rows, largeCents = large.cents;
    large.bytes.clear();
    large.bytes.squeeze();

    // Peak memory: the file read from disk and imported, in a child of its own.
    auto peakOf = [&](bool tablePath) {
        const std::optional<testing::ChildOutcome> outcome = testing::runMeasured([&] {
            QFile f(largePath);
            f.open(QIODevice::ReadOnly);
            const QByteArray bytes = f.readAll();
            const ParsedPharmacyFile parsed =
                tablePath ? parseBotanikRows(readPharmacyTable(bytes, QStringLiteral("alim.csv")))
                          : readPharmacyFile(bytes, QStringLiteral("alim.csv"));
            if (countsOf(parsed) != std::make_pair(largeRows, largeCents))
                throw std::runtime_error("rows differ");
        });
        if (!outcome || !outcome->message.isEmpty()) {
            std::printf("  !! the measured import failed: %s\n",
                        outcome ? qPrintable(outcome->message) : "child died");
            allEqual = false;
            return 0.0;
        }
        return double(outcome->peakGrowth) / double(largeSize);
    };
    std::vector<double> peaks;
    for (int i = 0; i < 3; ++i) peaks.push_back(peakOf(false));
    const double tablePeak = peakOf(true);

    // The same file with the save, in fresh processes.
    std::vector<double> savePeaks, freezes;
    for (int i = 0; i < 3; ++i) {
        QTemporaryDir home;
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("save-child"), largePath, home.path()});
        const bool done = child.waitForFinished(900000);
        const QList<QByteArray> reply = child.readAllStandardOutput().trimmed().split(' ');
        if (!done || child.exitCode() != 0 || reply.size() != 3 || reply[2].toLongLong() != largeRows) {
            std::printf("  !! the import with the save did not finish: %s\n",
                        child.readAllStandardError().constData());
            allEqual = false;
            continue;
        }
        savePeaks.push_back(reply[0].toDouble() / double(largeSize));
        freezes.push_back(reply[1].toDouble());
    }

    const Ms s = msSpread(smallMs), l = msSpread(largeMs), p = msSpread(peaks);
    std::vector<double> ratios;
    for (double a : largeMs)
        for (double b : smallMs) ratios.push_back(a / b);
    const Ms r = msSpread(ratios);
    std::printf("import %d rows: median %.1f ms (%.1f-%.1f); %d rows: median %.1f ms (%.1f-%.1f)\n", kSmall,
                s.median, s.low, s.high, kLarge, l.median, l.low, l.high);
    std::printf("  rows and sums %s in every run; time ratio over all pairs of runs %.2f-%.2f\n",
                allEqual ? "as written" : "DIFFER", r.low, r.high);
    std::printf("  peak over %d runs %.2fx-%.2fx; peer: the table path %.2fx\n", int(peaks.size()), p.low,
                p.high, tablePeak);
    std::printf("import peak / file size at 1000000 rows: %.2fx\n", p.median);
    std::printf("import time 1000000 / 100000 rows: %.2fx\n", l.median / s.median);
    if (!savePeaks.empty()) {
        const Ms sp = msSpread(savePeaks), fz = msSpread(freezes);
        std::printf(
            "  with the save over %d runs: peak %.2fx (%.2f-%.2f), longest freeze %.0f ms (%.0f-%.0f)\n",
            int(savePeaks.size()), sp.median, sp.low, sp.high, fz.median, fz.low, fz.high);
        std::printf("import 1000000 rows with the save: peak %.2f x file, longest window freeze %.0f ms\n",
                    sp.high, fz.high);
        std::printf("  goal: peak at most 3x, freeze at most 100 ms -> %s\n",
                    sp.high <= 3 && fz.high <= 100 ? "met" : "NOT met");
    }
}

}  // namespace

int main(int argc, char** argv) {
    // As the program does at start.
    setUpAllocator();
    pinLocalTimeZone();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // An argument (csv, xlsx or xls) runs that format alone, for a profiler.
    const QString only = argc > 1 ? QString::fromLatin1(argv[1]) : QString();
    auto wanted = [&](const char* f) { return only.isEmpty() || only == QLatin1String(f); };
    if (only == QLatin1String("save-child") && argc > 3)
        return saveChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    if (only == QLatin1String("scale")) {
        importScale();
        return 0;
    }
    const int big = 100'000;
    const int xlsRows = 65'000;
    const QByteArray csv = csvOf(purchaseTable(big, false));
    const QByteArray xlsx = testing::xlsxFromTable(purchaseTable(big, true));
    const QByteArray xls = testing::xlsFromTable(purchaseTable(xlsRows, true));
    std::printf("files: CSV %.1f MB, XLSX %.1f MB, XLS %.1f MB\n", csv.size() / 1e6, xlsx.size() / 1e6,
                xls.size() / 1e6);

    if (wanted("csv")) {
        report("CSV read+parse (100,000 rows)", measure(big, [&] { return importRows(csv, "alim.csv"); }),
               100'000);
        report("  peer: split lines and fields", measure(big, [&] { return naiveCsv(csv); }), 0);
        csvAgainstPython(csv, big);
    }
    if (wanted("xlsx")) {
        report("XLSX read+parse (100,000 rows)", measure(big, [&] { return importRows(xlsx, "alim.xlsx"); }),
               50'000);
        report("  peer: inflate + XML token scan", measure(big, [&] { return inflateAndScan(xlsx); }), 0);
    }
    if (wanted("xls"))
        report("XLS read+parse (65,000 rows)", measure(xlsRows, [&] { return importRows(xls, "alim.xls"); }),
               100'000);
    if (wanted("store")) storeAndScreen(xlsx);
    if (only.isEmpty()) importScale();
    return 0;
}
