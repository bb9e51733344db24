// Backup speed: 100,000 records in 20 personal boxes, 50 documents of 1 MiB and 200 attachment
// files, backed up with a password. Reports, as median and spread over several runs:
//   - the whole build (inside the full-box section);
//   - the ZIP step alone (the same files through writeBackupZip) against 7-Zip making a ZIP file
//     with AES-256 of the same files: single-threaded at its default level (`-mmt=1`), with its
//     default threads, and at its fastest level (`-mx=1`), and against `gzip -6` (no encryption) of
//     a tar of the same files; each as input MB/s and its time over ours;
//   - the longest gap of a 10 ms UI-thread timer during the build, beside the time the full-box
//     section takes to open and close on its own (its box opening counts against no target);
//   - restoring into empty stores elsewhere: a backup of the same 100,000 records alone, as records/s
//     against the store's own batched put of those records (one putAll per box, the limit), and the
//     whole backup with its documents and attachments, as time against `7z x` of the very same
//     backup file into an empty folder; the documents and attachments 7-Zip unpacks are checked to
//     be the bytes our restore put in place;
//   - the writer's peak memory while it builds a backup of 1,000,000 records in 8 boxes (in a child
//     process of its own, above what the child held when it began), beside the largest box file.
//
//   backup_bench [runs=5]

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>

#include "../tests/support/peak_memory.h"
#include "../tests/support/run_task.h"
#include "app/area_logic.h"
#include "backup/backup_file.h"
#include "backup/backup_restore.h"
#include "backup/backup_zip.h"
#include "core/box_catalogue.h"
#include "core/box_store.h"
#include "core/document_store.h"
#include "kb/code_list_store.h"
#include "kb/content_store.h"
#include "kb/content_store_task.h"
#include "kb/menu_store.h"
#include "utils/platform/app_folders.h"

using namespace davo;

namespace {

const QString kPassword = QStringLiteral("Bench-Parola-2026");

// Text that compresses about as well as real notes and documents do: words from a small vocabulary
// in random order, with some random bytes mixed in.
QByteArray documentBytes(qsizetype size, quint32 seed) {
    static const char* words[] = {"eczane", "reçete", "ilaç", "doz",    "hasta", "fatura", "SGK",   "tutar",
                                  "tarih",  "miktar", "kutu", "tablet", "şurup", "etken",  "madde", "uyarı"};
    QRandomGenerator gen(seed);
    QByteArray out;
    out.reserve(size);
    while (out.size() < size) {
        if (gen.bounded(10) == 0) {
            for (int i = 0; i < 16; ++i) out.append(static_cast<char>(gen.bounded(256)));
        } else {
            out.append(words[gen.bounded(16)]);
            out.append(gen.bounded(8) == 0 ? '\n' : ' ');
        }
    }
    out.resize(size);
    return out;
}

void seed(const QString& documents) {
    const QStringList boxes = personalBoxNames().mid(0, 20);
    QRandomGenerator gen(7);
    for (const QString& name : boxes) {
        DataBox& box = BoxStore::openBox(name);
        QList<std::pair<QVariant, QVariant>> batch;
        for (int i = 0; i < 5000; ++i) {
            const QString id = QStringLiteral("%1-%2").arg(name).arg(i, 5, 10, QChar('0'));
            batch.append(
                {id, QVariantMap{{"id", id},
                                 {"title", QStringLiteral("Kayıt %1 · Çağrı Öztürk").arg(i)},
                                 {"amount", gen.bounded(100000) / 100.0},
                                 {"count", static_cast<int>(gen.bounded(500))},
                                 {"dueDate", QStringLiteral("2026-%1-15").arg(1 + i % 12, 2, 10, QChar('0'))},
                                 {"isPaid", i % 3 == 0},
                                 {"note", QString::fromUtf8(documentBytes(80, i)).toHtmlEscaped()}}});
            if (batch.size() == 500) {
                box.putAll(batch);
                batch.clear();
            }
        }
        box.flush();
    }
    for (const char* name : {"menu_nodes", "content_items", "code_lists"}) BoxStore::openBox(name);
    DocumentStore::setFilesDir(QDir(documents).filePath("davo_belgeler"));
    for (int i = 0; i < 50; ++i)
        DocumentStore::put(documentBytes(1 << 20, 1000 + i), QStringLiteral("belge_%1.pdf").arg(i));
    const QString files = QDir(documents).filePath("davo_files");
    for (int i = 0; i < 200; ++i) {
        const QString dir = QDir(files).filePath(QStringLiteral("ek_%1").arg(i / 20));
        QDir().mkpath(dir);
        QFile f(QDir(dir).filePath(QStringLiteral("ek_%1.pdf").arg(i)));
        f.open(QIODevice::WriteOnly);
        f.write(documentBytes(32768 + static_cast<qsizetype>(gen.bounded(65536)), 5000 + i));
    }
    ContentStore::releaseAll();
}

struct Spread {
    double median, low, high;
};

Spread spreadOf(QList<double> v) {
    std::sort(v.begin(), v.end());
    const qsizetype n = v.size();
    return {n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2, v.first(), v.last()};
}

qint64 folderBytes(const QString& dir) {
    qint64 total = 0;
    QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) total += QFileInfo(it.next()).size();
    return total;
}

