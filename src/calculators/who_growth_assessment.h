#pragma once

#include <optional>

#include "calculators/who_weight_for_age.h"

namespace davo {

// Length/height, weight and BMI for age against the WHO references, birth to 19 years (228
// months). Ages are in days (a whole number of days, or months × 30.4375); below 730.5 days the
// reference is lying length, from 730.5 days standing height. Everything but the weight for
// age needs WhoLms loaded.

enum class MeasureMode { lying, standing };
enum class WfaCategory { severelyUnderweight, underweight, normal, aboveOne, aboveTwo };
enum class HeightCategory { severeStunting, stunting, normal, tall, veryTall };
enum class BmiCategory { severeThinness, thinness, normal, possibleRisk, overweight, obese };
enum class BmiAgeGroup { under5, from5to19 };

inline constexpr double kDaysPerMonth = 30.4375;
inline constexpr double kStandingFromDays = 730.5;

struct IndicatorResult {
    Lms lms;
    double z = 0;           // two decimals
    double percentile = 0;  // 0-100, from the unrounded z
    bool implausible = false;
};

struct WeightAssessment {
    double weightKg = 0;
    IndicatorResult indicator;
    WfaCategory category = WfaCategory::normal;
};

struct HeightAssessment {
    double enteredCm = 0;
    double usedCm = 0;
    double correctionCm = 0;  // +0.7, −0.7 or 0
    IndicatorResult indicator;
    HeightCategory category = HeightCategory::normal;
};

struct GrowthAssessment {
    HeightAssessment height;
    std::optional<WeightAssessment> weight;  // none beyond 120 whole months
    double weightKg = 0;
    double bmi = 0;
    IndicatorResult bmiIndicator;
    BmiAgeGroup ageGroup = BmiAgeGroup::under5;
    BmiCategory bmiCategory = BmiCategory::normal;
};

// The correction that turns a measurement into the reference's kind for that age.
double measurementCorrection(MeasureMode mode, double ageDays);

// Weight for age 0-120 whole months from the built-in tables; none beyond 120 months.
std::optional<Lms> whoWeightLmsForAge(WhoSex sex, double ageDays);
// The daily standard up to 60 whole months, the 2007 reference (row 0 = month 61, last month 228)
// above; throws std::out_of_range "Yaş 0-228 ay arasında olmalıdır: <months> ay" for an age that
// is not a number, below 0 or beyond 228 whole months.
Lms ageTableLms(std::span<const double> daily, std::span<const double> monthly, double ageDays);
// Length/height for age; throws std::out_of_range for an age outside 0-228 whole months.
Lms whoHeightLmsForAge(WhoSex sex, double ageDays);

// One indicator: z (restricted when `adjusted`), its rounding, percentile and WHO flag.
IndicatorResult growthIndicator(bool adjusted, const Lms& lms, double upper, double lower, double value);

WfaCategory wfaCategoryOf(double z);
HeightCategory heightCategoryOf(double z);
BmiCategory bmiCategoryOf(double z, BmiAgeGroup group);
BmiAgeGroup bmiAgeGroupOf(double ageDays);

// Throw std::invalid_argument for a height or weight not above 0 (height first) and the
// tables' range error for the age.
HeightAssessment computeHeightForAge(MeasureMode mode, WhoSex sex, double ageDays, double heightCm);
std::optional<WeightAssessment> computeWeightForAgeAssessment(WhoSex sex, double ageDays, double weightKg);
GrowthAssessment computeGrowthAssessment(MeasureMode mode, WhoSex sex, double ageDays, double heightCm,
                                         double weightKg);

}  // namespace davo
