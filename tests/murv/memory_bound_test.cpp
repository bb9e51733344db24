// Decoding a crafted box file must not take memory out of proportion to the file: counts read
// from the file claim entries the bytes cannot hold, and containers nest.
//
// The program's allocations are counted by replacing the global operator new of this test
// program; only glibc tells the size of a block at its release.

#include <gtest/gtest.h>

#if defined(__GLIBC__)

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "murv/binary/frame_helper.h"
#include "murv/crypto/crc32.h"
#include "murv_test_util.h"

namespace {

std::atomic<bool> counting{false};
std::atomic<long long> current{0};
std::atomic<long long> peak{0};

void countIn(void* p) {
    if (!counting.load(std::memory_order_relaxed)) return;
    const long long now = current += static_cast<long long>(malloc_usable_size(p));
    long long seen = peak.load();
    while (now > seen && !peak.compare_exchange_weak(seen, now)) {
    }
}

}  // namespace

void* operator new(std::size_t n) {
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    countIn(p);
    return p;
}

void operator delete(void* p) noexcept {
    if (p && counting.load(std::memory_order_relaxed))
        current -= static_cast<long long>(malloc_usable_size(p));
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept {
    ::operator delete(p);
}

namespace murv {
namespace {

void putUint32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// One checksummed frame of `size` bytes under the integer key 0 whose value is built by `body`
// and padded with zero bytes (nulls) to the end.
template <typename Body>
std::vector<std::uint8_t> craftedFrame(std::size_t size, Body body) {
    std::vector<std::uint8_t> frame;
    putUint32(frame, static_cast<std::uint32_t>(size));
    frame.push_back(0);  // integer key
    putUint32(frame, 0);
    body(frame, size - 4);
    frame.resize(size - 4, 0);
    putUint32(frame, Crc32::compute(frame.data(), frame.size(), 0));
    return frame;
}

// Peak of the bytes held while the bytes are decoded as a box file.
long long peakWhileDecoding(const std::vector<std::uint8_t>& file) {
    current = 0;
    peak = 0;
    counting = true;
    try {
        FrameHelper::framesFromBytes(
            file, [](Frame&&) {}, test::engineRegistry(), nullptr);
    } catch (const std::exception&) {
        // Refusing the frame is fine; only the memory on the way there counts here.
    }
    counting = false;
    return peak.load();
}

TEST(MemoryBound, CountsFromTheFileReserveNoMoreThanTheBytesCarry) {
    constexpr std::size_t kFrame = 1 << 20;
    struct Case {
        const char* name;
        int typeId;    // container of every level
        int keyBytes;  // bytes a map needs for its key before the nested value
    };
    for (const Case& c : {Case{"maps", 11, 0}, Case{"lists", 10, 0}}) {
        SCOPED_TRACE(c.name);
        // Every level claims all remaining bytes as entries and holds the next level first.
        const auto file = craftedFrame(kFrame, [&](std::vector<std::uint8_t>& out, std::size_t end) {
            while (out.size() + 5 < end - 64) {
                const std::size_t left = end - out.size() - 5;
                out.push_back(static_cast<std::uint8_t>(c.typeId));
                putUint32(out, static_cast<std::uint32_t>(c.typeId == 11 ? left / 2 : left));
                if (c.typeId == 11) out.push_back(1);  // key: the integer type, read as a double
                if (c.typeId == 11) out.insert(out.end(), 8, 0);
                if (out.size() > 600 * 14) break;  // deeper than the nesting bound
            }
        });
        const long long used = peakWhileDecoding(file);
        // The engine's values are a few dozen bytes each; a frame of one megabyte of the
        // smallest values fits in well under a hundred times its size.
        EXPECT_LT(used, 100LL * static_cast<long long>(kFrame)) << used;
    }
}

TEST(MemoryBound, ALongListOfSmallValuesStaysInProportion) {
    constexpr std::size_t kFrame = 1 << 20;
    const auto file = craftedFrame(kFrame, [](std::vector<std::uint8_t>& out, std::size_t end) {
        out.push_back(10);
        putUint32(out, static_cast<std::uint32_t>(end - out.size() - 4));  // exactly the nulls that follow
    });
    const long long used = peakWhileDecoding(file);
    EXPECT_LT(used, 100LL * static_cast<long long>(kFrame)) << used;
}

}  // namespace
}  // namespace murv

#endif
