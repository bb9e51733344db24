/*
 * Checks how typed text becomes a number and how laboratory values are converted to conventional
 * units. Text that cannot be read gives an empty optional, so callers can tell it from a real 0.
 */
#include "calculators/calc_number.h"

#include <gtest/gtest.h>

#include "calculators/lab_units.h"

using namespace davo;

TEST(CalcNumber, ReadsDecimalTextAndRefusesEverythingElse) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    // Comma and point both mark decimals and outer spaces are ignored. Thousands grouping such as
    // "1.234,5" is refused, not guessed at, and "1e999" is refused because it overflows a double.
    const Case cases[] = {
        {" 1,5 ", 1.5},
        {"1.5", 1.5},
        {"-2", -2.0},
        {"+3", 3.0},
        {"1e2", 100.0},
        {".5", 0.5},
        {"5.", 5.0},
        {"2E-1", 0.2},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {".", std::nullopt},
        {"1.234,5", std::nullopt},
        {"1.234.5", std::nullopt},
        {"12 5", std::nullopt},
        {"abc", std::nullopt},
        {"1e", std::nullopt},
        {"1e999", std::nullopt},
        {"-1e999", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"0x1A", std::nullopt},
        {"1 kg", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parseCalcNumber(c.text), c.value) << c.text;
}

TEST(CalcNumber, WholeNumbersForAges) {
    EXPECT_EQ(parseCalcWholeNumber(" 65 "), 65);
    EXPECT_EQ(parseCalcWholeNumber("-3"), -3);
    EXPECT_EQ(parseCalcWholeNumber("65.5"), std::nullopt);
    EXPECT_EQ(parseCalcWholeNumber("65,0"), std::nullopt);
    EXPECT_EQ(parseCalcWholeNumber(""), std::nullopt);
    // Unlike the decimal parser, this one clamps a value that is too large, so a caller needs its
    // own upper limit.
    EXPECT_EQ(parseCalcWholeNumber("99999999999999999999"), std::numeric_limits<qint64>::max());
}

TEST(LabUnits, UnitsAndFactors) {
    EXPECT_EQ(labUnitLabel(LabAnalyte::creatinine, false), "mg/dL");
    EXPECT_EQ(labUnitLabel(LabAnalyte::creatinine, true), QString::fromUtf8("\u00B5mol/L"));
    EXPECT_EQ(labUnitLabel(LabAnalyte::albumin, true), "g/L");
    EXPECT_EQ(labUnitInfo(LabAnalyte::bilirubin).factor, 17.1);
    // SI values are divided by the factor of the analyte: 106 / 88.4 = 1.199 mg/dL. With the flag
    // false the value passes unchanged.
    EXPECT_NEAR(toConventional(LabAnalyte::creatinine, 106, true), 1.199, 0.0005);
    EXPECT_EQ(toConventional(LabAnalyte::albumin, 25, true), 2.5);
    EXPECT_EQ(toConventional(LabAnalyte::albumin, 25, false), 25);
}
