#pragma once

#include <QString>
#include <cstdint>
#include <variant>

namespace davo {

// Adult body-mass index with the WHO adult classes; heights in cm, weights in kg.

enum class AdultBmiCategory { underweight, normal, overweight, obese1, obese2, obese3 };

struct AdultBmiResult {
    double bmi = 0;  // kg/m², unrounded
    AdultBmiCategory category = AdultBmiCategory::normal;
    double healthyMinKg = 0;  // 18.5 × h²
    double healthyMaxKg = 0;  // 24.9 × h²
    double kgToLose = 0;      // up to the next tenth; 0 unless above normal
    double kgToGain = 0;      // up to the next tenth; 0 unless underweight
};

// Classified on the BMI rounded to one decimal as it is shown: 24.96 shows 25.0 and is overweight.
AdultBmiCategory classifyAdultBmi(double bmi);
// Height and weight must already be checked (above 0).
AdultBmiResult computeAdultBmi(double heightCm, double weightKg);

// How a class is shown on the result card.
struct AdultBmiCategoryDisplay {
    QString label;
    std::uint32_t background;  // ARGB
    std::uint32_t text;        // ARGB
};
const AdultBmiCategoryDisplay& adultBmiCategoryDisplay(AdultBmiCategory category);

// Heights, weights and kilograms with one decimal and a final ".0" dropped: 175, 78.5, 72.
QString bmiOneDecimal(double value);

struct AdultBmiInput {
    QString age;
    QString height;
    QString weight;
};

struct AdultBmiCalculation {
    double heightCm = 0;
    double weightKg = 0;
    bool underEighteen = false;
    AdultBmiResult result;
};

// The screen's checks in their fixed order: the first failing one gives its message; otherwise
// the result (computed for a child too, whose card then hides the class). Never throws.
std::variant<QString, AdultBmiCalculation> calculateAdultBmi(const AdultBmiInput& input);

}  // namespace davo
