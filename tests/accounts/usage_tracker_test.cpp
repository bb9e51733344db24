/*
 * Checks how elapsed clock time turns into active seconds for the logged-in user. A tick credits
 * the time since the last reading, and application state changes pause and resume the count. The
 * seconds are read back from the user's entry in the usage_stats day record. The clock is moved by
 * hand, so no test has to wait.
 */
#include "accounts/usage_tracker.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "accounts/usage_service.h"
#include "core/box_store.h"
#include "support/davo_test.h"
#include "utils/clock.h"

using namespace davo;

namespace {
struct UsageTrackerTest : DavoTest {
    QTemporaryDir dir;
    UsageTracker& tracker = UsageTracker::instance();
    void SetUp() override {
        DavoTest::SetUp();
        BoxStore::init(dir.path());
        BoxStore::openBox("usage_stats");
        // Fixed before the tracker is reset, because the first tick is expected to credit just the
        // 45 s added afterwards.
        Clock::setNow(QDateTime(QDate(2026, 3, 1), QTime(10, 0)));
        tracker.resetForTests();
        UsageService::instance().setCurrentUserProvider([] { return std::optional<QString>("u1"); });
    }
    void TearDown() override {
        UsageService::instance().resetForTests();
        tracker.resetForTests();
        Clock::reset();
        BoxStore::closeAll();
        DavoTest::TearDown();
    }
    int seconds() {
        return BoxStore::box("usage_stats")
            .get("d:2026-03-01")
            .toMap()
            .value("u")
            .toMap()
            .value("u1")
            .toMap()
            .value("s")
            .toInt();
    }
};
}  // namespace

TEST_F(UsageTrackerTest, CreditsElapsedTimeCappedAt90Seconds) {
    Clock::advance(45'000);
    tracker.tick();
    EXPECT_EQ(seconds(), 45);
    Clock::advance(3'600'000);  // the machine slept while the window stayed active
    tracker.tick();
    // The hour is cut to 90 s, so the total is 45 + 90 = 135.
    EXPECT_EQ(seconds(), 135);
    Clock::advance(1'999);
    tracker.tick();
    EXPECT_EQ(seconds(), 136);  // fractions are dropped
}

TEST_F(UsageTrackerTest, TimeOutsideTheActiveWindowIsNotCredited) {
    Clock::advance(20'000);
    tracker.applicationStateChanged(Qt::ApplicationInactive);  // credits the 20 s, then pauses
    EXPECT_EQ(seconds(), 20);
    Clock::advance(60'000);
    tracker.tick();
    EXPECT_EQ(seconds(), 20);
    Clock::advance(600'000);
    tracker.applicationStateChanged(Qt::ApplicationActive);
    Clock::advance(400);
    tracker.tick();
    // Neither the 60 s nor the 600 s spent inactive is made up after the return, and 400 ms round
    // down to 0.
    EXPECT_EQ(seconds(), 20);
    Clock::advance(30'000);
    tracker.tick();
    EXPECT_EQ(seconds(), 50);

    // With nobody logged in, the next 30 s are credited to no one and u1 stays at 50.
    UsageService::instance().setCurrentUserProvider([] { return std::optional<QString>(); });
    Clock::advance(30'000);
    tracker.tick();
    EXPECT_EQ(seconds(), 50);
}
