/*
 * Computes a BMI and places it against the reference for sex and age in days.
 */
#include "calculators/who_bmi_for_age.h"

#include <stdexcept>

#include "calculators/who_growth_assessment.h"
#include "calculators/who_lms_tables.h"

namespace davo {

Lms whoBmiLms(WhoSex sex, double ageDays) {
    const bool boy = sex == WhoSex::boy;
    return ageTableLms(boy ? WhoLms::bmiBoysDaily() : WhoLms::bmiGirlsDaily(),
                       boy ? WhoLms::bmiBoys5to19() : WhoLms::bmiGirls5to19(), ageDays);
}

BmiResult computeBmiForAge(WhoSex sex, double ageDays, double heightCm, double weightKg) {
    // Written as a negation so that NaN is rejected along with zero and negatives.
    if (!(heightCm > 0)) throw std::invalid_argument("Boy 0'dan büyük olmalıdır.");
    if (!(weightKg > 0)) throw std::invalid_argument("Ağırlık 0'dan büyük olmalıdır.");
    const Lms lms = whoBmiLms(sex, ageDays);
    // Centimetres to metres: 100 cm and 16 kg give 16 / (1 * 1) = 16.
    const double h = heightCm / 100;
    const double bmi = weightKg / (h * h);
    const double z = whoAdjustedZ(lms, bmi);
    // The percentile uses the unrounded z.
    return {bmi, roundZ(z), normalCdf(z) * 100, lms.m, lmsValueAtZ(lms, -2)};
}

}  // namespace davo
