/*
 * Checks that a ScopedClock holds the time still until it is advanced, and that the real time
 * returns when its scope ends.
 */
#include "utils/clock.h"

#include <gtest/gtest.h>

using namespace davo;

TEST(Clock, PinnedMomentAdvancesAndResets) {
    const QDateTime moment(QDate(2026, 1, 5), QTime(9, 5));
    {
        ScopedClock pinned(moment);
        EXPECT_TRUE(Clock::isFixed());
        EXPECT_EQ(Clock::now(), moment);
        EXPECT_EQ(Clock::today(), QDate(2026, 1, 5));
        // 15 hours after 09:05 is 00:05 on the next day, so the date has to roll over too.
        Clock::advance(15 * 60 * 60 * 1000);
        EXPECT_EQ(Clock::now(), QDateTime(QDate(2026, 1, 6), QTime(0, 5)));
    }
    EXPECT_FALSE(Clock::isFixed());
    // The two readings are taken one after the other, hence a tolerance instead of equality.
    EXPECT_LE(qAbs(Clock::now().msecsTo(QDateTime::currentDateTime())), 5000);
}
