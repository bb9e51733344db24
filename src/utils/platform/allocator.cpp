#include "utils/platform/allocator.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "utils/work_lanes.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace davo {

void returnFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

namespace {

// Long enough for what follows a piece of work at once to reuse its memory, short enough that
// nothing stays held for long.
constexpr auto kReuseWindow = std::chrono::milliseconds(1000);

std::atomic<unsigned> latestReturn{0};

}  // namespace

void returnFreedMemorySoon() {
#if defined(__GLIBC__)
    const unsigned call = ++latestReturn;
    // Off the calling thread: giving a few gigabytes back takes a good part of a second. Once
    // more a little later, for what the work's last steps (the first paint of a large screen,
    // deferred deletions) freed after the first return. A later call takes over from this one.
    for (const auto after : {kReuseWindow, 3 * kReuseWindow})
        postWorkAfter(WorkLane::background, after, [call] {
            if (latestReturn.load() == call) returnFreedMemory();
        });
#endif
}

void limitAllocatorArenas(int arenas) {
#if defined(__GLIBC__)
    if (std::getenv("MALLOC_ARENA_MAX") || std::getenv("GLIBC_TUNABLES")) return;
    mallopt(M_ARENA_MAX, arenas);
#else
    (void)arenas;
#endif
}

void keepFreedMemoryForReuse() {
#if defined(__GLIBC__)
    if (std::getenv("MALLOC_TRIM_THRESHOLD_") || std::getenv("MALLOC_MMAP_THRESHOLD_") ||
        std::getenv("GLIBC_TUNABLES"))
        return;
    // Beyond a gigabyte free at the top, the heap still shrinks: a quarter of that was too little
    // for the analysis of a large pharmacy, which frees and takes again more at a time.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    // Setting the first stops the allocator from raising the size from which a block gets pages
    // of its own (and gives them back when freed) as it sees large blocks come and go; blocks up
    // to the same size come from the heap, so an import or analysis reuses them too.
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
#endif
}

void setUpAllocator() {
    limitAllocatorArenas(static_cast<int>(std::max(2u, std::thread::hardware_concurrency())));
    keepFreedMemoryForReuse();
}

}  // namespace davo