// The entries of an unpacked backup in the order the build writes them.
BackupZipJob jobFor(const QString& unpacked, const QString& zipPath) {
    BackupZipJob job;
    job.zipPath = zipPath;
    job.password = kPassword;
    job.entries.append({"data.json", QDir(unpacked).filePath("data.json")});
    for (const char* folder : {"docdb", "files"}) {
        QStringList names;
        QDirIterator it(QDir(unpacked).filePath(folder), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) names << QDir(unpacked).relativeFilePath(it.next());
        names.sort();
        for (const QString& n : names) job.entries.append({n, QDir(unpacked).filePath(n)});
    }
    return job;
}

// An empty home in a new folder, as another machine would have it: the 20 record boxes and the
// content boxes open, nothing in them.
std::unique_ptr<QTemporaryDir> emptyHome(const QStringList& boxes) {
    BoxStore::closeAll();
    ContentStore::resetForTests();
    MenuStore::resetForTests();
    CodeListStore::resetForTests();
    DocumentStore::reset();
    auto home = std::make_unique<QTemporaryDir>();
    AppFolders::redirect(home->path());
    const QString documents = AppFolders::documents();
    BoxStore::init(documents);
    for (const QString& name : boxes) BoxStore::openBox(name);
    for (const char* name : {"menu_nodes", "content_items", "code_lists"}) BoxStore::openBox(name);
    DocumentStore::setFilesDir(QDir(documents).filePath("davo_belgeler"));
    return home;
}

int runTool(const QString& tool, const QStringList& args, const QString& dir) {
    QProcess p;
    p.setWorkingDirectory(dir);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LC_ALL", "C.UTF-8");
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStandardPaths::findExecutable(tool), args);
    p.closeWriteChannel();
    p.waitForFinished(-1);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "%s\n", p.readAll().constData());
        return 1;
    }
    return 0;
}

int runSevenZip(const QStringList& args, const QString& dir) {
    return runTool(QStringLiteral("7z"), args, dir);
}

// gzip -6 of a tar of the same files: tar only gathers, gzip compresses.
int runTarGzip(const QString& unpacked, const QString& out) {
    return runTool(QStringLiteral("sh"),
                   {"-c", QStringLiteral("tar -cf - data.json docdb files | gzip -6 > '%1'").arg(out)},
                   unpacked);
}

