/*
 * Checks the ovulation calendar: three consecutive cycles computed from a start date, cycle length
 * and luteal phase, together with their Turkish date texts. validateOvulationInput guards the
 * numeric and date limits, while calculateOvulation takes the typed text and returns either a
 * message or the finished calculation. The current time is passed in, so the results do not depend
 * on the day the tests run.
 */
#include "calculators/ovulation.h"

#include <gtest/gtest.h>

using namespace davo;

namespace {

QDateTime at(int y, int m, int d, int h = 10) {
    return QDateTime(QDate(y, m, d), QTime(h, 0));
}

// Turns a success into "<ok>", so an input accepted by mistake shows up as a plain text mismatch
// instead of an exception from std::get.
QString messageOf(const std::variant<QString, OvulationCalculation>& out) {
    return std::holds_alternative<QString>(out) ? std::get<QString>(out) : QStringLiteral("<ok>");
}

}  // namespace

TEST(Ovulation, FirstOfMarchCycles) {
    const QList<OvulationCycle> c = ovulationCycles(28, QDate(2025, 3, 1), 14);
    ASSERT_EQ(c.size(), 3);
    EXPECT_EQ(ovulationDayLong(c[0].ovulation), "Cumartesi, 15 Mart 2025");
    // The cycle day is 28 - 14 + 1 = 15, counting the first day of the period as day 1.
    EXPECT_EQ(c[0].ovulationDay, 15);
    // The fertile window opens five days before ovulation and the peak two days before; both close
    // on the day itself.
    EXPECT_EQ(ovulationRange(c[0].fertileStart, c[0].fertileEnd), "10–15 Mart");
    EXPECT_EQ(ovulationRange(c[0].peakStart, c[0].fertileEnd), "13–15 Mart");
    EXPECT_EQ(ovulationDayLong(c[0].nextPeriod), "Cumartesi, 29 Mart 2025");
    // This is 280 days after the cycle start and 266 after ovulation; the two counts agree for a
    // 28-day cycle with a luteal phase of 14.
    EXPECT_EQ(ovulationDayLong(c[0].dueDate), "Cumartesi, 6 Aralık 2025");
    EXPECT_EQ(c[1].cycleStart, QDate(2025, 3, 29));
    EXPECT_EQ(c[1].ovulation, QDate(2025, 4, 12));
    EXPECT_EQ(ovulationRange(c[1].fertileStart, c[1].fertileEnd), "7–12 Nisan");
    EXPECT_EQ(c[2].cycleStart, QDate(2025, 4, 26));
    EXPECT_EQ(c[2].ovulation, QDate(2025, 5, 10));
    EXPECT_EQ(ovulationRange(c[2].fertileStart, c[2].fertileEnd), "5–10 Mayıs");

    const QList<OvulationCycle> across = ovulationCycles(30, QDate(2025, 1, 20), 14);
    EXPECT_EQ(across[0].ovulation, QDate(2025, 2, 5));
    // A range within one month names it once; one that crosses a month end names both.
    EXPECT_EQ(ovulationRange(across[0].fertileStart, across[0].fertileEnd), "31 Ocak – 5 Şubat");
    EXPECT_EQ(ovulationRange(across[0].peakStart, across[0].fertileEnd), "3–5 Şubat");
}

TEST(Ovulation, ValidationBounds) {
    const QDateTime today = at(2025, 6, 1);
    // A recent date, so the date checks cannot hide the message under test.
    const QDateTime start = at(2025, 5, 20, 0);
    struct Case {
        int cycle, luteal;
        const char* message;  // empty when accepted
    };
    // The first three rows probe the gap between the two lengths: 21 - 16 = 5 is refused, while 21
    // - 15 and 22 - 16 give the required 6.
    const Case cases[] = {
        {21, 16, "Luteal faz, döngü uzunluğundan en az 6 gün kısa olmalı."},
        {21, 15, ""},
        {22, 16, ""},
        {21, 10, ""},
        {45, 14, ""},
        {20, 14, "Döngü uzunluğu 21-45 gün arasında olmalı."},
        {46, 14, "Döngü uzunluğu 21-45 gün arasında olmalı."},
        {28, 10, ""},
        {28, 16, ""},
        {28, 9, "Luteal faz 10-16 gün arasında olmalı."},
        {28, 17, "Luteal faz 10-16 gün arasında olmalı."},
    };
    for (const Case& c : cases) {
        const auto message = validateOvulationInput(c.cycle, start, c.luteal, today);
        EXPECT_EQ(message.value_or(QString()), QString::fromUtf8(c.message)) << c.cycle << "/" << c.luteal;
    }
    EXPECT_EQ(ovulationCycles(21, QDate(2025, 3, 1), 15)[0].ovulationDay, 7);
}

TEST(Ovulation, DatesAYearBackAndInTheFuture) {
    // The late hour shows that calendar days are counted: midnight on 1 June 2024 is 365 days and
    // 23 hours back and still passes.
    const QDateTime today = at(2025, 6, 1, 23);
    EXPECT_FALSE(validateOvulationInput(28, at(2024, 6, 1, 0), 14, today).has_value());  // 365 days
    EXPECT_EQ(validateOvulationInput(28, at(2024, 5, 31, 0), 14, today).value_or(""),
              "Son adet tarihi bir yıldan eski; güncel bir tarih girin.");
    EXPECT_EQ(validateOvulationInput(28, at(2025, 6, 2, 0), 14, today).value_or(""),
              "Son adet tarihi gelecekte olamaz.");
    EXPECT_FALSE(validateOvulationInput(28, at(2025, 6, 1, 0), 14, today).has_value());

    // The picker's earliest date: a year back, and 1 March for 29 February.
    EXPECT_EQ(ovulationEarliestPick(QDate(2024, 2, 29)), QDate(2023, 3, 1));
    EXPECT_EQ(ovulationEarliestPick(QDate(2024, 3, 1)), QDate(2023, 3, 1));
    // On 1 March 2024 that earliest date lies 366 days back and is refused.
    EXPECT_TRUE(validateOvulationInput(28, at(2023, 3, 1, 0), 14, at(2024, 3, 1)).has_value());
    // One day earlier, on 29 February, the same date is exactly 365 days back and passes.
    EXPECT_FALSE(validateOvulationInput(28, at(2023, 3, 1, 0), 14, at(2024, 2, 29)).has_value());
}

TEST(Ovulation, ScreenChecksComeFirst) {
    const QDateTime now = at(2025, 6, 1);
    EXPECT_EQ(messageOf(calculateOvulation({std::nullopt, "28", "14"}, now)), "Son adetin ilk gününü seçin.");
    for (const char* bad : {"28.5", "", "yirmi", "28 gün"})
        EXPECT_EQ(messageOf(calculateOvulation({QDate(2025, 5, 20), bad, "14"}, now)),
                  "Döngü uzunluğunu gün olarak, tam sayı girin (örn. 28).")
            << bad;
    // The spaces around 28 are accepted, so the message is about the luteal phase, where "14,0" is
    // not a whole number.
    EXPECT_EQ(messageOf(calculateOvulation({QDate(2025, 5, 20), " 28 ", "14,0"}, now)),
              "Luteal faz uzunluğunu gün olarak, tam sayı girin (varsayılan 14).");
    const auto ok = calculateOvulation({QDate(2025, 5, 20), "30", "14"}, now);
    ASSERT_TRUE(std::holds_alternative<OvulationCalculation>(ok));
    EXPECT_EQ(std::get<OvulationCalculation>(ok).cycleLength, 30);
    EXPECT_EQ(std::get<OvulationCalculation>(ok).cycles.size(), 3);
}
