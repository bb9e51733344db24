/*
 * Exercises calendar arithmetic on dates and the grouping of digits with dots. Each date check
 * passes in both dates, so no result depends on the real clock. The cases lean on month ends and
 * 29 February, where comparing bare day numbers would give wrong answers.
 */
#include "core/life_day.h"

#include <gtest/gtest.h>

#include <limits>

using namespace davo;

TEST(LifeDay, SpansOfTheExamples) {
    struct Case {
        QDate start, today;
        // Filled in the order dayNumber, years, months, days. The start date itself is day 1, so
        // 31 March to 30 April, 30 days apart, gives dayNumber 31.
        LifeSpan span;
    };
    const Case cases[] = {
        {{1990, 1, 1}, {2026, 12, 13}, {13496, 36, 11, 12}},
        // The month anniversary falls on 28 February.
        {{1990, 1, 31}, {2026, 3, 1}, {13179, 36, 1, 1}},
        {{1990, 3, 31}, {1990, 4, 30}, {31, 0, 1, 0}},
        {{2026, 5, 5}, {2026, 5, 5}, {1, 0, 0, 0}},
        {{2000, 2, 29}, {2025, 2, 28}, {9132, 25, 0, 0}},
    };
    for (const Case& c : cases) {
        const auto span = lifeSpanSince(c.start, c.today);
        // Stops the test before an empty result is dereferenced below.
        ASSERT_TRUE(span) << c.start.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(span->years, c.span.years) << c.start.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(span->months, c.span.months) << c.start.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(span->days, c.span.days) << c.start.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(span->dayNumber, c.span.dayNumber);
    }
    EXPECT_EQ(lifeSpanSince({1990, 1, 1}, {2026, 12, 13})->dayNumber, 13496);
    // A start after today has no span, not a negative one.
    EXPECT_FALSE(lifeSpanSince({2026, 5, 6}, {2026, 5, 5}));
}

TEST(LifeDay, Anniversaries) {
    EXPECT_TRUE(isAnniversary({1990, 6, 15}, {2026, 6, 15}));
    EXPECT_FALSE(isAnniversary({1990, 6, 15}, {2026, 6, 16}));
    EXPECT_FALSE(isAnniversary({2026, 5, 5}, {2026, 5, 5}));  // not in the year of the date itself
    // Born on 29 February: 28 February only in years that are not leap years.
    EXPECT_TRUE(isAnniversary({2000, 2, 29}, {2025, 2, 28}));
    EXPECT_FALSE(isAnniversary({2000, 2, 29}, {2028, 2, 28}));
    EXPECT_TRUE(isAnniversary({2000, 2, 29}, {2028, 2, 29}));
    EXPECT_TRUE(isAnniversary({2000, 2, 29}, {2100, 2, 28}));  // 2100 is not a leap year
}

TEST(LifeDay, GroupsThousands) {
    EXPECT_EQ(groupThousands(1234567), "1.234.567");
    EXPECT_EQ(groupThousands(999), "999");
    EXPECT_EQ(groupThousands(1000), "1.000");
    EXPECT_EQ(groupThousands(0), "0");
    EXPECT_EQ(groupThousands(-1234), "-1.234");
    // This minimum has no positive counterpart in qint64, so grouping cannot simply negate the
    // number first.
    EXPECT_EQ(groupThousands(std::numeric_limits<qint64>::min()), "-9.223.372.036.854.775.808");
}
