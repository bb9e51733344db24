// Data-pack install speed: a 200,000-line pack (menus, content items, drugs, code lists in the
// shares of a full published pack) streamed into real boxes in a temporary folder, against the
// limit: the same records written straight through the store's batched put (putAll of 400, then
// flush). Reports lines/s and the ratio to the limit, as median and spread over several runs.
//
// Both must leave the same keys and values in each box; a run where they differ prints MISMATCH.
//
// The UI thread's stalls: every gap of a 10 ms timer during the install is kept; a run is judged
// by the p99 of its gaps, printed as "install stall p99: X ms" (median over the runs) with the
// runs' spread. The longest gap of each run is shown beside it, and the slowest single putAll of
// 400 in the limit run: no install that writes 400 records at a time can stall less.
//
// The disk: right after each install, as many bytes as the install left in its boxes are written
// to a new file in the same folder and handed to the disk with fdatasync. Printed as
// "install / synced disk bandwidth: X" (install bytes/s over disk bytes/s, median of the runs'
// ratios) with the spread. Target: 0.4.
//
//
// Then the first-start install of the pack that ships with the program (the sample knowledge base
// and the ~28,000 real drug products): DataPackService::installBundled from a fresh home, as the
// first-run screen runs it, up to the drug store loaded from its box; against the same records
// written straight through putAll of 400 and flushed, and the drug store loaded the same way. Both
// must end with the same number of products in the store. Printed as
// "pack install (shipped): X ms" (median of the runs) with the runs' spread. Target: 2,000 ms.
//
//   datapack_bench [runs=5] [lines=200000]

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "../tests/support/run_task.h"
#include "app/app_database.h"
#include "core/box_store.h"
#include "core/document_store.h"
#include "core/net/pack_json.h"
#include "core/ordered_record.h"
#include "datapacks/data_pack_installer.h"
#include "datapacks/data_pack_service.h"
#include "datapacks/data_pack_writer.h"
#include "datapacks/pack_stream.h"
#include "datapacks/pack_values.h"
#include "drugs/paid_drug_repository.h"
#include "synced_disk_write.h"
#include "utils/platform/app_folders.h"
#include "utils/platform/asset_bundle.h"
#include "utils/platform/secure_storage.h"

using namespace davo;

namespace {

struct Records {
    QList<std::pair<QString, QVariant>> menus, contents, drugs, codes;
};

QVariant rec(std::initializer_list<std::pair<QString, QVariant>> members) {
    OrderedRecord r;
    for (const auto& [k, v] : members) r.set(k, v);
    return QVariant::fromValue(r);
}

// Shares of a full pack: content items dominate, then drug products; menus and code lists few.
Records makeRecords(int lines) {
    Records r;
    const int menus = lines * 4 / 100;
    const int codes = lines * 1 / 100;
    const int drugs = lines * 20 / 100;
    const int contents = lines - menus - codes - drugs;
    const QString note = QString("Etken madde, endikasyon, dozaj ve uyarılar örnek metni; ").repeated(6);
    for (int i = 0; i < menus; ++i) {
        const QString id = QString("menu_%1").arg(i, 6, 10, QChar('0'));
        const QVariant parent = i < 20 ? QVariant::fromValue(nullptr)
                                       : QVariant(QString("menu_%1").arg(i / 20, 6, 10, QChar('0')));
        r.menus.append({id, rec({{"id", id},
                                 {"title", "Menü " + QString::number(i)},
                                 {"parentId", parent},
                                 {"sortOrder", i % 50},
                                 {"colorHex", "#1565C0"},
                                 {"isPublished", true}})});
    }
    for (int i = 0; i < contents; ++i) {
        const QString id = QString("item_%1").arg(i, 7, 10, QChar('0'));
        r.contents.append({id, rec({{"id", id},
                                    {"menuNodeId", r.menus[i % menus].first},
                                    {"type", "note"},
                                    {"title", "Not " + QString::number(i)},
                                    {"sortOrder", i % 100},
                                    {"createdAt", "2026-10-01T00:00:00.000"},
                                    {"noteText", note},
                                    {"source", "örnek veri"},
                                    {"sourceDate", "2026-09"},
                                    {"reviewStatus", "derleme"}})});
    }
    for (int i = 0; i < drugs; ++i) {
        const QString barcode = QString("869%1").arg(i, 10, 10, QChar('0'));
        r.drugs.append({barcode, rec({{"barcode", barcode},
                                      {"name", "ÖRNEK İLAÇ " + QString::number(i) + " 500 MG 20 TABLET"},
                                      {"atc", "N02BE01"},
                                      {"substance", "PARASETAMOL"},
                                      {"price", 41.37 + i % 100},
                                      {"payment", "ödenir"},
                                      {"prescription", "normal"}})});
    }
    for (int i = 0; i < codes; ++i) {
        QStringList entries;
        for (int e = 0; e < 40; ++e)
            entries << QString("K%1.%2").arg(i).arg(e) << "Örnek kod başlığı " + QString::number(e);
        r.codes.append({r.menus[i % menus].first, entries});
    }
    return r;
}

struct Boxes {
    DataBox *menus, *contents, *codes, *drugs, *meta, *versions, *files;
};

Boxes openBoxes(const QString& folder) {
    BoxStore::init(folder);
    return {&BoxStore::openBox("menu_nodes"),     &BoxStore::openBox("content_items"),
            &BoxStore::openBox("code_lists"),     &BoxStore::openBox("paid_drugs"),
            &BoxStore::openBox("paid_drug_meta"), &BoxStore::openBox("content_versions"),
            &BoxStore::openBox("content_files")};
}

struct Run {
    double installLinesPerSecond;
    double limitLinesPerSecond;
    double stallP99Ms;  // p99 of the timer's gaps during the install
    double longestStallMs;
    double longestPutMs;  // the slowest single putAll of 400 in the limit run
    double installBytes;  // what the install left in its folder
    double installSeconds;
    double diskSeconds;  // the same bytes written and synced to a new file beside the boxes
    bool sameRecords;    // the install left the same keys and values in each box as the limit
};

// The keys and values of the record boxes, in the boxes' order.
QList<QVariantList> contentsOf(const Boxes& b) {
    QList<QVariantList> out;
    for (const DataBox* box : {b.menus, b.contents, b.codes, b.drugs, b.meta, b.versions})
        out << box->keys() << box->values();
    return out;
}

// The value at fraction p of the sorted samples (nearest rank).
double percentile(QList<double> v, double p) {
    std::sort(v.begin(), v.end());
    const auto at = static_cast<qsizetype>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(at, v.size() - 1)];
}

