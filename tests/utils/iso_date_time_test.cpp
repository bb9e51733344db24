/*
 * Checks writing and reading of ISO date-time texts. isoLocalText writes local time,
 * parseIsoDateTime reads several spellings and gives an empty optional for what it refuses, and
 * parseIsoLocal turns the instant it read into local time.
 */
#include "utils/iso_date_time.h"

#include <gtest/gtest.h>

using namespace davo;

TEST(IsoDateTime, WritesLocalTextWithMillisecondsAndNoZone) {
    // Milliseconds are padded to three digits, so 7 is written as .007 and a whole second as .000.
    EXPECT_EQ(isoLocalText(QDateTime(QDate(2025, 3, 14), QTime(9, 30, 5, 7))), "2025-03-14T09:30:05.007");
    EXPECT_EQ(isoLocalText(QDateTime(QDate(2025, 3, 14), QTime(0, 0))), "2025-03-14T00:00:00.000");
    // A UTC value is written as the same instant in local time, still without a zone.
    const QDateTime utc(QDate(2025, 3, 14), QTime(6, 0), Qt::UTC);
    // Compared with the converted value rather than a fixed text, so the test holds in whatever
    // zone it runs.
    EXPECT_EQ(isoLocalText(utc), isoLocalText(utc.toLocalTime()));
}

TEST(IsoDateTime, ReadsTheFormsOthersWrite) {
    struct Case {
        const char* text;
        std::optional<QDateTime> expected;
    };
    const QDate d(2025, 3, 14);
    // A text without a zone is local time; with Z or an offset it is a fixed instant, so 12:30 at
    // +03:00 equals 09:30 UTC. The fraction is a decimal part of the second: .5 is 500 ms and ,07
    // is 70 ms. Missing time parts are zero. A day that doesn't exist, hour 24 or a stray
    // character makes the whole text fail instead of being read in part.
    const Case cases[] = {
        {"2025-03-14T09:30:00.000", QDateTime(d, QTime(9, 30))},
        {"2025-03-14T09:30:00.123456", QDateTime(d, QTime(9, 30, 0, 123))},  // microseconds cut off
        {"2025-03-14 09:30", QDateTime(d, QTime(9, 30))},
        {"2025-03-14", QDateTime(d, QTime(0, 0))},
        {"2025-03-14T09:30:00Z", QDateTime(d, QTime(9, 30), Qt::UTC)},
        {"2025-03-14T12:30:00+03:00", QDateTime(d, QTime(9, 30), Qt::UTC)},
        {"2025-03-14T09:30:05.5", QDateTime(d, QTime(9, 30, 5, 500))},
        {"2025-03-14T09:30:05,07", QDateTime(d, QTime(9, 30, 5, 70))},
        {"2025-03-14 09:30:05", QDateTime(d, QTime(9, 30, 5))},
        {"2025-03-14T09", QDateTime(d, QTime(9, 0))},
        {"20250314T093005", QDateTime(d, QTime(9, 30, 5))},
        {"2025-03-14T09:30:05.123+03:00", QDateTime(d, QTime(6, 30, 5, 123), Qt::UTC)},
        {"2025-02-30T00:00:00", std::nullopt},
        {"2025-02-30", std::nullopt},
        {"2025-03-14T24:00:00.000", std::nullopt},
        {"2025-03-14T09:30:05.", std::nullopt},
        {"2025-03-14T09:30:05.12x", std::nullopt},
        {"2025-03-1x", std::nullopt},
        {"dün", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto parsed = parseIsoDateTime(QString::fromUtf8(c.text));
        ASSERT_EQ(parsed.has_value(), c.expected.has_value()) << c.text;
        if (parsed) {
            // QDateTime compares instants, so a value read with an offset equals the expected UTC
            // one whichever zone it carries.
            EXPECT_EQ(*parsed, *c.expected) << c.text;
        }
    }
    const auto local = parseIsoLocal("2025-03-14T09:30:00Z");
    ASSERT_TRUE(local);
    // The comparison below would also pass for a value left in UTC, so the time spec is checked on
    // its own.
    EXPECT_EQ(local->timeSpec(), Qt::LocalTime);
    EXPECT_EQ(local->toUTC(), QDateTime(d, QTime(9, 30), Qt::UTC));
}
