/*
 * Turns an age or a size into one (L, M, S) row by blending two neighbouring table rows linearly.
 * The three lookups differ in how a key becomes a row position, then hand two row indexes and a
 * fraction to between, which checks no bounds, so each clamps its key first.
 */
#include "calculators/who_lms_lookup.h"

#include <algorithm>
#include <cmath>

namespace davo {

namespace {

// When i equals j the difference is 0 and row i comes back unchanged; the lookups use this at the
// last row.
Lms between(std::span<const double> table, std::size_t i, std::size_t j, double f) {
    auto at = [&](std::size_t row, int column) { return table[row * 3 + column]; };
    auto mix = [&](int c) { return at(i, c) + (at(j, c) - at(i, c)) * f; };
    return {mix(0), mix(1), mix(2)};
}

}  // namespace

Lms whoDailyLmsLookup(std::span<const double> table, double ageDays) {
    // NaN is replaced first because std::clamp would let it through to the index cast.
    double d = std::isnan(ageDays) ? 0.0 : std::clamp(ageDays, 0.0, 1856.0);
    std::size_t i;
    std::size_t j;
    if (d >= 730.5) {
        d = std::max(d, 731.0);
        i = std::size_t(std::floor(d));
        j = i == 1856 ? i : i + 1;
    } else {
        d = std::min(d, 730.0);
        i = std::size_t(std::floor(d));
        j = i == 730 ? i : i + 1;
    }
    return between(table, i, j, d - double(i));
}

Lms whoMonthlyLmsLookup(std::span<const double> table, int lastMonth, double ageMonths) {
    // lastMonth must be at least 61, or the bounds given to std::clamp are reversed.
    const double m = std::isnan(ageMonths) ? 61.0 : std::clamp(ageMonths, 61.0, double(lastMonth));
    const int b = int(std::floor(m));
    const std::size_t lower = std::size_t(b - 61);
    const std::size_t upper = b >= lastMonth ? lower : lower + 1;
    return between(table, lower, upper, m - b);
}

Lms lmsAtStep(std::span<const double> table, double start, double step, double x) {
    const std::size_t rows = table.size() / 3;
    // Without this exit rows - 1 would wrap round, as the type is unsigned.
    if (rows == 0) return {};
    const std::size_t last = rows - 1;
    const double raw = (x - start) / step;
    const double p = std::isnan(raw) ? 0.0 : std::clamp(raw, 0.0, double(last));
    const std::size_t i = std::size_t(std::floor(p));
    const std::size_t j = i == last ? i : i + 1;
    return between(table, i, j, p - double(i));
}

std::pair<double, double> rangeOf(std::span<const double> table, double start) {
    const std::size_t rows = table.size() / 3;
    // For example, 651 rows from 45.0 give 650 × 0.1 + 45 = 110.
    return {start, (double(rows) - 1) * 0.1 + start};
}

}  // namespace davo
