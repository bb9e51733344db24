// The record store against SQLite on the same 100,000 records (maps of about 200 bytes under
// text keys). SQLite keeps the records as the same encoded bytes in one table; its main line is
// its best durable bulk mode (rollback journal, synchronous FULL, a WITHOUT ROWID table keyed by
// the text key, one transaction, a large page cache), its second line the WAL rowid table this
// benchmark used before. Every figure is the median of several runs with its spread (lowest and
// highest); nothing is the best run.
//
//   bulk write        putAll + flush of every record into a new box / one INSERT transaction;
//                     and against the disk itself: the same number of bytes written to a new file
//                     in the same folder and handed to the disk with fdatasync, in the same run
//   reopen            in a fresh process, as at program start: open the box and hold every
//                     decoded value / open the database, scan it and keep every decoded value;
//                     with the process's peak memory above what it had before the open
//   compaction        overwrite half of the records, then compact(); MB/s of the file read
//   put + flush       one record written and handed to the disk, on a box of 100,000 records;
//                     SQLite in rollback mode and in WAL mode, both with synchronous FULL
//   new box           opening a box that does not exist yet (its file and folder reach the disk)
//   encrypted open    the same box written with the AES cipher, opened in a fresh process, over
//                     the plain open of the same records; and the cipher alone (CBC decryption of
//                     the box's bytes in 256-byte values) in MB/s beside OpenSSL's EVP AES-256-CBC
//                     on the same core (AES-NI where the CPU has it)
//
// Usage: murv_bench [runs (default 7)]. MURV_BENCH_DIR picks the folder (default: the system's
// temporary folder); it should be on a real disk, as fsync on a memory file system costs nothing.
#include <openssl/evp.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QVariant>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/box_store.h"
#include "murv/binary/binary_reader_impl.h"
#include "murv/binary/binary_writer_impl.h"
#include "murv/crypto/murv_aes_cipher.h"
#include "murv/murv.h"
#include "synced_disk_write.h"

namespace {

constexpr int recordCount = 100000;
constexpr int singlePuts = 200;

using Records = std::vector<std::pair<murv::Key, murv::Value>>;

Records makeRecords(int generation, int count = recordCount) {
    Records out;
    out.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        char key[16];
        std::snprintf(key, sizeof key, "rec%07d", i);
        murv::ValueMap m{{"id", std::string(key)},
                         {"ad", "Parasetamol 500 mg tablet, 20 adet"},
                         {"barkod", "8699" + std::to_string(100000000 + i)},
                         {"fiyat", 42.75 + i % 100},
                         {"stok", i % 250 + generation},
                         {"aktif", true},
                         {"not", "Oda sıcaklığında, ışıktan uzak saklanmalıdır. Reçeteli satılır."}};
        out.emplace_back(std::string(key), murv::Value::map(std::move(m)));
    }
    return out;
}

std::filesystem::path benchRoot() {
    if (const char* d = std::getenv("MURV_BENCH_DIR")) return d;
    return std::filesystem::temp_directory_path();
}

struct Dir {
    std::filesystem::path path;
    explicit Dir(const std::string& tag)
        : path(benchRoot() / ("murv_bench_" + std::to_string(::getpid()) + "_" + tag)) {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~Dir() { std::filesystem::remove_all(path); }
};

using Clock = std::chrono::steady_clock;
double secondsSince(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

struct Series {
    std::vector<double> v;
    void add(double x) { v.push_back(x); }
    double at(double p) const {
        std::vector<double> s = v;
        std::sort(s.begin(), s.end());
        return s[std::min(s.size() - 1,
                          static_cast<std::size_t>(p * static_cast<double>(s.size() - 1) + 0.5))];
    }
    double median() const { return at(0.5); }
    double lo() const { return *std::min_element(v.begin(), v.end()); }
    double hi() const { return *std::max_element(v.begin(), v.end()); }
};

void check(int rc, sqlite3* db) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "SQLite: %s\n", sqlite3_errmsg(db));
        std::abort();
    }
}
void exec(sqlite3* db, const char* sql) {
    check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db);
}

// best: rollback journal, WITHOUT ROWID, large cache; wal: the old rowid peer in WAL mode;
// walBest: WAL with the best mode's table and cache. All with synchronous FULL.
enum class SqliteMode { best, wal, walBest };

