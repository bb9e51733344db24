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
        {QDateTime(QDate(2029, 3, 30), QTime(0, 0)), false},
        {QDateTime(QDate(2029, 2, 14), QTime(9, 0)), true},     // Ramazan Bayramı 2029
        {QDateTime(QDate(2029, 4, 27), QTime(9, 0)), true},     // Kurban Bayramı 2029, day 4
        {QDateTime(QDate(2035, 12, 3), QTime(9, 0)), true},     // the last day of the table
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
    EXPECT_EQ(officialHolidaysForYear(2036).size(), 7);  // after the table
    for (int year : {2025, 2026, 2028, 2029, 2032})
        EXPECT_EQ(officialHolidaysForYear(year).size(), 14) << year;
    // 2033 holds Ramazan Bayramı twice (January and December); 2034 has it only in December.
    EXPECT_EQ(officialHolidaysForYear(2033).size(), 17);
    EXPECT_EQ(officialHolidaysForYear(2034).size(), 14);
    // In 2027 the last day of Kurban Bayramı falls on 19 May: one day, counted once.
    EXPECT_EQ(officialHolidaysForYear(2027).size(), 13);
    EXPECT_TRUE(officialHolidaysForYear(2025).contains(QDate(2025, 4, 1)));
    EXPECT_TRUE(officialHolidaysForYear(2027).contains(QDate(2027, 5, 19)));
}

TEST(TrHolidays, ReligiousDaysCarryTheirHolidayAndEstimateFlag) {
    EXPECT_EQ(religiousHolidaysLastYear(), 2035);
    EXPECT_FALSE(religiousHolidayOn(QDate(2033, 1, 1)));  // the eve: an ordinary day here
    const auto confirmed = religiousHolidayOn(QDate(2032, 3, 25));
    ASSERT_TRUE(confirmed);
    EXPECT_EQ(confirmed->name, "Kurban Bayramı");
    EXPECT_EQ(confirmed->number, 4);
    EXPECT_FALSE(confirmed->estimate);
    for (const QDate& d : {QDate(2033, 1, 2), QDate(2033, 12, 25), QDate(2035, 2, 18)}) {
        const auto h = religiousHolidayOn(d);
        ASSERT_TRUE(h) << d.toString().toStdString();
        EXPECT_TRUE(h->estimate);
    }
    EXPECT_EQ(religiousHolidayOn(QDate(2033, 12, 25))->name, "Ramazan Bayramı");
    EXPECT_EQ(religiousHolidayOn(QDate(2033, 12, 25))->number, 3);
}
