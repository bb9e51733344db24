#include "utils/parallel_ranges.h"

#if defined(__linux__)
#include <sched.h>
#endif

#include <algorithm>
#include <exception>
#include <thread>
#include <vector>

namespace davo {

void forEachRange(int begin, int end, int parts, const std::function<void(int, int, int)>& fn) {
    const int n = std::max(0, end - begin);
    parts = std::clamp(parts, 1, std::max(1, n));
    if (parts == 1) {
        fn(0, begin, end);
        return;
    }
    std::vector<std::thread> threads;
    std::vector<std::exception_ptr> errors(static_cast<size_t>(parts));
    threads.reserve(static_cast<size_t>(parts));
    for (int p = 0; p < parts; ++p) {
        const int from = begin + static_cast<int>(static_cast<long long>(n) * p / parts);
        const int to = begin + static_cast<int>(static_cast<long long>(n) * (p + 1) / parts);
        threads.emplace_back([&, p, from, to] {
            try {
                fn(p, from, to);
            } catch (...) {
                errors[static_cast<size_t>(p)] = std::current_exception();
            }
        });
    }
    for (std::thread& t : threads) t.join();
    for (const auto& e : errors)
        if (e) std::rethrow_exception(e);
}

namespace {

// The cores this process may run on: fewer than the machine has when it was limited to some
// (taskset, a container), and more threads than that would only wait for each other.
long long usableCores() {
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
#endif
    return std::thread::hardware_concurrency();
}

}  // namespace

int threadsFor(long long items, long long perThread) {
    const long long cores = std::clamp<long long>(usableCores(), 1, 8);
    return static_cast<int>(std::clamp<long long>(items / std::max(1LL, perThread), 1, cores));
}

}  // namespace davo
