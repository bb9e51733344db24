#pragma once

#include "calculators/who_weight_for_age.h"

namespace davo {

// BMI for age, daily standards up to 60 whole months and the 2007 reference to 228 months;
// throws std::out_of_range for an age outside 0-228 whole months. Needs WhoLms loaded.
Lms whoBmiLms(WhoSex sex, double ageDays);

struct BmiResult {
    double bmi = 0;
    double z = 0;  // two decimals
    double percentile = 0;
    double median = 0;
    double minus2Sd = 0;
};

// BMI for age of a height and weight as given (no measurement correction). Throws
// std::invalid_argument for a height, then a weight, not above 0.
BmiResult computeBmiForAge(WhoSex sex, double ageDays, double heightCm, double weightKg);

}  // namespace davo
