#include "utils/tr_holidays.h"

#include <gtest/gtest.h>

using namespace davo;

TEST(TrHolidays, NationalAndTableDays) {
    struct Case {
        QDateTime when;
        bool holiday;
    };
    const Case cases[] = {
        {QDateTime(QDate(2030, 10, 29), QTime(14, 0)), true},
        {QDateTime(QDate(2025, 3, 30), QTime(0, 0)), true},
        {QDateTime(QDate(2029, 3, 30), QTime(0, 0)), false},    // no table row for 2029
        {QDateTime(QDate(2025, 10, 28), QTime(13, 0)), false},  // eves are not holidays
        {QDateTime(QDate(2026, 5, 30), QTime(23, 59)), true},
        {QDateTime(QDate(2026, 5, 26), QTime(12, 0)), false},
        {QDateTime(QDate(2028, 2, 26), QTime(8, 0)), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isOfficialHoliday(c.when), c.holiday) << c.when.toString().toStdString();
}

TEST(TrHolidays, YearSetSizes) {
    EXPECT_EQ(officialHolidaysForYear(2024).size(), 7);
    EXPECT_EQ(officialHolidaysForYear(2029).size(), 7);
    for (int year : {2025, 2026, 2028}) EXPECT_EQ(officialHolidaysForYear(year).size(), 14) << year;
    // In 2027 the last day of Kurban Bayramı falls on 19 May: one day, counted once.
    EXPECT_EQ(officialHolidaysForYear(2027).size(), 13);
    EXPECT_TRUE(officialHolidaysForYear(2025).contains(QDate(2025, 4, 1)));
    EXPECT_TRUE(officialHolidaysForYear(2027).contains(QDate(2027, 5, 19)));
}
