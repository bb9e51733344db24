// Opening a box of five 20 MB attachments (100 MB in its file) with one byte flipped in the middle
// of the file, the way the program opens its boxes at start: the damaged file is copied aside,
// the intact frames behind the damage are found and kept, and the box opens with them. Each run
// starts from a fresh copy of the damaged file. Every run must give back the four undamaged
// attachments byte for byte, or the benchmark stops.
//
// Prints, with the median of the runs:
//   damaged large box: 100 MB with one bad byte opened in X ms
// then the spread of the runs, the slowest damage (the byte flipped in the damaged frame's length,
// so the search walks the whole 20 MB frame byte by byte) and the same box opened undamaged.
//
// Usage: damaged_box_bench [runs (default 5)]. MURV_BENCH_DIR picks the folder (default: the
// system's temporary folder).
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "murv/murv.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kAttachment = 20'000'000;
constexpr int kAttachments = 5;

murv::Bytes attachment(int i) {
    murv::Bytes bytes(kAttachment);
    std::uint64_t state = 0x9E3779B97F4A7C15ull + static_cast<std::uint64_t>(i);
    for (std::size_t at = 0; at + 8 <= bytes.size(); at += 8) {
        state ^= state << 13, state ^= state >> 7, state ^= state << 17;
        std::memcpy(bytes.data() + at, &state, 8);
    }
    return bytes;
}

struct Runs {
    std::vector<double> ms;
    double median() const {
        std::vector<double> s = ms;
        std::sort(s.begin(), s.end());
        return s.size() % 2 ? s[s.size() / 2] : (s[s.size() / 2 - 1] + s[s.size() / 2]) / 2;
    }
    double lo() const { return *std::min_element(ms.begin(), ms.end()); }
    double hi() const { return *std::max_element(ms.begin(), ms.end()); }
};

void removeCopies(const fs::path& dir) {
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().find(".bad-") != std::string::npos) fs::remove(entry.path());
}

// Opens the box from a fresh copy of `pristine` with the byte at `flip` changed (none: as it is)
// and gives the milliseconds the open took; checks what came back.
double openOnce(const fs::path& dir, const fs::path& pristine, std::int64_t flip,
                const std::vector<murv::Bytes>& expected, int damagedIndex) {
    const fs::path boxFile = dir / "be_attachments.murv";
    fs::copy_file(pristine, boxFile, fs::copy_options::overwrite_existing);
    if (flip >= 0) {
        std::fstream f(boxFile, std::ios::in | std::ios::out | std::ios::binary);
        f.seekg(flip);
        char c = 0;
        f.read(&c, 1);
        c = static_cast<char>(c ^ 0x20);
        f.seekp(flip);
        f.write(&c, 1);
    }
    ::sync();  // the copy's writes must not be what the open waits for
    murv::MurvImpl engine;
    engine.init(dir.string());
    const auto start = std::chrono::steady_clock::now();
    auto box = engine.openBox("be_attachments");
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    for (int i = 0; i < kAttachments; ++i) {
        const std::string key = "ek" + std::to_string(i);
        const bool gone = flip >= 0 && i == damagedIndex;
        if (box->containsKey(key) == gone || (!gone && box->get(key).asBytes() != expected[std::size_t(i)])) {
            std::fprintf(stderr, "attachment %d came back wrong\n", i);
            std::exit(1);
        }
    }
    engine.closeAll();
    removeCopies(dir);
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const char* base = std::getenv("MURV_BENCH_DIR");
    const fs::path dir = fs::path(base ? base : fs::temp_directory_path().string()) /
                         ("damaged_box_bench_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path pristine = dir / "pristine.bytes";

    std::vector<murv::Bytes> expected;
    std::int64_t damagedAt = 0;
    {
        murv::MurvImpl engine;
        engine.init(dir.string());
        auto box = engine.openBox("be_attachments");
        for (int i = 0; i < kAttachments; ++i) {
            expected.push_back(attachment(i));
            box->put("ek" + std::to_string(i), murv::Value::byteList(expected.back()));
        }
        const murv::Frame* middle = box->keystore().peek("ek2");
        damagedAt = middle->offset;
        engine.closeAll();
        fs::rename(dir / "be_attachments.murv", pristine);
    }
    const auto size = static_cast<std::int64_t>(fs::file_size(pristine));

    Runs middle, lengthField, undamaged;
    for (int r = 0; r < runs; ++r) {
        middle.ms.push_back(openOnce(dir, pristine, size / 2, expected, 2));
        lengthField.ms.push_back(openOnce(dir, pristine, damagedAt + 2, expected, 2));
        undamaged.ms.push_back(openOnce(dir, pristine, -1, expected, -1));
    }
    std::printf("damaged large box: %.0f MB with one bad byte opened in %.0f ms\n", size / 1e6,
                middle.median());
    std::printf("  spread: %.0f..%.0f ms over %d runs\n", middle.lo(), middle.hi(), runs);
    std::printf("  slowest damage, the bad byte in a 20 MB frame's length: median %.0f ms (%.0f..%.0f)\n",
                lengthField.median(), lengthField.lo(), lengthField.hi());
    std::printf("  the same box undamaged: median %.0f ms (%.0f..%.0f)\n", undamaged.median(), undamaged.lo(),
                undamaged.hi());
    std::printf("  goal: a few seconds on 2 cores\n");
    fs::remove_all(dir);
    return 0;
}