Run runOnce(const QByteArray& pack, const Records& records, qint64 lines) {
    Run run{};
    QList<QVariantList> limitRecords;
    {
        QTemporaryDir dir;
        Boxes b = openBoxes(dir.path());
        // The limit gets its records as ready maps; only the writing is timed.
        auto plain = [](const QList<std::pair<QString, QVariant>>& list) {
            QList<std::pair<QVariant, QVariant>> out;
            for (const auto& [k, v] : list) out.append({k, plainValue(v)});
            return out;
        };
        const auto menus = plain(records.menus), contents = plain(records.contents),
                   drugs = plain(records.drugs), codes = plain(records.codes);
        QElapsedTimer t;
        t.start();
        for (const auto& [box, list] :
             {std::pair{b.menus, &menus}, {b.contents, &contents}, {b.drugs, &drugs}, {b.codes, &codes}}) {
            for (qsizetype at = 0; at < list->size(); at += 400) {
                QElapsedTimer one;
                one.start();
                box->putAll(list->mid(at, 400));
                run.longestPutMs = std::max(run.longestPutMs, static_cast<double>(one.elapsed()));
            }
            box->flush();
        }
        run.limitLinesPerSecond = lines * 1000.0 / std::max<qint64>(1, t.elapsed());
        limitRecords = contentsOf(b);
        BoxStore::closeAll();
    }
    {
        QTemporaryDir dir;
        Boxes b = openBoxes(dir.path());
        DocumentBlobStore docs(*b.files, dir.path());
        QElapsedTimer sinceTick;
        QElapsedTimer t;
        QList<double> gaps;
        gaps.reserve(4096);
        QTimer tick;
        tick.setInterval(10);
        tick.setTimerType(Qt::PreciseTimer);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            gaps << static_cast<double>(sinceTick.nsecsElapsed()) / 1e6;
            sinceTick.restart();
        });
        t.start();
        sinceTick.start();
        tick.start();
        davo::testing::runTask(installDataPack(chunkedBytes(pack), *b.codes, *b.contents, *b.drugs, *b.meta,
                                               docs, *b.menus, {}, {}, b.versions, {}));
        gaps << static_cast<double>(sinceTick.nsecsElapsed()) / 1e6;
        const qint64 elapsedNs = t.nsecsElapsed();
        tick.stop();
        run.installSeconds = static_cast<double>(elapsedNs) / 1e9;
        run.installLinesPerSecond = static_cast<double>(lines) / run.installSeconds;
        run.stallP99Ms = percentile(gaps, 0.99);
        run.longestStallMs = *std::max_element(gaps.begin(), gaps.end());
        run.sameRecords = contentsOf(b) == limitRecords;
        BoxStore::closeAll();
        const std::filesystem::path folder = dir.path().toStdString();
        run.installBytes = static_cast<double>(bench::folderBytes(folder));
        run.diskSeconds = bench::syncedDiskWrite(folder, static_cast<std::int64_t>(run.installBytes));
    }
    return run;
}

