#include "utils/loop_stall_watch.h"

#include <algorithm>

namespace davo {

namespace {
constexpr double kKeptFromMs = 16;
}

LoopStallWatch::LoopStallWatch(QObject* parent) : QObject(parent) {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(1);
    connect(&timer_, &QTimer::timeout, this, &LoopStallWatch::tick);
    clock_.start();
    timer_.start();
}

void LoopStallWatch::restart() {
    last_ = clock_.nsecsElapsed();
    longest_ = 0;
    long_.clear();
}

double LoopStallWatch::openGapMs() const {
    return double(clock_.nsecsElapsed() - last_) / 1e6;
}

void LoopStallWatch::tick() {
    const double gap = openGapMs();
    last_ = clock_.nsecsElapsed();
    longest_ = std::max(longest_, gap);
    if (gap > kKeptFromMs) long_.push_back(gap);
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
