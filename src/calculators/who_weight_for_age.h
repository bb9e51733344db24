#pragma once

#include "calculators/who_lms_lookup.h"

namespace davo {

// The child's sex as the WHO references split it.
enum class WhoSex { girl, boy };

// LMS arithmetic of the WHO references.

// z-score of the measurement x: ((x/M)^L − 1) / (L·S), or ln(x/M)/S when L is (nearly) 0.
double lmsZScore(const Lms& lms, double x);
// The measurement that lies at z: M·(1 + L·S·z)^(1/L), or M·e^(S·z) when L is (nearly) 0.
double lmsValueAtZ(const Lms& lms, double z);
// The WHO restricted application for weight-based indicators: beyond ±3 the z-score grows by the
// distance between the 2 and 3 SD values instead of the skewed LMS curve.
double whoAdjustedZ(const Lms& lms, double x);
// Standard normal cumulative probability (Abramowitz-Stegun 7.1.26, error below about 1.5e-7).
double normalCdf(double z);
// z rounded to two decimals, halves away from zero, as results store it.
double roundZ(double z);

// Weight-for-age 0-60 months from the built-in WHO Child Growth Standards table, interpolated
// between whole months. Throws std::out_of_range "Yaş 0-60 ay arasında olmalıdır: <age>" outside.
Lms whoWfaLms(WhoSex sex, double ageMonths);

struct WfaResult {
    double z = 0;  // two decimals
    double percentile = 0;
    double median = 0;
    double minus2Sd = 0;
};

// Weight-for-age for 0-60 months (built in, needs no file). Throws std::invalid_argument for a
// weight not above 0 and whoWfaLms's range error for the age.
WfaResult computeWeightForAge(WhoSex sex, double ageMonths, double weightKg);

}  // namespace davo
