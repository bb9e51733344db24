#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace davo::testing {

// What one piece of work did in a child process of its own (a fork of the test).
struct ChildOutcome {
    QString message;       // what it threw (std::exception::what), empty when it returned
    long long peakGrowth;  // bytes of peak resident memory above where the child began,
                           // counting any process the work itself started and waited for
    long long endGrowth;   // bytes still resident above the start when the work returned, free
                           // memory handed back first: what the work keeps (open boxes, caches)
};

// Runs `work` in a fork so its peak memory is measured alone and a runaway cannot take the test
// with it. None when the child died (killed, crashed) or on a system without fork. POSIX only.
// The shared thread pool is emptied first: its threads would not exist in the child.
std::optional<ChildOutcome> runMeasured(const std::function<void()>& work);

// The budget the program keeps to for any outside file, above its ordinary use.
inline constexpr long long kPeakBudgetBytes = 300LL << 20;

}  // namespace davo::testing