struct Spread {
    double median, low, high;
};

Spread spreadOf(QList<double> v) {
    std::sort(v.begin(), v.end());
    const qsizetype n = v.size();
    const double median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    return {median, v.first(), v.last()};
}

// The record lines of the shipped pack by box, as ready maps for the peer.
struct ShippedRecords {
    QHash<QString, QList<std::pair<QVariant, QVariant>>> byBox;
    qint64 drugs = 0;
};

ShippedRecords shippedRecords(const QByteArray& pack) {
    ShippedRecords r;
    QByteArray text;
    ByteChunkSource chunks = gunzip(chunkedBytes(pack));
    while (const std::optional<QByteArray> c = chunks()) text += *c;
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {  // the first line is the header
        const std::optional<QVariant> line = parsePackJson(QString::fromUtf8(lines[i]));
        if (!line) continue;
        const QString k = jsonMember(*line, u"k").toString();
        const QVariant v = jsonMember(*line, u"v");
        if (k == u"m") r.byBox["menu_nodes"].append({jsonMember(v, u"id"), plainValue(v)});
        if (k == u"c") r.byBox["content_items"].append({jsonMember(v, u"id"), plainValue(v)});
        if (k == u"x") r.byBox["code_lists"].append({jsonMember(v, u"m"), plainValue(jsonMember(v, u"e"))});
        if (k == u"dm") r.byBox["paid_drug_meta"].append({QStringLiteral("meta"), plainValue(v)});
        if (k == u"d") {
            r.byBox["paid_drugs"].append({jsonMember(v, u"barcode"), plainValue(v)});
            ++r.drugs;
        }
    }
    return r;
}

// A fresh home as on the first start: the program's boxes opened, no store loaded.
void freshHome(const QString& folder) {
    BoxStore::closeAll();
    // The personal boxes' key stays in memory: no keychain service answers here.
    SecureStorage::setInstance(std::make_shared<MemorySecureStorage>());
    AppFolders::redirect(folder);
    BoxStore::init(AppFolders::documents());
    AppDatabase::openBoxes();
    DocumentStore::reset();
    DocumentStore::ensureOpen();
    PaidDrugRepository::resetForTests();
    DataPackService::resetForTests();
}

