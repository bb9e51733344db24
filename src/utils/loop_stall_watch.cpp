/*
 * Measures event loop delays with a 1 ms timer: each tick closes the gap since the previous one
 * and keeps the longest and the long ones. Queries add the gap still open, so a stall counts
 * before the next tick can run.
 */
#include "utils/loop_stall_watch.h"

#if defined(__unix__)
#include <time.h>
#endif

#include <algorithm>

namespace davo {

namespace {
// Shorter gaps are not stored, which keeps the list small but makes countOver() blind below this
// limit.
constexpr double kKeptFromMs = 16;

// The calling thread's own running time, in nanoseconds (0 where the system does not tell it).
qint64 threadRanNs() {
#if defined(__unix__)
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
#else
    return 0;
#endif
}
}  // namespace

LoopStallWatch::LoopStallWatch(QObject* parent) : QObject(parent) {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(1);
    connect(&timer_, &QTimer::timeout, this, &LoopStallWatch::tick);
    clock_.start();
    timer_.start();
}

// The setting for thread time and the report callback survive a restart.
void LoopStallWatch::restart() {
    last_ = clock_.nsecsElapsed();
    lastRan_ = withRan_ ? threadRanNs() : 0;
    longest_ = 0;
    longestRan_ = 0;
    long_.clear();
}

double LoopStallWatch::openGapMs() const {
    return double(clock_.nsecsElapsed() - last_) / 1e6;
}

void LoopStallWatch::tick() {
    // The gap must be read before last_ moves to now.
    const double gap = openGapMs();
    const qint64 ran = withRan_ ? threadRanNs() : 0;
    const double ranMs = double(ran - lastRan_) / 1e6;
    last_ = clock_.nsecsElapsed();
    lastRan_ = ran;
    if (gap > longest_) {
        longest_ = gap;
        longestRan_ = ranMs;
    }
    if (gap > kKeptFromMs) long_.push_back(gap);
    // The callback runs last, when the tick's figures are already recorded.
    if (report_ && gap > reportOverMs_) report_(gap);
}

void LoopStallWatch::reportGapsOver(double ms, std::function<void(double gapMs)> report) {
    reportOverMs_ = ms;
    report_ = std::move(report);
}

double LoopStallWatch::longestMs() const {
    return std::max(longest_, openGapMs());
}

int LoopStallWatch::countOver(double ms) const {
    const double open = openGapMs();
    return int(std::count_if(long_.begin(), long_.end(), [ms](double gap) { return gap > ms; })) +
           (open > ms && open > kKeptFromMs ? 1 : 0);
}

}  // namespace davo
