// The record store against SQLite on the same 100,000 records (maps of about 200 bytes under
// text keys): one bulk write, reopening and reading every value, and a compaction after half
// of the records were overwritten. SQLite keeps the records as the same encoded bytes in one
// table (key TEXT PRIMARY KEY, value BLOB) in WAL mode, written in one transaction. Both sides
// hand their writes to the disk (fsync) before the clock stops. Ratios are murv / SQLite
// throughput for writing and SQLite / murv time for reading, so above 1 means murv is faster.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "murv/binary/binary_reader_impl.h"
#include "murv/binary/binary_writer_impl.h"
#include "murv/murv.h"

namespace {

constexpr int recordCount = 100000;

std::vector<std::pair<murv::Key, murv::Value>> makeRecords(int generation) {
    std::vector<std::pair<murv::Key, murv::Value>> out;
    out.reserve(recordCount);
    for (int i = 0; i < recordCount; ++i) {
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

struct Dir {
    std::filesystem::path path;
    Dir() : path(std::filesystem::temp_directory_path() / ("murv_bench_" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~Dir() { std::filesystem::remove_all(path); }
};

double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

struct Best {
    double value = std::numeric_limits<double>::max();
    void take(double s) { value = std::min(value, s); }
};
Best murvWrite, murvReopen, murvCompact, sqliteWrite, sqliteScan, sqliteScanDecode;

void check(int rc, sqlite3* db) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "SQLite: %s\n", sqlite3_errmsg(db));
        std::abort();
    }
}

void BM_MurvBulkWrite(benchmark::State& state) {
    const auto records = makeRecords(0);
    for (auto _ : state) {
        Dir dir;
        murv::MurvImpl engine;
        engine.init(dir.path.string());
        auto box = engine.openBox("bench");
        const auto start = std::chrono::steady_clock::now();
        box->putAll(records);
        box->flush();
        const double s = seconds(start);
        state.SetIterationTime(s);
        murvWrite.take(s);
        box->close();
    }
    state.SetItemsProcessed(state.iterations() * recordCount);
}

void BM_MurvReopenAndRead(benchmark::State& state) {
    Dir dir;
    murv::MurvImpl engine;
    engine.init(dir.path.string());
    engine.openBox("bench")->putAll(makeRecords(0));
    engine.closeAll();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto box = engine.openBox("bench");
        std::size_t fields = 0;
        for (const murv::Value& v : box->values()) fields += v.asMap().size();
        benchmark::DoNotOptimize(fields);
        const double s = seconds(start);
        state.SetIterationTime(s);
        murvReopen.take(s);
        box->close();
    }
    state.SetItemsProcessed(state.iterations() * recordCount);
}

void BM_MurvOverwriteHalfAndCompact(benchmark::State& state) {
    const auto records = makeRecords(0);
    auto half = makeRecords(1);
    half.resize(recordCount / 2);
    for (auto _ : state) {
        Dir dir;
        murv::MurvImpl engine;
        engine.init(dir.path.string());
        murv::OpenBoxOptions noAutomatic;
        noAutomatic.compactionStrategy = [](int, int) { return false; };
        auto box = engine.openBox("bench", noAutomatic);
        box->putAll(records);
        const auto start = std::chrono::steady_clock::now();
        box->putAll(half);
        box->compact();
        const double s = seconds(start);
        state.SetIterationTime(s);
        murvCompact.take(s);
        box->close();
    }
}

void BM_SqliteBulkWrite(benchmark::State& state) {
    const auto records = makeRecords(0);
    murv::MurvImpl registry;
    for (auto _ : state) {
        Dir dir;
        sqlite3* db = nullptr;
        check(sqlite3_open((dir.path / "bench.db").string().c_str(), &db), db);
        check(sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr), db);
        check(sqlite3_exec(db, "CREATE TABLE records (key TEXT PRIMARY KEY, value BLOB)", nullptr, nullptr,
                           nullptr),
              db);
        const auto start = std::chrono::steady_clock::now();
        check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
        sqlite3_stmt* insert = nullptr;
        check(sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO records VALUES (?, ?)", -1, &insert, nullptr),
              db);
        for (const auto& [key, value] : records) {
            murv::BinaryWriterImpl writer(registry);
            writer.write(value);
            const auto bytes = writer.toBytes();
            sqlite3_bind_text(insert, 1, key.asString().data(), static_cast<int>(key.asString().size()),
                              SQLITE_STATIC);
            sqlite3_bind_blob(insert, 2, bytes.data(), static_cast<int>(bytes.size()), SQLITE_STATIC);
            check(sqlite3_step(insert), db);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
        const double s = seconds(start);
        state.SetIterationTime(s);
        sqliteWrite.take(s);
        sqlite3_close(db);
    }
    state.SetItemsProcessed(state.iterations() * recordCount);
}

void runSqliteScan(benchmark::State& state, bool decode, Best& best) {
    Dir dir;
    murv::MurvImpl registry;
    const auto db_path = (dir.path / "bench.db").string();
    {
        sqlite3* db = nullptr;
        check(sqlite3_open(db_path.c_str(), &db), db);
        check(sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr), db);
        check(sqlite3_exec(db, "CREATE TABLE records (key TEXT PRIMARY KEY, value BLOB); BEGIN", nullptr,
                           nullptr, nullptr),
              db);
        sqlite3_stmt* insert = nullptr;
        check(sqlite3_prepare_v2(db, "INSERT INTO records VALUES (?, ?)", -1, &insert, nullptr), db);
        for (const auto& [key, value] : makeRecords(0)) {
            murv::BinaryWriterImpl writer(registry);
            writer.write(value);
            const auto bytes = writer.toBytes();
            sqlite3_bind_text(insert, 1, key.asString().data(), static_cast<int>(key.asString().size()),
                              SQLITE_TRANSIENT);
            sqlite3_bind_blob(insert, 2, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
            check(sqlite3_step(insert), db);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
        sqlite3_close(db);
    }
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        sqlite3* db = nullptr;
        check(sqlite3_open(db_path.c_str(), &db), db);
        sqlite3_stmt* scan = nullptr;
        check(sqlite3_prepare_v2(db, "SELECT key, value FROM records", -1, &scan, nullptr), db);
        std::size_t fields = 0;
        while (sqlite3_step(scan) == SQLITE_ROW) {
            const auto* blob = static_cast<const std::uint8_t*>(sqlite3_column_blob(scan, 1));
            const auto size = static_cast<std::size_t>(sqlite3_column_bytes(scan, 1));
            fields += static_cast<std::size_t>(sqlite3_column_bytes(scan, 0));
            if (decode) {
                murv::BinaryReaderImpl reader(std::span<const std::uint8_t>(blob, size), registry);
                fields += reader.read().asMap().size();
            } else {
                fields += size;
            }
        }
        sqlite3_finalize(scan);
        sqlite3_close(db);
        benchmark::DoNotOptimize(fields);
        const double s = seconds(start);
        state.SetIterationTime(s);
        best.take(s);
    }
    state.SetItemsProcessed(state.iterations() * recordCount);
}

void BM_SqliteScanAndDecode(benchmark::State& state) {
    runSqliteScan(state, true, sqliteScanDecode);
}
void BM_SqliteScanRawBytes(benchmark::State& state) {
    runSqliteScan(state, false, sqliteScan);
}

}  // namespace

