#pragma once

#include <span>
#include <utility>

namespace davo {

// One point of a WHO reference: Box-Cox power L, median M and coefficient of variation S.
struct Lms {
    double l = 0;
    double m = 0;
    double s = 0;
};

// Lookups in (L, M, S) tables held as flat lists of numbers, three a row. They clamp rather than
// fail: a key outside the table takes the nearest end row; the callers check ranges.

// A daily table of 1857 rows (days 0-1856). Rows 0-730 are lying length and 731-1856 standing
// height; the lookup never interpolates across that seam: 730 to 730.5 days takes row 730 and
// 730.5 to 731 days row 731 unchanged.
Lms whoDailyLmsLookup(std::span<const double> table, double ageDays);

// A table whose row 0 is month 61 and whose last row is `lastMonth`, interpolated linearly.
Lms whoMonthlyLmsLookup(std::span<const double> table, int lastMonth, double ageMonths);

// A table whose row r is for start + r × step, interpolated linearly.
Lms lmsAtStep(std::span<const double> table, double start, double step, double x);

// Lowest and highest value of a table with a step of 0.1 starting at `start`.
std::pair<double, double> rangeOf(std::span<const double> table, double start);

}  // namespace davo
