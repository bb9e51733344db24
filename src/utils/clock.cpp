#include "utils/clock.h"

#include <atomic>
#include <limits>

#include "utils/clock_timer.h"
#include "utils/test_resets.h"

namespace davo {

namespace {
// Milliseconds since the epoch of the pinned moment; the sentinel means "use the system clock".
// Atomic because background workers may read the clock while a test moves it.
constexpr qint64 kSystem = std::numeric_limits<qint64>::min();
std::atomic<qint64> fixedMsecs{kSystem};
}  // namespace

QDateTime Clock::now() {
    const qint64 fixed = fixedMsecs.load();
    if (fixed == kSystem) return QDateTime::currentDateTime();
    return QDateTime::fromMSecsSinceEpoch(fixed);
}

void Clock::setNow(const QDateTime& moment) {
    fixedMsecs.store(moment.toMSecsSinceEpoch());
}

void Clock::advance(qint64 msecs) {
    qint64 current = fixedMsecs.load();
    if (current == kSystem) current = QDateTime::currentMSecsSinceEpoch();
    fixedMsecs.store(current + msecs);
    ClockTimer::fireDue();
}

void Clock::reset() {
    fixedMsecs.store(kSystem);
}

bool Clock::isFixed() {
    return fixedMsecs.load() != kSystem;
}

namespace {
const TestResets::On kTestReset(ResetStage::Seams, [] { Clock::reset(); });
}  // namespace

}  // namespace davo