// Files below a folder by their path relative to it.
QStringList relativeFiles(const QString& dir) {
    QStringList out;
    QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) out << QDir(dir).relativeFilePath(it.next());
    out.sort();
    return out;
}

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What 7-Zip unpacked from the backup against what our restore put in place: every attachment
// file, and every document's bytes in the document store. Empty when they agree.
QString compareWithRestored(const QString& sevenZipOut, const QString& documents) {
    const QString files = QDir(sevenZipOut).filePath("files");
    const QString attachments = QDir(documents).filePath("davo_files");
    if (relativeFiles(files) != relativeFiles(attachments)) return "attachment names differ";
    for (const QString& f : relativeFiles(files))
        if (bytesOf(QDir(files).filePath(f)) != bytesOf(QDir(attachments).filePath(f)))
            return "attachment " + f + " differs";
    const QStringList ids = relativeFiles(QDir(sevenZipOut).filePath("docdb"));
    if (ids.isEmpty()) return "no documents";
    for (const QString& id : ids)
        if (DocumentStore::bytes(id).value_or(QByteArray()) !=
            bytesOf(QDir(sevenZipOut).filePath("docdb/" + id)))
            return "document " + id + " differs";
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The registers add their boxes to the personal ones the backup takes.
    registerAllAreaLogic();
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    if (QStandardPaths::findExecutable("7z").isEmpty()) {
        std::fprintf(stderr, "7z bulunamadı: p7zip-full paketini kurun.\n");
        return 1;
    }
    QTemporaryDir root;
    AppFolders::redirect(root.path());
    const QString documents = AppFolders::documents();
    BoxStore::init(documents);
    QElapsedTimer seeding;
    seeding.start();
    seed(documents);
    std::printf("seeded 100000 records in 20 boxes, 50 x 1 MiB documents, 200 attachments in %.1f s\n",
                seeding.elapsed() / 1000.0);

    QList<double> build, section, stall, ours, theirs, ratio;
    // Further peers: 7-Zip with its default threads, at -mx=1, and gzip -6 of a tar.
    struct Peer {
        const char* label;
        QList<double> rate, ratio;
    };
    Peer peers[] = {{"7z a -mmt (default threads)"}, {"7z a -mx=1"}, {"tar | gzip -6"}};
    const QString zip = QDir(root.path()).filePath("yedek.zip");
    const QString unpacked = QDir(root.path()).filePath("acik");
    qint64 inputBytes = 0;
    for (int run = 0; run < runs; ++run) {
        // The section alone: opening the content boxes and reloading the memory copies.
        QElapsedTimer t;
        t.start();
        testing::runTask(withFullBoxTask<void>([]() -> QCoro::Task<void> { co_return; }));
        section << t.elapsed();

        qint64 longest = 0;
        QElapsedTimer sinceTick;
        QTimer tick;
        tick.setInterval(10);
        QObject::connect(&tick, &QTimer::timeout, [&] { longest = std::max(longest, sinceTick.restart()); });
        QFile::remove(zip);
        t.restart();
        sinceTick.start();
        tick.start();
        testing::runTask(buildBackupFile(zip, kPassword, BackupScope::full));
        tick.stop();
        longest = std::max(longest, sinceTick.elapsed());
        build << t.elapsed();
        stall << longest;

        // The ZIP step on the very files the build packed, against 7-Zip on the same files.
        if (run == 0) {
            QDir(unpacked).removeRecursively();
            if (runSevenZip({"x", "-y", "-p" + kPassword, "-o" + unpacked, zip}, root.path()) != 0) return 1;
            inputBytes = folderBytes(unpacked);
        }
        const QString oursZip = QDir(root.path()).filePath("ours.zip");
        const QString theirsZip = QDir(root.path()).filePath("7z.zip");
        QFile::remove(oursZip);
        QFile::remove(theirsZip);
        t.restart();
        writeBackupZip(jobFor(unpacked, oursZip));
        const double oursMs = std::max<qint64>(1, t.elapsed());
        t.restart();
        if (runSevenZip({"a", "-tzip", "-mem=AES256", "-mmt=1", "-p" + kPassword, theirsZip, "data.json",
                         "docdb", "files"},
                        unpacked) != 0)
            return 1;
        const double theirsMs = std::max<qint64>(1, t.elapsed());
        const double mb = inputBytes / 1048576.0;
        ours << mb / (oursMs / 1000.0);
        theirs << mb / (theirsMs / 1000.0);
        ratio << theirsMs / oursMs;
        for (int i = 0; i < 3; ++i) {
            const QString out = QDir(root.path()).filePath(i < 2 ? "peer.zip" : "peer.tar.gz");
            QFile::remove(out);
            QStringList args = {"a", "-tzip", "-mem=AES256", "-p" + kPassword};
            if (i == 1) args << "-mx=1";
            args << out << "data.json"
                 << "docdb"
                 << "files";
            t.restart();
            if ((i < 2 ? runSevenZip(args, unpacked) : runTarGzip(unpacked, out)) != 0) return 1;
            const double ms = std::max<qint64>(1, t.elapsed());
            peers[i].rate << mb / (ms / 1000.0);
            peers[i].ratio << ms / oursMs;
            std::printf("run %d: %s %.0f ms (%lld bytes)\n", run + 1, peers[i].label, ms,
                        static_cast<long long>(QFileInfo(out).size()));
        }
        std::printf(
            "run %d: build %.0f ms, zip %.0f ms (%lld bytes), 7z %.0f ms (%lld bytes), stall %lld ms\n",
            run + 1, build.last(), oursMs, static_cast<long long>(QFileInfo(oursZip).size()), theirsMs,
            static_cast<long long>(QFileInfo(theirsZip).size()), longest);
    }

    // Restoring. The records of the seeded boxes, and a backup that holds only them.
    const QStringList boxes = personalBoxNames().mid(0, 20);
    QList<QList<std::pair<QVariant, QVariant>>> records;
    qint64 recordCount = 0;
    for (const QString& name : boxes) {
        const DataBox& box = BoxStore::box(name);
        QList<std::pair<QVariant, QVariant>> entries;
        for (const QVariant& key : box.keys()) entries.append({key.toString(), box.get(key)});
        recordCount += entries.size();
        records << entries;
    }
    const QString recordsZip = QDir(root.path()).filePath("kayitlar.zip");
    {
        const auto home = emptyHome(boxes);
        for (qsizetype i = 0; i < boxes.size(); ++i) BoxStore::box(boxes[i]).putAll(records[i]);
        testing::runTask(buildBackupFile(recordsZip, kPassword, BackupScope::full));
    }
    QList<double> restoreMs, putMs, restoreRate, putRate, restoreRatio, fullMs, sevenXMs, sevenXRatio;
    const QStringList sevenX = {"x", "-y", "-p" + kPassword};
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer t;
        {
            const auto home = emptyHome(boxes);
            t.start();
            testing::runTask(restoreFromBackupFile(recordsZip, kPassword));
            restoreMs << std::max<qint64>(1, t.elapsed());
        }
        {
            const auto home = emptyHome(boxes);
            t.restart();
            for (qsizetype i = 0; i < boxes.size(); ++i) {
                DataBox& box = BoxStore::box(boxes[i]);
                box.putAll(records[i]);
                box.flush();
            }
            putMs << std::max<qint64>(1, t.elapsed());
        }
        {
            const auto home = emptyHome(boxes);
            t.restart();
            testing::runTask(restoreFromBackupFile(zip, kPassword));
            fullMs << std::max<qint64>(1, t.elapsed());
            // 7-Zip unpacking the same file into an empty folder.
            const QString out = QDir(root.path()).filePath("7z_x");
            QDir(out).removeRecursively();
            QDir().mkpath(out);
            t.restart();
            if (runSevenZip(sevenX + QStringList{"-o" + out, zip}, root.path()) != 0) return 1;
            sevenXMs << std::max<qint64>(1, t.elapsed());
            if (run == 0) {
                const QString diff = compareWithRestored(out, AppFolders::documents());
                if (!diff.isEmpty()) {
                    std::fprintf(stderr, "7z x and our restore disagree: %s\n", qPrintable(diff));
                    return 1;
                }
            }
            QDir(out).removeRecursively();
        }
        restoreRate << recordCount / (restoreMs.last() / 1000.0);
        putRate << recordCount / (putMs.last() / 1000.0);
        restoreRatio << putMs.last() / restoreMs.last();
        sevenXRatio << fullMs.last() / sevenXMs.last();
        std::printf(
            "run %d: restore of %lld records %.0f ms, batched put %.0f ms, whole backup %.0f ms, 7z x %.0f "
            "ms\n",
            run + 1, static_cast<long long>(recordCount), restoreMs.last(), putMs.last(), fullMs.last(),
            sevenXMs.last());
    }

    // The writer's memory on a million records, as a pharmacy's own registers would hold them.
    const QStringList writerBoxes = boxes.mid(0, 8);
    constexpr int kPerBox = 125'000;
    qint64 largestBox = 0;
    std::optional<testing::ChildOutcome> writer;
    {
        const auto home = emptyHome(writerBoxes);
        for (const QString& name : writerBoxes) {
            DataBox& box = BoxStore::box(name);
            for (int from = 0; from < kPerBox; from += 25'000) {
                QList<std::pair<QVariant, QVariant>> batch;
                for (int i = from; i < from + 25'000; ++i) {
                    const QString id = QStringLiteral("%1-%2").arg(name).arg(i, 6, 10, QChar('0'));
                    batch.append({id, QVariantMap{{"id", id},
                                                  {"ad", QStringLiteral("Kayıt %1 · Çağrı Öztürk").arg(i)},
                                                  {"tutar", i * 1.25},
                                                  {"adet", i % 97},
                                                  {"tamam", i % 2 == 0},
                                                  {"etiketler", QVariantList{"kira", i}}}});
                }
                box.putAll(batch);
            }
            box.flush();
            largestBox = std::max(largestBox, QFileInfo(box.path()).size());
        }
        const QString millionZip = QDir(root.path()).filePath("milyon.zip");
        writer = testing::runMeasured(
            [&] { testing::runTask(buildBackupFile(millionZip, kPassword, BackupScope::full)); });
        if (!writer || !writer->message.isEmpty()) {
            std::fprintf(stderr, "backup of a million records failed: %s\n",
                         writer ? qPrintable(writer->message) : "child died");
            return 1;
        }
    }
    BoxStore::closeAll();

    const Spread sb = spreadOf(build), ss = spreadOf(section), so = spreadOf(ours), st = spreadOf(theirs),
                 sr = spreadOf(ratio), sl = spreadOf(stall);
    std::printf("input %.1f MB over %d runs\n", inputBytes / 1048576.0, runs);
    std::printf("backup build ms     median %.0f (min %.0f, max %.0f)\n", sb.median, sb.low, sb.high);
    std::printf("zip step MB/s       median %.1f (min %.1f, max %.1f)\n", so.median, so.low, so.high);
    std::printf("7z a MB/s           median %.1f (min %.1f, max %.1f)\n", st.median, st.low, st.high);
    std::printf("ratio to 7z         median %.2f (min %.2f, max %.2f)   target >= 0.5\n", sr.median, sr.low,
                sr.high);
    for (const Peer& peer : peers) {
        const Spread pr = spreadOf(peer.rate), pt = spreadOf(peer.ratio);
        std::printf(
            "%-28s MB/s median %.1f (min %.1f, max %.1f), ratio (its time / ours) median %.2f (min %.2f, "
            "max %.2f)\n",
            peer.label, pr.median, pr.low, pr.high, pt.median, pt.low, pt.high);
    }
    std::printf("longest stall ms    median %.0f (min %.0f, max %.0f)   target <= 50\n", sl.median, sl.low,
                sl.high);
    std::printf("section open+close  median %.0f ms (min %.0f, max %.0f)\n", ss.median, ss.low, ss.high);
    const Spread rm = spreadOf(restoreMs), rr = spreadOf(restoreRate), pr = spreadOf(putRate),
                 ra = spreadOf(restoreRatio), fm = spreadOf(fullMs);
    std::printf("restore ms          median %.0f (min %.0f, max %.0f)  %lld records\n", rm.median, rm.low,
                rm.high, static_cast<long long>(recordCount));
    std::printf("restore records/s   median %.0f (min %.0f, max %.0f)\n", rr.median, rr.low, rr.high);
    std::printf("putAll records/s    median %.0f (min %.0f, max %.0f)\n", pr.median, pr.low, pr.high);
    std::printf("ratio to putAll     median %.2f (min %.2f, max %.2f)   target >= 0.7\n", ra.median, ra.low,
                ra.high);
    std::printf("whole restore ms    median %.0f (min %.0f, max %.0f)\n", fm.median, fm.low, fm.high);
    const Spread sx = spreadOf(sevenXMs), sxr = spreadOf(sevenXRatio);
    std::printf("7z x ms             median %.0f (min %.0f, max %.0f)\n", sx.median, sx.low, sx.high);
    std::printf("restore / 7z x: %.2fx\n", sxr.median);
    std::printf("  7z %s -o<empty folder> yedek.zip; spread %.2fx-%.2fx over %d runs   target <= 2\n",
                (sevenX.join(' ').replace(kPassword, "<password>")).toUtf8().constData(), sxr.low, sxr.high,
                runs);
    std::printf("backup writer peak at 1000000 records: %.0f MiB\n", writer->peakGrowth / 1048576.0);
    std::printf("  largest box file %.0f MiB; peak / largest box file %.2fx   target <= 2.5\n",
                largestBox / 1048576.0,
                static_cast<double>(writer->peakGrowth) / std::max<qint64>(1, largestBox));
    return 0;
}
