/*
 * Checks Turkish date texts and calendar arithmetic on fixed moments. Functions that depend on the
 * present day are run under a ScopedClock, so their results do not change with the date of the
 * test run. Many inputs sit just before or after midnight, a month's end or a step between two
 * labels, where counting hours and counting calendar days give different answers.
 */
#include "utils/tr_date.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include "utils/clock.h"

using namespace davo;

namespace {
QDateTime day(int y, int m, int d, int h = 0, int min = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min));
}
}  // namespace

TEST(TrDate, FormatsOfOneMoment) {
    const QDateTime t = day(2026, 1, 5, 9, 5);
    EXPECT_EQ(formatDateShort(t), "05.01.2026");
    EXPECT_EQ(formatDateLong(t), "5 Ocak 2026");
    EXPECT_EQ(formatDayMonth(t), "5 Ocak");
    EXPECT_EQ(formatTime(t), "09:05");
    EXPECT_EQ(formatDateTimeShort(t), "05.01.2026 09:05");
    EXPECT_EQ(formatDateTimeLong(t), QString::fromUtf8("5 Ocak 2026 · 09:05"));
    EXPECT_EQ(formatTime(day(2026, 1, 5, 23, 59)), "23:59");
    // Day and month are padded to two digits, the year is not.
    EXPECT_EQ(formatDateShort(day(987, 12, 31)), "31.12.987");
    EXPECT_EQ(formatDateShort(QDate(2026, 3, 9)), "09.03.2026");
    // An unknown date shows as nothing rather than zeros.
    EXPECT_EQ(formatDateShort(QDateTime()), "");
    EXPECT_EQ(formatDateShort(QDate()), "");
    EXPECT_EQ(formatDateTimeShort(QDateTime()), "");
}

TEST(TrDate, MonthAndWeekdayNames) {
    EXPECT_EQ(trMonthName(0), "Ocak");
    EXPECT_EQ(trMonthName(2), QString::fromUtf8("Şubat"));
    EXPECT_EQ(trMonthName(12), QString::fromUtf8("Aralık"));
    // Numbers outside 1 to 12 take the nearest month, as 0 does above.
    EXPECT_EQ(trMonthName(13), QString::fromUtf8("Aralık"));
    EXPECT_EQ(trWeekdayName(day(2026, 1, 5)), "Pazartesi");
    EXPECT_EQ(trWeekdayName(day(2026, 1, 7)), QString::fromUtf8("Çarşamba"));
    EXPECT_EQ(trWeekdayName(day(2026, 1, 11)), "Pazar");
    // By ISO number: 1 is Monday, 7 and anything outside 1..6 Sunday.
    EXPECT_EQ(trWeekdayName(1), "Pazartesi");
    EXPECT_EQ(trWeekdayName(6), "Cumartesi");
    EXPECT_EQ(trWeekdayName(7), "Pazar");
    EXPECT_EQ(trWeekdayName(0), "Pazar");
}

TEST(TrDate, ClampedMonthDayRollsYearsAndClampsDays) {
    struct Case {
        int y, m, d;
        QDate expected;
    };
    // Months roll over into other years first, then the day is held within the month reached.
    // Month 25 of 2025 is 24 months after January 2025, so January 2027, and day 40 becomes 31.
    // Month 0 is December of the year before, and day 0 becomes 1.
    const Case cases[] = {{2024, 2, 31, {2024, 2, 29}}, {2025, 2, 31, {2025, 2, 28}},
                          {2025, 13, 5, {2026, 1, 5}},  {2025, 0, 15, {2024, 12, 15}},
                          {2025, -11, 1, {2024, 1, 1}}, {2025, -12, 9, {2023, 12, 9}},
                          {2025, 4, 0, {2025, 4, 1}},   {2025, 25, 40, {2027, 1, 31}}};
    for (const auto& c : cases) {
        const QDateTime r = clampedMonthDay(c.y, c.m, c.d);
        EXPECT_EQ(r, QDateTime(c.expected, QTime(0, 0))) << c.y << "/" << c.m << "/" << c.d;
    }
}

TEST(TrDate, AddMonthsDropsTimeAndClamps) {
    EXPECT_EQ(addMonths(day(2025, 1, 31), 1), day(2025, 2, 28));
    EXPECT_EQ(addMonths(day(2025, 3, 31), -1), day(2025, 2, 28));
    // The result is midnight even though the input has a time.
    EXPECT_EQ(addMonths(day(2025, 1, 15, 10, 30), 12), day(2026, 1, 15));
    EXPECT_EQ(addMonths(day(2024, 2, 29), 12), day(2025, 2, 28));
}

