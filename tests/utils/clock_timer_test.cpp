/*
 * Checks timers that wait on the pinned clock: they fire inside Clock::advance, as often as their
 * interval fits into the step, with no event loop run by the tests. Stopping a timer or resetting
 * the process state ends its wait.
 */
#include "utils/clock_timer.h"

#include <gtest/gtest.h>

#include "support/davo_test.h"
#include "utils/clock.h"

using namespace davo;

namespace {
struct ClockTimerTest : DavoTest {
    void SetUp() override {
        DavoTest::SetUp();
        // The clock must be pinned before a test starts its timers, since they are due at moments
        // of this clock.
        Clock::setNow(QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
    }
};
}  // namespace

TEST_F(ClockTimerTest, OnAPinnedClockFiresWhenTheClockReachesItsMoment) {
    ClockTimer once;
    once.setSingleShot(true);
    ClockTimer every;
    int onceFired = 0;
    int everyFired = 0;
    QObject::connect(&once, &ClockTimer::timeout, [&] { ++onceFired; });
    QObject::connect(&every, &ClockTimer::timeout, [&] { ++everyFired; });
    once.start(250);
    every.start(100);
    // One step can fire a timer more than once: at 249 ms the 100 ms timer has fired at 100 and
    // 200.
    Clock::advance(249);
    EXPECT_EQ(onceFired, 0);
    EXPECT_EQ(everyFired, 2);
    // A restart waits the whole interval again, as a debounce needs.
    once.start();
    // The restart at 249 moved the due moment from 250 to 499. This step ends at 498, one short of
    // it, while the repeating timer fires at 300 and 400.
    Clock::advance(249);
    EXPECT_EQ(onceFired, 0);
    Clock::advance(1);
    EXPECT_EQ(onceFired, 1);
    EXPECT_FALSE(once.isActive());
    EXPECT_EQ(everyFired, 4);
    EXPECT_TRUE(every.isActive());
    every.stop();
    Clock::advance(1000);
    EXPECT_EQ(everyFired, 4);
}

TEST_F(ClockTimerTest, AResetBetweenTestsStopsWhatWaitsOnThePinnedClock) {
    ClockTimer timer;
    int fired = 0;
    QObject::connect(&timer, &ClockTimer::timeout, [&] { ++fired; });
    timer.start(10);
    resetProcessState();
    EXPECT_FALSE(timer.isActive());
    // The clock is pinned again at a later day and moved well past the 10 ms; a timer that had
    // survived the reset would fire here.
    Clock::setNow(QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
    Clock::advance(100);
    EXPECT_EQ(fired, 0);
}
