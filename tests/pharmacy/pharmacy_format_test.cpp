/*
 * Pins the Turkish text forms of ratios, amounts, units and months, with tables of inputs and the
 * exact strings expected for them.
 */
#include "pharmacy/pharmacy_format.h"

#include <gtest/gtest.h>

using namespace davo;

namespace {

// change() writes the real minus sign U+2212, while pct(), tl() and formatUnits() keep the ASCII
// hyphen.
const QString kMinus = QStringLiteral("\u2212");

TEST(PharmacyFormat, Percentages) {
    const std::pair<double, const char*> cases[] = {
        {0.1234, "%12,3"}, {-0.05, "%-5,0"}, {1, "%100,0"}, {0, "%0,0"}};
    for (const auto& [ratio, text] : cases) EXPECT_EQ(pct(ratio), QString::fromUtf8(text)) << ratio;
}

TEST(PharmacyFormat, WholeLira) {
    // -0,4 rounds to zero and must lose its sign, so that no "-0 TL" appears.
    const std::pair<double, const char*> cases[] = {
        {1234.5, "1.235 TL"}, {-1234.4, "-1.234 TL"}, {0.3, "0 TL"},
        {-0.4, "0 TL"},       {-0.6, "-1 TL"},        {1000000, "1.000.000 TL"},
    };
    for (const auto& [amount, text] : cases) EXPECT_EQ(tl(amount), QString::fromUtf8(text)) << amount;
}

TEST(PharmacyFormat, ChangeUsesTheMinusSignAndNeedsABase) {
    EXPECT_EQ(change(110, 100), "+%10,0");
    EXPECT_EQ(change(90, 100), kMinus + "%10,0");
    EXPECT_EQ(change(0, 50), kMinus + "%100,0");
    EXPECT_EQ(change(100, 100), "+%0,0");
    EXPECT_EQ(change(50, 0), "");
    // A negative base: the sign follows the ratio.
    EXPECT_EQ(change(-50, -100), kMinus + "%50,0");
}

TEST(PharmacyFormat, Units) {
    // Whole numbers get no decimals and others two, judged before rounding: 1,999 is not whole and
    // so becomes "2,00", not "2".
    const std::pair<double, const char*> cases[] = {
        {1234, "1.234"}, {2.5, "2,50"},          {-3, "-3"}, {0.004, "0,00"},
        {1.999, "2,00"}, {1000000, "1.000.000"}, {0, "0"},
    };
    for (const auto& [units, text] : cases) EXPECT_EQ(formatUnits(units), QString::fromUtf8(text)) << units;
}

TEST(PharmacyFormat, MonthLabels) {
    // A month out of range is clamped, 13 to December and 0 to January; text that is not of the
    // form year-month comes back unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"2024-03", "Mart 2024"},
        {"2024-13", "Aralık 2024"},
        {"2024-00", "Ocak 2024"},
        {"2024-03-01", "2024-03-01"},
        {"2024", "2024"},
        {"2024-xx", "2024-xx"},
        {"", ""},
    };
    for (const auto& [key, text] : cases)
        EXPECT_EQ(monthLabel(QString::fromUtf8(key)), QString::fromUtf8(text)) << key;
}

TEST(PharmacyFormat, MonthKeys) {
    EXPECT_EQ(monthKey(QDate(2024, 3, 5)), "2024-03");
    EXPECT_EQ(monthKey(QDate(2024, 12, 31)), "2024-12");
    // The year is padded to four digits.
    EXPECT_EQ(monthKey(QDate(987, 1, 1)), "0987-01");
}

}  // namespace