void shippedPackBench(int runs) {
    AssetBundle::setRoot(QCoreApplication::applicationDirPath() + QStringLiteral("/.."));
    const QByteArray pack = AssetBundle::load(DataPackService::kBundledPackAsset);
    const ShippedRecords records = shippedRecords(pack);
    std::printf("\nshipped pack: %.2f MB gzip, %lld drug products\n", pack.size() / 1048576.0,
                static_cast<long long>(records.drugs));
    QList<double> install, peer;
    for (int i = 0; i < runs; ++i) {
        {
            QTemporaryDir home;
            freshHome(home.path());
            QElapsedTimer t;
            t.start();
            davo::testing::runTask(DataPackService::instance().installBundled({}));
            install << static_cast<double>(t.nsecsElapsed()) / 1e6;
            if (PaidDrugRepository::instance().drugs().size() != records.drugs) {
                std::printf("MISMATCH: install left %lld products\n",
                            static_cast<long long>(PaidDrugRepository::instance().drugs().size()));
            }
            BoxStore::closeAll();
        }
        {
            QTemporaryDir home;
            freshHome(home.path());
            QElapsedTimer t;
            t.start();
            for (auto it = records.byBox.begin(); it != records.byBox.end(); ++it) {
                // The pack's boxes as the installer opens them: some open only on demand.
                DataBox& box =
                    BoxStore::isBoxOpen(it.key()) ? BoxStore::box(it.key()) : BoxStore::openBox(it.key());
                for (qsizetype at = 0; at < it->size(); at += 400) box.putAll(it->mid(at, 400));
                box.flush();
            }
            PaidDrugRepository::instance().load();
            PaidDrugRepository::instance().releaseBox();
            peer << static_cast<double>(t.nsecsElapsed()) / 1e6;
            if (PaidDrugRepository::instance().drugs().size() != records.drugs)
                std::printf("MISMATCH: peer\n");
            BoxStore::closeAll();
        }
        std::printf("run %d: install %.1f ms, peer %.1f ms\n", i + 1, install.last(), peer.last());
    }
    const Spread si = spreadOf(install), sp = spreadOf(peer);
    std::printf("pack install (shipped): %.1f ms\n", si.median);
    std::printf("  %d runs, min %.1f, max %.1f ms; target <= 2000 ms: %s\n", runs, si.low, si.high,
                si.median <= 2000.0 ? "met" : "MISSED");
    std::printf("  peer (putAll of 400, flush, load): median %.1f ms (min %.1f, max %.1f), ratio %.2f\n",
                sp.median, sp.low, sp.high, si.median / sp.median);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const int lines = argc > 2 ? std::max(1000, atoi(argv[2])) : 200000;

    const Records records = makeRecords(lines);
    DataPackWriter writer("bench");
    for (const auto& [id, v] : records.menus) writer.menu(v);
    for (const auto& [id, v] : records.contents) writer.content(v);
    for (const auto& [id, v] : records.drugs) writer.drug(v);
    for (const auto& [id, v] : records.codes) writer.codeList(id, v.toStringList());
    const QByteArray pack = writer.gzip();
    const qint64 total =
        records.menus.size() + records.contents.size() + records.drugs.size() + records.codes.size();
    std::printf(
        "pack: %lld record lines (%lld menus, %lld items, %lld drugs, %lld code lists), %.1f MB gzip\n",
        static_cast<long long>(total), static_cast<long long>(records.menus.size()),
        static_cast<long long>(records.contents.size()), static_cast<long long>(records.drugs.size()),
        static_cast<long long>(records.codes.size()), pack.size() / 1048576.0);

    QList<double> install, limit, ratio, stallP99, stall, put, disk;
    for (int i = 0; i < runs; ++i) {
        const Run r = runOnce(pack, records, total);
        install << r.installLinesPerSecond;
        limit << r.limitLinesPerSecond;
        ratio << r.installLinesPerSecond / r.limitLinesPerSecond;
        stallP99 << r.stallP99Ms;
        stall << r.longestStallMs;
        put << r.longestPutMs;
        // Both wrote the same bytes: the ratio of bandwidths is the ratio of times.
        disk << r.diskSeconds / r.installSeconds;
        if (!r.sameRecords) std::printf("MISMATCH: the install's boxes differ from the limit's\n");
        std::printf(
            "run %d: install %.0f lines/s, limit %.0f lines/s, ratio %.2f, stall p99 %.1f ms, longest %.0f "
            "ms, "
            "slowest putAll %.0f ms, %.1f MB written, disk %.0f ms, ratio to disk %.2f\n",
            i + 1, r.installLinesPerSecond, r.limitLinesPerSecond, ratio.last(), r.stallP99Ms,
            r.longestStallMs, r.longestPutMs, r.installBytes / 1048576.0, r.diskSeconds * 1000, disk.last());
    }
    const Spread si = spreadOf(install), sl = spreadOf(limit), sr = spreadOf(ratio), ss = spreadOf(stall),
                 sp = spreadOf(put), s99 = spreadOf(stallP99), sd = spreadOf(disk);
    std::printf("install lines/s   median %.0f (min %.0f, max %.0f)   target >= 100000\n", si.median, si.low,
                si.high);
    std::printf("limit lines/s     median %.0f (min %.0f, max %.0f)\n", sl.median, sl.low, sl.high);
    std::printf("ratio to limit    median %.2f (min %.2f, max %.2f)   target >= 0.5\n", sr.median, sr.low,
                sr.high);
    std::printf("install stall p99: %.1f ms\n", s99.median);
    std::printf(
        "  %d runs, min %.1f, max %.1f ms (p99 of each run's 10 ms timer gaps); target <= 50 ms: %s\n", runs,
        s99.low, s99.high, s99.median <= 50.0 ? "met" : "MISSED");
    std::printf("longest stall ms  median %.0f (min %.0f, max %.0f)   (information)\n", ss.median, ss.low,
                ss.high);
    std::printf("slowest putAll ms median %.0f (min %.0f, max %.0f)   (the store's own floor for a stall)\n",
                sp.median, sp.low, sp.high);
    std::printf("install / synced disk bandwidth: %.2f\n", sd.median);
    std::printf("  %d runs, min %.2f, max %.2f; target >= 0.4: %s\n", runs, sd.low, sd.high,
                sd.median >= 0.4 ? "met" : "MISSED");
    shippedPackBench(runs);
    return 0;
}