sqlite3* openSqlite(const std::string& path, SqliteMode mode) {
    sqlite3* db = nullptr;
    check(sqlite3_open(path.c_str(), &db), db);
    exec(db, "PRAGMA synchronous=FULL");
    exec(db, mode == SqliteMode::best ? "PRAGMA journal_mode=DELETE" : "PRAGMA journal_mode=WAL");
    if (mode != SqliteMode::wal) exec(db, "PRAGMA cache_size=-131072");
    return db;
}

void createTable(sqlite3* db, SqliteMode mode) {
    exec(db, mode != SqliteMode::wal
                 ? "CREATE TABLE IF NOT EXISTS records (key TEXT PRIMARY KEY, value BLOB) WITHOUT ROWID"
                 : "CREATE TABLE IF NOT EXISTS records (key TEXT PRIMARY KEY, value BLOB)");
}

// The stored bytes of one key, empty when the key is missing.
murv::Bytes sqliteValue(sqlite3* db, const std::string& key) {
    sqlite3_stmt* select = nullptr;
    check(sqlite3_prepare_v2(db, "SELECT value FROM records WHERE key = ?", -1, &select, nullptr), db);
    sqlite3_bind_text(select, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    murv::Bytes out;
    if (sqlite3_step(select) == SQLITE_ROW) {
        const auto* blob = static_cast<const std::uint8_t*>(sqlite3_column_blob(select, 0));
        out.assign(blob, blob + sqlite3_column_bytes(select, 0));
    }
    sqlite3_finalize(select);
    return out;
}

// Encodes and inserts the records in one transaction, as the store's peer does its whole job.
void sqliteInsertAll(sqlite3* db, const Records& records, const murv::TypeRegistry& registry) {
    exec(db, "BEGIN");
    sqlite3_stmt* insert = nullptr;
    check(sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO records VALUES (?, ?)", -1, &insert, nullptr), db);
    for (const auto& [key, value] : records) {
        murv::BinaryWriterImpl writer(registry, 512);
        writer.write(value);
        const auto bytes = writer.toBytes();
        sqlite3_bind_text(insert, 1, key.asString().data(), static_cast<int>(key.asString().size()),
                          SQLITE_STATIC);
        sqlite3_bind_blob(insert, 2, bytes.data(), static_cast<int>(bytes.size()), SQLITE_STATIC);
        check(sqlite3_step(insert), db);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    exec(db, "COMMIT");
}

std::int64_t fileBytes(const std::filesystem::path& p) {
    std::error_code ec;
    const auto n = std::filesystem::file_size(p, ec);
    return ec ? 0 : static_cast<std::int64_t>(n);
}

// --- fresh-process reopen -------------------------------------------------------------------

long rssKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

long peakKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// The key of the encrypted box; any 32 bytes do.
std::shared_ptr<const murv::MurvCipher> benchCipher() {
    std::vector<std::uint8_t> key(32);
    for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(7 * i + 3);
    return std::make_shared<murv::MurvAesCipher>(std::span<const std::uint8_t>(key));
}

// Runs in the child: prints "seconds peak-above-start-kB".
int childMain(const std::string& what, const std::string& path) {
    const long before = rssKb();
    std::size_t fields = 0;
    const auto start = Clock::now();
    double s = 0;
    if (what == "murv" || what == "murv-aes") {
        murv::MurvImpl engine;
        engine.init(path);
        murv::OpenBoxOptions options;
        if (what == "murv-aes") options.encryptionCipher = benchCipher();
        auto box = engine.openBox(what == "murv" ? "bench" : "secret", options);
        for (const auto& node : box->keystore()) fields += node.value.value.asMap().size();
        s = secondsSince(start);
        std::printf("%.6f %ld %zu\n", s, peakKb() - before, fields);
        std::fflush(stdout);
        std::_Exit(0);  // the figures are taken; tearing the index down is not part of them
    }
    if (what == "values" || what == "foreach") {
        // The program's own reading of a whole box: QVariant maps from the box handle.
        davo::BoxStore::init(QString::fromStdString(path));
        const davo::DataBox& box = davo::BoxStore::openBox(QStringLiteral("bench"));
        if (what == "values") {
            const QVariantList values = box.values();
            for (const QVariant& v : values) fields += static_cast<std::size_t>(v.toMap().size());
        } else {
            box.forEachValue(
                [&](const QVariant& v) { fields += static_cast<std::size_t>(v.toMap().size()); });
        }
        s = secondsSince(start);
        std::printf("%.6f %ld %zu\n", s, peakKb() - before, fields);
        std::fflush(stdout);
        std::_Exit(0);
    }
    murv::MurvImpl registry;
    sqlite3* db = nullptr;
    check(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), db);
    sqlite3_stmt* scan = nullptr;
    check(sqlite3_prepare_v2(db, "SELECT key, value FROM records", -1, &scan, nullptr), db);
    Records kept;
    while (sqlite3_step(scan) == SQLITE_ROW) {
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(scan, 0));
        const auto keyLength = static_cast<std::size_t>(sqlite3_column_bytes(scan, 0));
        const auto* blob = static_cast<const std::uint8_t*>(sqlite3_column_blob(scan, 1));
        const auto size = static_cast<std::size_t>(sqlite3_column_bytes(scan, 1));
        murv::BinaryReaderImpl reader(std::span<const std::uint8_t>(blob, size), registry);
        kept.emplace_back(std::string(key, keyLength), reader.read());
    }
    sqlite3_finalize(scan);
    for (const auto& kv : kept) fields += kv.second.asMap().size();
    s = secondsSince(start);
    std::printf("%.6f %ld %zu\n", s, peakKb() - before, fields);
    std::fflush(stdout);
    std::_Exit(0);  // the database stays open as a program holding its records would keep it
}

std::string selfPath() {
    char buffer[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) std::abort();
    return std::string(buffer, static_cast<std::size_t>(n));
}

struct ChildResult {
    double seconds = 0;
    long peakKb = 0;
};

ChildResult runChild(const std::string& what, const std::string& path) {
    const std::string command = "'" + selfPath() + "' --child " + what + " '" + path + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) std::abort();
    ChildResult r;
    std::size_t fields = 0;
    if (std::fscanf(pipe, "%lf %ld %zu", &r.seconds, &r.peakKb, &fields) != 3) std::abort();
    ::pclose(pipe);
    if (fields != static_cast<std::size_t>(recordCount) * 7) {
        std::fprintf(stderr, "%s read %zu fields\n", what.c_str(), fields);
        std::abort();
    }
    return r;
}