TEST(TrDate, DaysBetweenCountsCalendarDays) {
    EXPECT_EQ(daysBetween(day(2025, 3, 1, 23, 59), day(2025, 3, 2, 0, 1)), 1);
    // The gap is three and a half days, yet four dates lie between, and going backwards makes the
    // count negative.
    EXPECT_EQ(daysBetween(day(2025, 3, 5), day(2025, 3, 1, 12)), -4);
    EXPECT_EQ(daysBetween(day(2025, 1, 1), day(2026, 1, 1)), 365);
    // Across a daylight-saving change, in a zone that has one.
    const QTimeZone berlin("Europe/Berlin");
    const QDateTime before(QDate(2025, 3, 29), QTime(12, 0), berlin);
    const QDateTime after(QDate(2025, 3, 31), QTime(0, 30), berlin);
    // Only 35.5 hours pass, since the clock skips one on 30 March; dividing elapsed time by 24
    // hours would give 1.
    EXPECT_EQ(daysBetween(before, after), 2);
}

TEST(TrDate, NextOccurrences) {
    EXPECT_EQ(nextOccurrenceOfMonthDay(2, 29, day(2025, 3, 1)), day(2026, 2, 28));
    // The starting day itself counts, even at 18:00, and 29 February stands for the 28th in a
    // common year.
    EXPECT_EQ(nextOccurrenceOfMonthDay(2, 29, day(2025, 2, 28, 18)), day(2025, 2, 28));
    // The day is fitted to the year found, so the leap year 2028 keeps the 29th although 2027 lies
    // in between.
    EXPECT_EQ(nextOccurrenceOfMonthDay(2, 29, day(2027, 3, 1)), day(2028, 2, 29));
    {
        ScopedClock c(day(2026, 4, 15, 10));
        // With no starting date given, the search begins at the clock's day.
        EXPECT_EQ(nextOccurrenceOfMonthDay(4, 15), day(2026, 4, 15));
        EXPECT_EQ(nextOccurrenceOfDay(31), day(2026, 4, 30));
    }
    {
        ScopedClock c(day(2026, 4, 30, 23, 59));
        EXPECT_EQ(nextOccurrenceOfDay(31), day(2026, 4, 30));
        // The 29th has passed in April, so the search moves to May, while day 31 above was
        // shortened to the 30th and still matches today.
        EXPECT_EQ(nextOccurrenceOfDay(29), day(2026, 5, 29));
    }
    {
        ScopedClock c(day(2026, 12, 31, 8));
        EXPECT_EQ(nextOccurrenceOfDay(5), day(2027, 1, 5));
    }
}

TEST(TrDate, RelativeDayLabels) {
    // So late in the day, midnight is only 30 minutes off and must still read as tomorrow, while
    // 00:01 of the same date is today.
    ScopedClock c(day(2026, 6, 10, 23, 30));
    struct Case {
        QDateTime date;
        const char* label;
    };
    const Case cases[] = {{day(2026, 6, 10, 0, 1), "Bugün"},
                          {day(2026, 6, 11, 0, 0), "Yarın"},
                          {day(2026, 6, 9, 23, 59), "Dün"},
                          {day(2026, 6, 12), "2 gün sonra"},
                          {day(2026, 6, 7, 12), "3 gün önce"}};
    for (const auto& k : cases) EXPECT_EQ(relativeDayLabel(k.date), QString::fromUtf8(k.label));
}

TEST(TrDate, ForumAgoSteps) {
    const QDateTime now = day(2026, 6, 10, 12);
    ScopedClock c(now);
    struct Case {
        qint64 secondsAgo;
        const char* text;
    };
    // Units are rounded down: 86399 seconds are still 23 hours, and one second more makes a day.
    // Less than a minute, or a time in the future, reads as now. From seven days on the short date
    // takes over.
    const Case cases[] = {{30, "şimdi"},
                          {-3600, "şimdi"},
                          {60, "1 dk önce"},
                          {59 * 60, "59 dk önce"},
                          {60 * 60, "1 sa önce"},
                          {24 * 3600 - 1, "23 sa önce"},
                          {24 * 3600, "1 gün önce"},
                          {6 * 86400 + 23 * 3600, "6 gün önce"},
                          {7 * 86400, "03.06.2026"}};
    for (const auto& k : cases)
        EXPECT_EQ(forumAgo(now.addSecs(-k.secondsAgo)), QString::fromUtf8(k.text)) << k.secondsAgo;
}
