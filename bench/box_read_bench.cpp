// A whole box read through the program's box handle, the way the repositories read theirs: one
// value at a time (forEachValue) against the whole box as one list (values()), at 10,000, 100,000
// and 1,000,000 records (maps of about 200 bytes under text keys). Each read runs in a fresh
// process that first opens and reads a small box, so the figure is what the read itself holds and
// not the library code a running program has loaded long before; the peak is the process's
// high-water mark above what it had then. Both reads must hand over the same values (a checksum
// of every member), or the benchmark stops.
//
// Prints, with medians of the runs:
//   whole-box read peak / file at 10k, 100k, 1M records: a.aax, b.bbx, c.ccx   (forEachValue; goal <= 2.5)
// and a spread line per size beside values() for the same box.
//
// Usage: box_read_bench [runs (default 5)]. MURV_BENCH_DIR picks the folder (default: the
// system's temporary folder).
#include <sys/resource.h>
#include <unistd.h>

#include <QVariant>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/box_store.h"
#include "murv/murv.h"

namespace {

void writeBox(const std::filesystem::path& dir, const std::string& name, int count) {
    murv::MurvImpl engine;
    engine.init(dir.string());
    auto box = engine.openBox(name);
    constexpr int kBatch = 50000;
    for (int from = 0; from < count; from += kBatch) {
        std::vector<std::pair<murv::Key, murv::Value>> batch;
        for (int i = from; i < std::min(count, from + kBatch); ++i) {
            char key[16];
            std::snprintf(key, sizeof key, "rec%07d", i);
            murv::ValueMap m{{"id", std::string(key)},
                             {"ad", "Parasetamol 500 mg tablet, 20 adet"},
                             {"barkod", "8699" + std::to_string(100000000 + i)},
                             {"fiyat", 42.75 + i % 100},
                             {"stok", i % 250},
                             {"aktif", true},
                             {"not", "Oda sıcaklığında, ışıktan uzak saklanmalıdır. Reçeteli satılır."}};
            batch.emplace_back(std::string(key), murv::Value::map(std::move(m)));
        }
        box->putAll(batch);
    }
    engine.closeAll();
}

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

// FNV-1a over every member name and value as text, in the order the read hands them over.
struct Checksum {
    unsigned long long h = 1469598103934665603ULL;
    void add(const QString& text) {
        for (const QChar c : text) {
            h ^= c.unicode();
            h *= 1099511628211ULL;
        }
    }
    void add(const QVariant& value) {
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            add(it.key());
            add(it.value().toString());
        }
    }
};

// Runs in the child: prints "peak-above-start-kB checksum".
int childMain(const std::string& how, const std::string& dir) {
    davo::BoxStore::init(QString::fromStdString(dir));
    {
        Checksum warm;
        davo::DataBox& small = davo::BoxStore::openBox(QStringLiteral("warm"));
        small.forEachValue([&](const QVariant& v) { warm.add(v); });
        for (const QVariant& v : small.values()) warm.add(v);
        small.close();
    }
    const long before = rssKb();
    Checksum sum;
    const davo::DataBox& box = davo::BoxStore::openBox(QStringLiteral("bench"));
    if (how == "values") {
        const QVariantList values = box.values();
        for (const QVariant& v : values) sum.add(v);
    } else {
        box.forEachValue([&](const QVariant& v) { sum.add(v); });
    }
    std::printf("%ld %llu\n", peakKb() - before, sum.h);
    std::fflush(stdout);
    std::_Exit(0);  // the figures are taken; tearing the box down is not part of them
}

std::string selfPath() {
    char buffer[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) std::abort();
    return std::string(buffer, static_cast<std::size_t>(n));
}

std::pair<long, unsigned long long> runChild(const std::string& how, const std::string& dir) {
    const std::string command = "'" + selfPath() + "' --child " + how + " '" + dir + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) std::abort();
    long kb = 0;
    unsigned long long sum = 0;
    if (std::fscanf(pipe, "%ld %llu", &kb, &sum) != 2) std::abort();
    ::pclose(pipe);
    return {kb, sum};
}

struct Series {
    std::vector<double> v;
    double median() const {
        std::vector<double> s = v;
        std::sort(s.begin(), s.end());
        return s[s.size() / 2];
    }
    double lo() const { return *std::min_element(v.begin(), v.end()); }
    double hi() const { return *std::max_element(v.begin(), v.end()); }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--child") return childMain(argv[2], argv[3]);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const char* root = std::getenv("MURV_BENCH_DIR");
    const std::filesystem::path dir =
        std::filesystem::path(root ? root : std::filesystem::temp_directory_path()) /
        ("box_read_bench_" + std::to_string(::getpid()));

    struct Size {
        int records;
        const char* label;
    };
    const std::vector<Size> sizes{{10000, "10k"}, {100000, "100k"}, {1000000, "1M"}};
    std::vector<double> ratios;
    std::vector<std::string> spreads;
    for (const Size& size : sizes) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        writeBox(dir, "warm", 100);
        writeBox(dir, "bench", size.records);
        const auto file = static_cast<double>(std::filesystem::file_size(dir / "bench.murv"));
        Series streamed, whole;
        for (int run = 0; run < runs; ++run) {
            const auto [streamedKb, streamedSum] = runChild("foreach", dir.string());
            const auto [wholeKb, wholeSum] = runChild("values", dir.string());
            if (streamedSum != wholeSum) {
                std::fprintf(stderr, "forEachValue and values() differ at %s records\n", size.label);
                return 1;
            }
            streamed.v.push_back(static_cast<double>(streamedKb) * 1024 / file);
            whole.v.push_back(static_cast<double>(wholeKb) * 1024 / file);
        }
        ratios.push_back(streamed.median());
        char line[256];
        std::snprintf(
            line, sizeof line,
            "  %s records (file %.1f MB): forEachValue %.2fx (%.2f-%.2f), values() %.2fx (%.2f-%.2f)",
            size.label, file / 1e6, streamed.median(), streamed.lo(), streamed.hi(), whole.median(),
            whole.lo(), whole.hi());
        spreads.emplace_back(line);
    }
    std::filesystem::remove_all(dir);
    std::printf("whole-box read peak / file at 10k, 100k, 1M records: %.2fx, %.2fx, %.2fx\n", ratios[0],
                ratios[1], ratios[2]);
    for (const std::string& s : spreads) std::printf("%s\n", s.c_str());
    std::printf("  medians of %d runs; goal <= 2.5x at every size\n", runs);
    return 0;
}