// --- the cipher alone ----------------------------------------------------------------------

// MB/s of CBC decryption over `total` bytes in values of `valueSize` bytes (each with its own IV):
// the engine's cipher, then OpenSSL's with the same key, checked to give the same plain bytes.
std::pair<double, double> cipherThroughput(std::size_t total, std::size_t valueSize) {
    std::vector<std::uint8_t> key(32);
    for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(7 * i + 3);
    const murv::MurvAesCipher cipher{std::span<const std::uint8_t>(key)};
    const std::size_t values = total / valueSize;
    const std::size_t stored = 16 + (valueSize / 16 + 1) * 16;
    std::vector<std::uint8_t> plain(valueSize), box(values * stored), ours(valueSize + 16),
        theirs(valueSize + 32);
    for (std::size_t i = 0; i < valueSize; ++i) plain[i] = static_cast<std::uint8_t>(i * 31);
    for (std::size_t v = 0; v < values; ++v)
        cipher.encrypt(plain.data(), plain.size(), box.data(), v * stored);
    auto start = Clock::now();
    std::size_t sum = 0;
    for (std::size_t v = 0; v < values; ++v)
        sum += cipher.decrypt(box.data(), v * stored, stored, ours.data());
    const double oursSeconds = secondsSince(start);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_CIPHER* aes = EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr);
    start = Clock::now();
    std::size_t theirSum = 0;
    for (std::size_t v = 0; v < values; ++v) {
        const std::uint8_t* value = box.data() + v * stored;
        int n = 0, last = 0;
        EVP_DecryptInit_ex2(ctx, aes, key.data(), value, nullptr);
        EVP_DecryptUpdate(ctx, theirs.data(), &n, value + 16, static_cast<int>(stored - 16));
        EVP_DecryptFinal_ex(ctx, theirs.data() + n, &last);
        theirSum += static_cast<std::size_t>(n + last);
    }
    const double theirSeconds = secondsSince(start);
    EVP_CIPHER_free(aes);
    EVP_CIPHER_CTX_free(ctx);
    if (sum != theirSum || std::memcmp(ours.data(), theirs.data(), valueSize) != 0 ||
        std::memcmp(ours.data(), plain.data(), valueSize) != 0) {
        std::fprintf(stderr, "the cipher and OpenSSL disagree\n");
        std::abort();
    }
    const double mb = static_cast<double>(values * stored) / (1024.0 * 1024.0);
    return {mb / oursSeconds, mb / theirSeconds};
}

