/*
 * Holds an instant as signed microseconds from the epoch and prints it by splitting that count
 * into whole days and a time of day, then turning the days into a calendar date.
 */
#include "murv/object/date_time.h"

#include <cstdio>
#include <functional>

#include "murv/util/murv_error.h"

namespace murv {
namespace {

// Days since 1970-01-01 to a proleptic Gregorian date.
void civilFromDays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
    // Moves day 0 to 0000-03-01, so that the leap day ends each counted year. Day 0 of the epoch
    // becomes 719468: era 4, day 135080 of the era, year 369 of it, day 306 of that year, giving
    // 1970-01-01.
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    // January and February close a year counted from March, so they belong to the next calendar
    // year.
    if (m <= 2) ++y;
}

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    // Plain division rounds toward zero; one is taken off when there is a remainder and the signs
    // differ, so -1 / 86,400,000,000 gives -1, not 0.
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

}  // namespace

DateTime::DateTime(std::int64_t microsecondsSinceEpoch, bool isUtc)
    : microseconds_(microsecondsSinceEpoch), utc_(isUtc) {}

DateTime DateTime::fromMillisecondsSinceEpoch(std::int64_t milliseconds, bool isUtc) {
    if (milliseconds > maxMillisecondsSinceEpoch || milliseconds < -maxMillisecondsSinceEpoch) {
        throw RangeError("DateTime is outside valid range: " + std::to_string(milliseconds));
    }
    // The range check also keeps this product within 64 bits: its largest size is 8.64e18, below
    // about 9.22e18.
    return DateTime(milliseconds * 1000, isUtc);
}

bool DateTime::equals(const CustomValue& other) const {
    const auto* o = dynamic_cast<const DateTime*>(&other);
    return o && o->microseconds_ == microseconds_ && o->utc_ == utc_;
}

std::size_t DateTime::hash() const {
    return std::hash<std::int64_t>{}(microseconds_) ^ (utc_ ? 1 : 0);
}

// The instant in UTC; a local date-time is shown by its UTC instant without the "Z".
std::string DateTime::toString() const {
    const std::int64_t days = floorDiv(microseconds_, 86'400'000'000);
    // Never negative, thanks to the floored days: -1 microsecond is day -1 with 86,399,999,999
    // left, shown as 1969-12-31 23:59:59.999.
    const std::int64_t inDay = microseconds_ - days * 86'400'000'000;
    std::int64_t y;
    unsigned m, d;
    civilFromDays(days, y, m, d);
    const auto secs = inDay / 1'000'000;
    char buf[80];
    std::snprintf(buf, sizeof buf, "%04lld-%02u-%02u %02lld:%02lld:%02lld.%03lld%s",
                  static_cast<long long>(y), m, d, static_cast<long long>(secs / 3600),
                  static_cast<long long>(secs / 60 % 60), static_cast<long long>(secs % 60),
                  static_cast<long long>(inDay / 1000 % 1000), utc_ ? "Z" : "");
    return buf;
}

}  // namespace murv
