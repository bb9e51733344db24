/*
 * Guards the step from milliseconds to microseconds against overflow and prints a span as sign,
 * hours, minutes, seconds and microseconds.
 */
#include "murv/object/duration.h"

#include <cstdio>
#include <functional>

#include "murv/util/murv_error.h"

namespace murv {

Duration Duration::fromMilliseconds(std::int64_t milliseconds) {
    // Dividing the limits instead of multiplying the input keeps the test itself from overflowing;
    // the largest value let through is 9,223,372,036,854,775.
    if (milliseconds > INT64_MAX / 1000 || milliseconds < INT64_MIN / 1000) {
        throw RangeError("Duration is outside valid range: " + std::to_string(milliseconds) + " ms");
    }
    return Duration(milliseconds * 1000);
}

bool Duration::equals(const CustomValue& other) const {
    const auto* o = dynamic_cast<const Duration*>(&other);
    return o && o->microseconds_ == microseconds_;
}

std::size_t Duration::hash() const {
    return std::hash<std::int64_t>{}(microseconds_);
}

std::string Duration::toString() const {
    const bool negative = microseconds_ < 0;
    // Work on the magnitude as unsigned so that the smallest value does not overflow.
    const std::uint64_t us = negative ? 0 - static_cast<std::uint64_t>(microseconds_) : microseconds_;
    char buf[64];
    // Hours are not wrapped into days, so 25 hours prints as "25:00:00.000000". For 3,723,004,005
    // microseconds the parts are 1, 62 % 60 = 2, 3723 % 60 = 3 and 4005, padded to 004005.
    std::snprintf(buf, sizeof buf, "%s%llu:%02llu:%02llu.%06llu", negative ? "-" : "",
                  static_cast<unsigned long long>(us / 3'600'000'000),
                  static_cast<unsigned long long>(us / 60'000'000 % 60),
                  static_cast<unsigned long long>(us / 1'000'000 % 60),
                  static_cast<unsigned long long>(us % 1'000'000));
    return buf;
}

}  // namespace murv
