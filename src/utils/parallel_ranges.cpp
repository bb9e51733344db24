/*
 * Runs one function over consecutive pieces of an integer range on several threads. runParts keeps
 * the shared state on its own stack, starts helpers in the caller's lane, then opens a gate so
 * that they and the caller draw run numbers from one atomic counter. It returns or throws only
 * after the helpers it started have reported done, because they hold a reference to that stack
 * state.
 */
#include "utils/parallel_ranges.h"

#if defined(__linux__)
#include <sched.h>
#endif

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "utils/work_lanes.h"

namespace davo {

namespace {

// The runs of one call, taken in turn by the caller and its helpers.
struct Runs {
    int begin = 0;
    int n = 0;
    int parts = 0;
    const std::function<void(int, int, int)>* fn = nullptr;
    // Handing out a run is one atomic increment, so no run number is given twice, whichever thread
    // asks.
    std::atomic<int> next{0};
    std::vector<std::exception_ptr> errors;

    std::mutex mutex;
    std::condition_variable changed;
    int helpers = 0;  // started and not yet done
    bool go = false;
    bool called = false;

    void work() {
        for (int p = next++; p < parts; p = next++) {
            // Neighbouring runs compute their shared bound by the same formula, so they leave no
            // gap or overlap: n = 10 in 3 parts gives offsets 0, 3, 6, 10. The product is taken in
            // long long because n * p can overflow an int.
            const int from = begin + static_cast<int>(static_cast<long long>(n) * p / parts);
            const int to = begin + static_cast<int>(static_cast<long long>(n) * (p + 1) / parts);
            try {
                (*fn)(p, from, to);
            } catch (...) {
                // Needs no lock: each run writes its own slot, and the caller reads the slots
                // after the helpers are done.
                errors[static_cast<size_t>(p)] = std::current_exception();
            }
        }
    }
    void helper() {
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [this] { return go || called; });
        }
        if (go) work();
    }
    void helperDone() {
        std::lock_guard lock(mutex);
        --helpers;
        // Notified with the mutex held. Once helpers is 0 and the mutex is free, the caller may
        // return and destroy this object, the condition variable included.
        changed.notify_all();
    }
    // Lets the helpers that started go (or go home), then waits for them.
    void release(bool run) {
        {
            std::lock_guard lock(mutex);
            (run ? go : called) = true;
            changed.notify_all();
        }
        // The caller works before it waits, so the runs get done even with no helper at all.
        if (run) work();
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return helpers == 0; });
    }
};

void runParts(int begin, int end, int parts, const std::function<void(int, int, int)>& fn, bool together) {
    const int n = std::max(0, end - begin);
    // No more parts than items, so a run is empty only when the whole range is; an empty range
    // still gets one call, fn(0, begin, end).
    parts = std::clamp(parts, 1, std::max(1, n));
    if (parts == 1) {
        fn(0, begin, end);
        return;
    }
    Runs runs;
    runs.begin = begin;
    runs.n = n;
    runs.parts = parts;
    runs.fn = &fn;
    runs.errors.resize(static_cast<size_t>(parts));
    const WorkLane lane = currentWorkLane();
    int started = 0;
    for (; started < parts - 1; ++started) {
        {
            std::lock_guard lock(runs.mutex);
            // Counted before the start, so a helper that finishes at once cannot bring the count
            // below zero.
            ++runs.helpers;
        }
        if (!startWorkNow(
                lane, [&runs] { runs.helper(); }, [&runs] { runs.helperDone(); })) {
            std::lock_guard lock(runs.mutex);
            --runs.helpers;
            break;
        }
    }
    if (together && started < parts - 1) {
        // Helpers already started are waiting at the gate; they must be sent home and waited for
        // before the throw destroys runs.
        runs.release(false);
        throw WorkStartError();
    }
    runs.release(true);
    for (const auto& e : runs.errors)
        if (e) std::rethrow_exception(e);
}

// The cores this process may run on: fewer than the machine has when it was limited to some
// (taskset, a container), and more threads than that would only wait for each other.
long long usableCores() {
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
#endif
    // May be 0 when the count is unknown; threadsFor raises that to 1.
    return std::thread::hardware_concurrency();
}

}  // namespace

void forEachRange(int begin, int end, int parts, const std::function<void(int, int, int)>& fn) {
    runParts(begin, end, parts, fn, false);
}

void forEachRangeTogether(int begin, int end, int parts, const std::function<void(int, int, int)>& fn) {
    runParts(begin, end, parts, fn, true);
}

int threadsFor(long long items, long long perThread) {
    const long long cores = std::clamp<long long>(usableCores(), 1, 8);
    // With perThread 1000, 2500 items give 2 threads where the cores allow it, and 500 items give
    // 0, raised to 1. A perThread below 1 counts as 1, which avoids a division by zero.
    return static_cast<int>(std::clamp<long long>(items / std::max(1LL, perThread), 1, cores));
}

}  // namespace davo
