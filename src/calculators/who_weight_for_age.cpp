/*
 * Computes z-scores and percentiles with the LMS method and applies them to weight for age.
 * computeWeightForAge checks the weight, gets the interpolated row from whoWfaLms, and derives its
 * results from that row. The functions keep no state.
 */
#include "calculators/who_weight_for_age.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "calculators/who_wfa_tables.h"
#include "utils/money_format.h"

namespace davo {

double lmsZScore(const Lms& lms, double x) {
    // The general formula would divide by zero at L = 0; the logarithm is its limit there.
    if (std::abs(lms.l) < 1e-12) return std::log(x / lms.m) / lms.s;
    return (std::pow(x / lms.m, lms.l) - 1) / (lms.l * lms.s);
}

double lmsValueAtZ(const Lms& lms, double z) {
    if (std::abs(lms.l) < 1e-12) return lms.m * std::exp(lms.s * z);
    return lms.m * std::pow(1 + lms.l * lms.s * z, 1 / lms.l);
}

// With L = 0, M = 10 and S = 0.1, the 2 and 3 SD values are 12.21 and 13.50. A measurement of 15
// has a plain z of 4.05 and gets 3 + 1.50 / 1.28, about 4.17.
double whoAdjustedZ(const Lms& lms, double x) {
    const double z = lmsZScore(lms, x);
    if (z > 3) {
        const double sd3 = lmsValueAtZ(lms, 3);
        const double sd2 = lmsValueAtZ(lms, 2);
        return 3 + (x - sd3) / (sd3 - sd2);
    }
    if (z < -3) {
        const double sd3 = lmsValueAtZ(lms, -3);
        const double sd2 = lmsValueAtZ(lms, -2);
        return -3 + (x - sd3) / (sd2 - sd3);
    }
    return z;
}

double normalCdf(double z) {
    // The polynomial approximates the error function for arguments from 0 up, so it works on |z| /
    // √2 and the sign is put back afterwards.
    const double a = std::abs(z) / 1.4142135623730951;
    const double t = 1 / (1 + 0.3275911 * a);
    double e =
        1 -
        t * (0.254829592 + t * (-0.284496736 + t * (1.421413741 + t * (-1.453152027 + t * 1.061405429)))) *
            std::exp(-a * a);
    if (z < 0) e = -e;
    return (1 + e) / 2;
}

double roundZ(double z) {
    return std::round(z * 100) / 100;  // std::round takes halves away from zero
}

Lms whoWfaLms(WhoSex sex, double ageMonths) {
    // Written as a negated range so that NaN fails it as well.
    if (!(ageMonths >= 0 && ageMonths <= 60))
        throw std::out_of_range(
            ("Yaş 0-60 ay arasında olmalıdır: " + shortestDoubleText(ageMonths)).toStdString());
    const double* table = sex == WhoSex::boy ? kWfaBoys0to60 : kWfaGirls0to60;
    const int i = int(std::floor(ageMonths));
    // At 60 months both indexes are row 60, which keeps the read inside the table.
    const int j = std::min(i + 1, 60);
    const double f = ageMonths - i;
    auto mix = [&](int c) { return table[i * 3 + c] + (table[j * 3 + c] - table[i * 3 + c]) * f; };
    return {mix(0), mix(1), mix(2)};
}

WfaResult computeWeightForAge(WhoSex sex, double ageMonths, double weightKg) {
    if (!(weightKg > 0)) throw std::invalid_argument("Ağırlık 0'dan büyük olmalıdır.");
    const Lms lms = whoWfaLms(sex, ageMonths);
    const double z = whoAdjustedZ(lms, weightKg);
    // The percentile comes from the unrounded z; rounding applies to the stored z alone.
    return {roundZ(z), normalCdf(z) * 100, lms.m, lmsValueAtZ(lms, -2)};
}

}  // namespace davo
