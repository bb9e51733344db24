/*
 * Turns a height, a weight or both at an age in days into z-scores, percentiles and categories.
 * Each compute function checks its input, picks the Lms for sex and age, has growthIndicator score
 * the measured value and derives the category from the rounded z. computeGrowthAssessment joins
 * the height and weight results and adds the BMI. Nothing is kept between calls, but the height
 * and BMI paths read the WhoLms tables, which must be loaded first.
 */
#include "calculators/who_growth_assessment.h"

#include <cmath>
#include <stdexcept>

#include "calculators/who_bmi_for_age.h"
#include "calculators/who_lms_tables.h"
#include "calculators/who_wfa_tables.h"
#include "utils/money_format.h"

namespace davo {

namespace {

void requireHeight(double heightCm) {
    // The negated test also refuses NaN, for which a plain "<= 0" would be false.
    if (!(heightCm > 0)) throw std::invalid_argument("Boy 0'dan büyük olmalıdır.");
}
void requireWeight(double weightKg) {
    if (!(weightKg > 0)) throw std::invalid_argument("Ağırlık 0'dan büyük olmalıdır.");
}

}  // namespace

double measurementCorrection(MeasureMode mode, double ageDays) {
    // 24 months is 24 × 30.4375 = 730.5 days, so a child of exactly 24 months already counts as
    // standing.
    if (ageDays < kStandingFromDays) return mode == MeasureMode::standing ? 0.7 : 0.0;
    return mode == MeasureMode::lying ? -0.7 : 0.0;
}

std::optional<Lms> whoWeightLmsForAge(WhoSex sex, double ageDays) {
    const double months = ageDays / kDaysPerMonth;
    const double whole = std::floor(months);
    if (whole > 120) return std::nullopt;
    // Whole months choose the table: 60.9 stays with whoWfaLms, cut to 60.0, and 61 starts the
    // monthly table of 60 rows with three values each. 120.9 still gets a result, 121 does not.
    if (whole > 60) {
        const double* table = sex == WhoSex::boy ? kWfaBoys61to120 : kWfaGirls61to120;
        return whoMonthlyLmsLookup(std::span<const double>(table, 60 * 3), 120, months);
    }
    return whoWfaLms(sex, std::min(months, 60.0));
}

Lms ageTableLms(std::span<const double> daily, std::span<const double> monthly, double ageDays) {
    const double months = ageDays / kDaysPerMonth;
    // NaN needs its own test because both comparisons are false for it. 228.9 months passes, as
    // its floor is 228.
    if (std::isnan(ageDays) || ageDays < 0 || std::floor(months) > 228)
        throw std::out_of_range(
            ("Yaş 0-228 ay arasında olmalıdır: " +
             (std::isfinite(months) ? formatFixed(months, 2) : shortestDoubleText(months)) + " ay")
                .toStdString());
    if (std::floor(months) > 60) return whoMonthlyLmsLookup(monthly, 228, months);
    return whoDailyLmsLookup(daily, ageDays);
}

Lms whoHeightLmsForAge(WhoSex sex, double ageDays) {
    const bool boy = sex == WhoSex::boy;
    return ageTableLms(boy ? WhoLms::hfaBoysDaily() : WhoLms::hfaGirlsDaily(),
                       boy ? WhoLms::hfaBoys5to19() : WhoLms::hfaGirls5to19(), ageDays);
}

IndicatorResult growthIndicator(bool adjusted, const Lms& lms, double upper, double lower, double value) {
    const double z = adjusted ? whoAdjustedZ(lms, value) : lmsZScore(lms, value);
    // Percentile and flag use the unrounded z: 6.004 against a limit of 6 is flagged although the
    // stored z is 6.00. A z equal to a limit is not flagged.
    return {lms, roundZ(z), normalCdf(z) * 100, z < lower || z > upper};
}

WfaCategory wfaCategoryOf(double z) {
    // A z on a cut-off falls into the milder band: -3 is underweight, -2 and 1 are normal, 2 is
    // aboveOne.
    if (z < -3) return WfaCategory::severelyUnderweight;
    if (z < -2) return WfaCategory::underweight;
    if (z > 2) return WfaCategory::aboveTwo;
    if (z > 1) return WfaCategory::aboveOne;
    return WfaCategory::normal;
}

HeightCategory heightCategoryOf(double z) {
    if (z < -3) return HeightCategory::severeStunting;
    if (z < -2) return HeightCategory::stunting;
    if (z > 3) return HeightCategory::veryTall;
    if (z > 2) return HeightCategory::tall;
    return HeightCategory::normal;
}

BmiCategory bmiCategoryOf(double z, BmiAgeGroup group) {
    if (z < -3) return BmiCategory::severeThinness;
    if (z < -2) return BmiCategory::thinness;
    // The same z reads differently by group: 2.5 is overweight under 5 but obese from 5 on.
    if (group == BmiAgeGroup::under5) {
        if (z > 3) return BmiCategory::obese;
        if (z > 2) return BmiCategory::overweight;
        if (z > 1) return BmiCategory::possibleRisk;
        return BmiCategory::normal;
    }
    if (z > 2) return BmiCategory::obese;
    if (z > 1) return BmiCategory::overweight;
    return BmiCategory::normal;
}

BmiAgeGroup bmiAgeGroupOf(double ageDays) {
    // Must keep the same whole-month split as ageTableLms, so that 60.9 months is still under5.
    return std::floor(ageDays / kDaysPerMonth) > 60 ? BmiAgeGroup::from5to19 : BmiAgeGroup::under5;
}

HeightAssessment computeHeightForAge(MeasureMode mode, WhoSex sex, double ageDays, double heightCm) {
    requireHeight(heightCm);
    HeightAssessment a;
    a.enteredCm = heightCm;
    a.correctionCm = measurementCorrection(mode, ageDays);
    a.usedCm = heightCm + a.correctionCm;
    a.indicator = growthIndicator(false, whoHeightLmsForAge(sex, ageDays), 6, -6, a.usedCm);
    a.category = heightCategoryOf(a.indicator.z);
    return a;
}

std::optional<WeightAssessment> computeWeightForAgeAssessment(WhoSex sex, double ageDays, double weightKg) {
    requireWeight(weightKg);
    const std::optional<Lms> lms = whoWeightLmsForAge(sex, ageDays);
    if (!lms) return std::nullopt;
    WeightAssessment a;
    a.weightKg = weightKg;
    a.indicator = growthIndicator(true, *lms, 5, -6, weightKg);
    a.category = wfaCategoryOf(a.indicator.z);
    return a;
}

GrowthAssessment computeGrowthAssessment(MeasureMode mode, WhoSex sex, double ageDays, double heightCm,
                                         double weightKg) {
    requireHeight(heightCm);
    // Checked before the height is assessed, so a bad weight is reported ahead of an age out of
    // range.
    requireWeight(weightKg);
    GrowthAssessment g;
    g.height = computeHeightForAge(mode, sex, ageDays, heightCm);
    g.weight = computeWeightForAgeAssessment(sex, ageDays, weightKg);
    g.weightKg = weightKg;
    // The corrected height counts: 12 kg at 86 cm, measured standing at 700 days, uses 86.7 cm and
    // gives a BMI of about 15.96 instead of 16.22.
    const double h = g.height.usedCm / 100;
    g.bmi = weightKg / (h * h);
    g.bmiIndicator = growthIndicator(true, whoBmiLms(sex, ageDays), 5, -5, g.bmi);
    g.ageGroup = bmiAgeGroupOf(ageDays);
    g.bmiCategory = bmiCategoryOf(g.bmiIndicator.z, g.ageGroup);
    return g;
}

}  // namespace davo