// --- report ---------------------------------------------------------------------------------

void line(const char* what, const Series& s, const char* unit, double scale = 1.0) {
    std::printf("  %-34s median %9.2f %s   spread %9.2f .. %9.2f\n", what, s.median() * scale, unit,
                s.lo() * scale, s.hi() * scale);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--child") == 0) return childMain(argv[2], argv[3]);
    const int runs = argc > 1 ? std::max(5, std::atoi(argv[1])) : 7;
    const Records records = makeRecords(0);
    Records half = makeRecords(1);
    half.resize(recordCount / 2);
    murv::MurvImpl registry;

    Series murvWrite, bestWrite, walWrite, diskWrite, diskRatio;
    std::int64_t murvFile = 0, bestFile = 0;
    for (int run = 0; run < runs; ++run) {
        {
            Dir dir("write");
            murv::MurvImpl engine;
            engine.init(dir.path.string());
            auto box = engine.openBox("bench");
            const auto start = Clock::now();
            box->putAll(records);
            box->flush();
            murvWrite.add(secondsSince(start));
            box->close();
            murvFile = fileBytes(dir.path / "bench.murv");
            // The disk alone, with the bytes the bulk write produced, right after it.
            diskWrite.add(bench::syncedDiskWrite(dir.path, murvFile));
            diskRatio.add(diskWrite.v.back() / murvWrite.v.back());
        }
        for (SqliteMode mode : {SqliteMode::best, SqliteMode::wal}) {
            Dir dir("sqlite");
            const auto path = (dir.path / "bench.db").string();
            sqlite3* db = openSqlite(path, mode);
            createTable(db, mode);
            const auto start = Clock::now();
            sqliteInsertAll(db, records, registry);
            (mode == SqliteMode::best ? bestWrite : walWrite).add(secondsSince(start));
            sqlite3_close(db);
            if (mode == SqliteMode::best) bestFile = fileBytes(path);
        }
    }

    // One box and one database, reopened by fresh processes taking turns.
    Series murvReopen, sqliteReopen, murvPeak, sqlitePeak, secretReopen;
    std::int64_t secretFile = 0;
    Series viaValues, viaForEach;
    {
        Dir dir("reopen");
        {
            murv::MurvImpl engine;
            engine.init(dir.path.string());
            engine.openBox("bench")->putAll(records);
            engine.closeAll();
        }
        {
            murv::MurvImpl engine;
            engine.init(dir.path.string());
            murv::OpenBoxOptions options;
            options.encryptionCipher = benchCipher();
            engine.openBox("secret", options)->putAll(records);
            engine.closeAll();
            secretFile = fileBytes(dir.path / "secret.murv");
        }
        const auto dbPath = (dir.path / "bench.db").string();
        {
            sqlite3* db = openSqlite(dbPath, SqliteMode::best);
            createTable(db, SqliteMode::best);
            sqliteInsertAll(db, records, registry);
            sqlite3_close(db);
        }
        for (int run = 0; run < runs; ++run) {
            const ChildResult m = runChild("murv", dir.path.string());
            murvReopen.add(m.seconds);
            murvPeak.add(static_cast<double>(m.peakKb));
            secretReopen.add(runChild("murv-aes", dir.path.string()).seconds);
            viaValues.add(static_cast<double>(runChild("values", dir.path.string()).peakKb));
            viaForEach.add(static_cast<double>(runChild("foreach", dir.path.string()).peakKb));
            const ChildResult q = runChild("sqlite", dbPath);
            sqliteReopen.add(q.seconds);
            sqlitePeak.add(static_cast<double>(q.peakKb));
        }
    }

    Series compactSeconds;
    std::int64_t beforeCompact = 0, afterCompact = 0;
    for (int run = 0; run < runs; ++run) {
        Dir dir("compact");
        murv::MurvImpl engine;
        engine.init(dir.path.string());
        murv::OpenBoxOptions noAutomatic;
        noAutomatic.compactionStrategy = [](int, int) { return false; };
        auto box = engine.openBox("bench", noAutomatic);
        box->putAll(records);
        box->putAll(half);
        box->flush();
        beforeCompact = fileBytes(dir.path / "bench.murv");
        const auto start = Clock::now();
        box->compact();
        compactSeconds.add(secondsSince(start));
        afterCompact = fileBytes(dir.path / "bench.murv");
        box->close();
    }

    Series murvPut, sqlitePut, walPut;
    {
        Dir dir("single");
        murv::MurvImpl engine;
        engine.init(dir.path.string());
        auto box = engine.openBox("bench");
        box->putAll(records);
        box->flush();
        struct Peer {
            sqlite3* db = nullptr;
            sqlite3_stmt* insert = nullptr;
            Series* times = nullptr;
        };
        Peer peers[2];
        const SqliteMode modes[2] = {SqliteMode::best, SqliteMode::walBest};
        for (int p = 0; p < 2; ++p) {
            const auto dbPath = (dir.path / (p == 0 ? "rollback.db" : "wal.db")).string();
            peers[p].db = openSqlite(dbPath, modes[p]);
            peers[p].times = p == 0 ? &sqlitePut : &walPut;
            createTable(peers[p].db, modes[p]);
            sqliteInsertAll(peers[p].db, records, registry);
            check(sqlite3_prepare_v2(peers[p].db, "INSERT OR REPLACE INTO records VALUES (?, ?)", -1,
                                     &peers[p].insert, nullptr),
                  peers[p].db);
        }
        const Records changed = makeRecords(2, singlePuts);
        for (const auto& [key, value] : changed) {
            auto start = Clock::now();
            box->put(key, value);
            box->flush();
            murvPut.add(secondsSince(start));
            for (Peer& peer : peers) {
                start = Clock::now();
                murv::BinaryWriterImpl writer(registry, 512);
                writer.write(value);
                const auto bytes = writer.toBytes();
                sqlite3_bind_text(peer.insert, 1, key.asString().data(),
                                  static_cast<int>(key.asString().size()), SQLITE_STATIC);
                sqlite3_bind_blob(peer.insert, 2, bytes.data(), static_cast<int>(bytes.size()),
                                  SQLITE_STATIC);
                check(sqlite3_step(peer.insert), peer.db);
                sqlite3_reset(peer.insert);
                peer.times->add(secondsSince(start));
            }
        }
        // Every store holds the changed records, byte for byte as the box encodes them.
        for (const auto& [key, value] : changed) {
            murv::BinaryWriterImpl writer(registry, 512);
            writer.write(box->get(key));
            const auto span = writer.toBytes();
            const murv::Bytes expected(span.begin(), span.end());
            for (Peer& peer : peers)
                if (sqliteValue(peer.db, std::string(key.asString())) != expected) {
                    std::fprintf(stderr, "put + flush: SQLite and the box disagree on %s\n",
                                 std::string(key.asString()).c_str());
                    std::abort();
                }
        }
        for (Peer& peer : peers) {
            sqlite3_finalize(peer.insert);
            sqlite3_close(peer.db);
        }
        box->close();
    }

    // Opening a box that does not exist yet creates its file and hands the folder to the disk.
    Series create;
    {
        Dir dir("create");
        murv::MurvImpl engine;
        engine.init(dir.path.string());
        for (int i = 0; i < 20; ++i) {
            const auto start = Clock::now();
            auto box = engine.openBox("new" + std::to_string(i));
            create.add(secondsSince(start));
            box->close();
        }
    }

    const double mb = 1024.0 * 1024.0;
    std::printf("murv_bench: %d records, %d runs per figure (median and lowest .. highest)\n", recordCount,
                runs);
    std::printf("files: box %.1f MB, SQLite (WITHOUT ROWID) %.1f MB\n", static_cast<double>(murvFile) / mb,
                static_cast<double>(bestFile) / mb);
    std::printf("bulk write (putAll + flush / one transaction)\n");
    line("murv", murvWrite, "ms", 1000);
    line("SQLite rollback, WITHOUT ROWID", bestWrite, "ms", 1000);
    line("SQLite WAL, rowid (old peer)", walWrite, "ms", 1000);
    std::printf("  murv/SQLite throughput: %.2fx best mode (target >= 2), %.2fx WAL\n",
                bestWrite.median() / murvWrite.median(), walWrite.median() / murvWrite.median());
    line("disk: same bytes, write + fdatasync", diskWrite, "ms", 1000);
    {
        Series murvRate, diskRate;
        for (std::size_t i = 0; i < murvWrite.v.size(); ++i) {
            murvRate.add(static_cast<double>(murvFile) / mb / murvWrite.v[i]);
            diskRate.add(static_cast<double>(murvFile) / mb / diskWrite.v[i]);
        }
        line("murv bulk write", murvRate, "MB/s");
        line("disk, synced", diskRate, "MB/s");
    }
    std::printf("bulk write / synced disk bandwidth: %.2f\n", diskRatio.median());
    std::printf("  spread of the per-run ratio %.2f .. %.2f over %d runs (target >= 0.8)\n", diskRatio.lo(),
                diskRatio.hi(), runs);
    std::printf("reopen in a fresh process, every value decoded and held\n");
    line("murv open", murvReopen, "ms", 1000);
    line("SQLite scan and keep", sqliteReopen, "ms", 1000);
    line("murv peak memory above start", murvPeak, "MB", 1.0 / 1024);
    line("SQLite peak memory above start", sqlitePeak, "MB", 1.0 / 1024);
    std::printf("  murv/SQLite time: %.2fx (target <= 1); murv peak / file size: %.2fx (target <= 2)\n",
                murvReopen.median() / sqliteReopen.median(),
                murvPeak.median() * 1024 / static_cast<double>(murvFile));
    std::printf("compaction after overwriting half (%.1f MB read, %.1f MB kept)\n",
                static_cast<double>(beforeCompact) / mb, static_cast<double>(afterCompact) / mb);
    line("murv compact", compactSeconds, "ms", 1000);
    std::printf("  %.0f MB/s of file read, %.0f MB/s of file written (target >= 200)\n",
                static_cast<double>(beforeCompact) / mb / compactSeconds.median(),
                static_cast<double>(afterCompact) / mb / compactSeconds.median());
    std::printf("single put + flush on a box of %d records (%d puts)\n", recordCount, singlePuts);
    line("murv", murvPut, "ms", 1000);
    std::printf("  %-34s p99    %9.2f ms\n", "murv", murvPut.at(0.99) * 1000);
    line("SQLite rollback, WITHOUT ROWID", sqlitePut, "ms", 1000);
    std::printf("  %-34s p99    %9.2f ms\n", "SQLite rollback", sqlitePut.at(0.99) * 1000);
    line("SQLite WAL, synchronous FULL", walPut, "ms", 1000);
    std::printf("  %-34s p99    %9.2f ms\n", "SQLite WAL", walPut.at(0.99) * 1000);
    std::printf("  murv/SQLite put + flush time: %.2fx rollback, %.2fx WAL\n",
                murvPut.median() / sqlitePut.median(), murvPut.median() / walPut.median());
    std::printf("creating a new box (file, lock and folder sync; 20 boxes)\n");
    line("murv openBox", create, "ms", 1000);

    Series ours, theirs, cipherRatio;
    for (int run = 0; run < runs; ++run) {
        const auto [a, b] = cipherThroughput(std::size_t(32) << 20, 256);
        ours.add(a);
        theirs.add(b);
        cipherRatio.add(b / a);
    }
    Series openRatio;
    for (std::size_t i = 0; i < secretReopen.v.size(); ++i)
        openRatio.add(secretReopen.v[i] / murvReopen.v[i]);
    std::printf("encrypted box (%.1f MB), reopened in a fresh process as above\n",
                static_cast<double>(secretFile) / mb);
    line("murv encrypted open", secretReopen, "ms", 1000);
    line("murv plain open", murvReopen, "ms", 1000);
    std::printf("encrypted open / plain open: %.2fx\n", openRatio.median());
    std::printf("  spread of the per-run ratio %.2fx .. %.2fx (target <= 1.5)\n", openRatio.lo(),
                openRatio.hi());
    std::printf("cipher alone: CBC decryption of 32 MB in 256-byte values, one core\n");
    line("murv AES-256-CBC (tables)", ours, "MB/s");
    line("OpenSSL EVP AES-256-CBC", theirs, "MB/s");
    std::printf("OpenSSL / murv cipher throughput: %.2fx\n", cipherRatio.median());
    std::printf("whole box read through the program's box handle (peak memory above start)\n");
    line("values() as one QVariant list", viaValues, "MB", 1.0 / 1024);
    line("forEachValue(), one value at a time", viaForEach, "MB", 1.0 / 1024);
    std::printf("whole-box read memory / file size: %.2fx\n",
                viaForEach.median() * 1024 / static_cast<double>(murvFile));
    std::printf("  target <= 2.5\n");
    return 0;
}
