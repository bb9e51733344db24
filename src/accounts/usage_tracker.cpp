/*
 * Turns the clock time between ticks into active seconds for the logged-in user. start connects
 * the application's state changes and a timer; both lead to tick, which measures from lastTick_
 * and passes the result to UsageService. resumed_ decides whether a measured span is credited.
 */
#include "accounts/usage_tracker.h"

#include <QGuiApplication>

#include "accounts/usage_service.h"
#include "utils/clock.h"
#include "utils/test_resets.h"

namespace davo {

namespace {
constexpr int kTickMs = 30'000;
constexpr qint64 kMaxCreditMs = 90'000;
}  // namespace

UsageTracker& UsageTracker::instance() {
    static UsageTracker* tracker = new UsageTracker;
    return *tracker;
}

UsageTracker::UsageTracker() : lastTick_(Clock::now()) {}

void UsageTracker::resetForTests() {
    if (qGuiApp) disconnect(qGuiApp, nullptr, this, nullptr);
    timer_.reset();
    resumed_ = true;
    lastTick_ = Clock::now();
}

void UsageTracker::start() {
    if (timer_) return;
    if (qGuiApp)
        connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
                &UsageTracker::applicationStateChanged);
    timer_ = std::make_unique<ClockTimer>();
    timer_->setInterval(kTickMs);
    connect(timer_.get(), &ClockTimer::timeout, this, &UsageTracker::tick);
    timer_->start();
}

void UsageTracker::applicationStateChanged(Qt::ApplicationState state) {
    if (state == Qt::ApplicationActive) {
        resumed_ = true;
        lastTick_ = Clock::now();
        return;
    }
    // The tick must come before the flag is cleared, or the time since the last tick would be
    // dropped.
    tick();
    resumed_ = false;
}

void UsageTracker::tick() {
    const QDateTime now = Clock::now();
    const qint64 elapsedMs = lastTick_.msecsTo(now);
    // Moved on even when nothing is credited, so that paused time or time without a login is not
    // credited later.
    lastTick_ = now;
    if (!resumed_) return;
    // The provider start-up installs answers the logged-in user of the holder.
    UsageService& usage = UsageService::instance();
    const auto user = usage.currentUserId();
    if (!user || elapsedMs <= 0) return;
    // A span of 30,400 ms credits 30 seconds, one of 5 minutes credits 90.
    usage.addActiveSeconds(*user, std::min(elapsedMs, kMaxCreditMs) / 1000);
}

namespace {
const TestResets::On kTestReset(ResetStage::State, [] { UsageTracker::instance().resetForTests(); });
}  // namespace

}  // namespace davo