BENCHMARK(BM_MurvBulkWrite)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteBulkWrite)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MurvReopenAndRead)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteScanAndDecode)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteScanRawBytes)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MurvOverwriteHalfAndCompact)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    const auto ran = [](const Best& a, const Best& b) {
        return a.value < std::numeric_limits<double>::max() && b.value < std::numeric_limits<double>::max();
    };
    const auto ms = [](const Best& b) { return b.value * 1000; };
    std::printf("\nbest of runs, %d records\n", recordCount);
    if (ran(murvWrite, sqliteWrite))
        std::printf(
            "bulk write      murv %8.1f ms   SQLite %8.1f ms   murv/SQLite throughput %.2fx (target >= 3)\n",
            ms(murvWrite), ms(sqliteWrite), sqliteWrite.value / murvWrite.value);
    if (ran(murvReopen, sqliteScanDecode))
        std::printf(
            "reopen + read   murv %8.1f ms   SQLite scan+decode %8.1f ms   murv/SQLite time %.2fx (target <= "
            "1.5)\n",
            ms(murvReopen), ms(sqliteScanDecode), murvReopen.value / sqliteScanDecode.value);
    if (ran(murvReopen, sqliteScan))
        std::printf("                                 SQLite raw scan    %8.1f ms   murv/SQLite time %.2fx\n",
                    ms(sqliteScan), murvReopen.value / sqliteScan.value);
    if (ran(murvCompact, murvCompact))
        std::printf("overwrite half + compact   murv %8.1f ms\n", ms(murvCompact));
    return 0;
}
