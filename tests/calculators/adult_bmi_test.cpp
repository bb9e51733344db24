/*
 * Checks the adult BMI calculator both on plain numbers and on typed text. The numeric functions
 * take centimetres and kilograms, while the text route yields either an error message or a
 * calculation. The class follows the BMI as shown with one decimal, but kilograms to lose or gain
 * come from the unrounded weight limits. Age moves the accepted ranges for height and weight, so
 * it has to be known before those are checked.
 */
#include "calculators/adult_bmi.h"

#include <gtest/gtest.h>

#include "utils/money_format.h"

using namespace davo;

namespace {

std::variant<QString, AdultBmiCalculation> calc(const char* age, const char* height, const char* weight) {
    return calculateAdultBmi({age, height, weight});
}

// An empty string means the calculation succeeded: a null QString compares equal to "" in the
// expectations below.
QString errorOf(const std::variant<QString, AdultBmiCalculation>& outcome) {
    const auto* message = std::get_if<QString>(&outcome);
    return message ? *message : QString();
}

}  // namespace

TEST(AdultBmi, WorkedCasesClassOnTheShownBmiKilogramsOnTheExactWeights) {
    struct Case {
        double height, weight;
        const char* bmi;
        AdultBmiCategory category;
        const char* min;
        const char* max;
        double lose, gain;
    };
    // For 175 cm and 78.5 kg the BMI is 78.5 / 1.75² = 25.63 and the upper limit is 24.9 × 1.75² =
    // 76.256 kg. The surplus of 2.244 kg is expected as 2.3, so it goes up to the next tenth, not
    // to the nearest one.
    const Case cases[] = {
        {175, 78.5, "25.6", AdultBmiCategory::overweight, "56.7", "76.3", 2.3, 0},
        {170, 50, "17.3", AdultBmiCategory::underweight, "53.5", "72", 0, 3.5},
        {180, 80.8, "24.9", AdultBmiCategory::normal, "59.9", "80.7", 0, 0},
        {160, 63.9, "25.0", AdultBmiCategory::overweight, "47.4", "63.7", 0.2, 0},
    };
    for (const Case& c : cases) {
        const AdultBmiResult r = computeAdultBmi(c.height, c.weight);
        EXPECT_EQ(formatFixed(r.bmi, 1), c.bmi) << c.height;
        EXPECT_EQ(r.category, c.category) << c.height;
        EXPECT_EQ(bmiOneDecimal(r.healthyMinKg), c.min) << c.height;
        EXPECT_EQ(bmiOneDecimal(r.healthyMaxKg), c.max) << c.height;
        EXPECT_DOUBLE_EQ(r.kgToLose, c.lose) << c.height;
        EXPECT_DOUBLE_EQ(r.kgToGain, c.gain) << c.height;
    }
    // 80.8 kg lies above 24.9 × h² yet the shown 24.9 is normal: nothing to lose.
    EXPECT_GT(80.8, computeAdultBmi(180, 80.8).healthyMaxKg);
    // 18.449 shows as 18.4 and stays underweight, while 18.45 shows as 18.5 and is normal. In the
    // same way 29.95 counts as 30.0 and 39.95 as 40.0, each opening the next obesity class.
    EXPECT_EQ(classifyAdultBmi(18.449), AdultBmiCategory::underweight);
    EXPECT_EQ(classifyAdultBmi(18.45), AdultBmiCategory::normal);
    EXPECT_EQ(classifyAdultBmi(29.95), AdultBmiCategory::obese1);
    EXPECT_EQ(classifyAdultBmi(39.94), AdultBmiCategory::obese2);
    EXPECT_EQ(classifyAdultBmi(39.95), AdultBmiCategory::obese3);
    EXPECT_EQ(bmiOneDecimal(175), "175");
    EXPECT_EQ(bmiOneDecimal(71.961), "72");
}

TEST(AdultBmi, ChecksInOrderWithBoundsThatFollowTheAge) {
    EXPECT_EQ(errorOf(calc("", "175", "78")), "Yaş, 0 veya daha büyük bir sayı olmalıdır (yıl).");
    EXPECT_EQ(errorOf(calc("-1", "175", "78")), "Yaş, 0 veya daha büyük bir sayı olmalıdır (yıl).");
    EXPECT_EQ(errorOf(calc("120", "175", "78")), "");
    EXPECT_EQ(errorOf(calc("120.5", "175", "78")),
              "Yaş 120'den büyük olamaz. Girilen 120.5 yaş olası değil.");
    EXPECT_EQ(errorOf(calc("40", "abc", "78")), "Boy, 0'dan büyük bir sayı olmalıdır (cm, örn. 175).");
    EXPECT_EQ(errorOf(calc("40", "95", "78")),
              "Boy 100-250 cm arasında olmalıdır. Girilen 95.0 cm olası değil; birimi (cm) kontrol edin.");
    // Below 18 the height floor drops from 100 to 30 cm, so the 95 cm refused at 40 passes at 16.
    EXPECT_EQ(errorOf(calc("16", "95", "30")), "");
    // The comma is read as a decimal point, so a height typed in metres fails on its range, not as
    // unreadable text.
    EXPECT_EQ(errorOf(calc("40", "1,75", "78")),
              "Boy 100-250 cm arasında olmalıdır. Girilen 1.75 cm olası değil; birimi (cm) kontrol edin.");
    EXPECT_EQ(errorOf(calc("16", "251", "30")),
              "Boy 30-250 cm arasında olmalıdır. Girilen 251.0 cm olası değil; birimi (cm) kontrol edin.");
    EXPECT_EQ(errorOf(calc("40", "175", "0")), "Ağırlık, 0'dan büyük bir sayı olmalıdır (kg, örn. 78.5).");
    EXPECT_EQ(errorOf(calc("40", "175", "15")),
              "Ağırlık 20-400 kg arasında olmalıdır. Girilen 15.0 kg olası değil; birimi (kg) kontrol edin.");
    EXPECT_EQ(errorOf(calc("16", "175", "15")), "");
    EXPECT_EQ(errorOf(calc("16", "175", "0.5")),
              "Ağırlık 1-400 kg arasında olmalıdır. Girilen 0.5 kg olası değil; birimi (kg) kontrol edin.");

    // Ages may be fractional: 17.9 still sets the flag and 18 does not. Being under 18 marks the
    // result without blocking it.
    const auto child = calc("17.9", "150", "40");
    ASSERT_TRUE(std::holds_alternative<AdultBmiCalculation>(child));
    EXPECT_TRUE(std::get<AdultBmiCalculation>(child).underEighteen);
    EXPECT_FALSE(std::get<AdultBmiCalculation>(calc("18", "150", "40")).underEighteen);
}
