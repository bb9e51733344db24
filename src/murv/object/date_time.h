#pragma once

#include <cstdint>
#include <string>

#include "murv/object/value.h"

namespace murv {

// An instant with microsecond precision, in UTC or in local time. Boxes keep whole
// milliseconds only.
class DateTime : public CustomValue {
public:
    // The widest range a date-time holds: 100,000,000 days either side of the epoch.
    static constexpr std::int64_t maxMillisecondsSinceEpoch = 8'640'000'000'000'000;

    DateTime(std::int64_t microsecondsSinceEpoch, bool isUtc);
    // Throws RangeError outside +-maxMillisecondsSinceEpoch.
    static DateTime fromMillisecondsSinceEpoch(std::int64_t milliseconds, bool isUtc);

    std::int64_t microsecondsSinceEpoch() const { return microseconds_; }
    // Truncated toward zero.
    std::int64_t millisecondsSinceEpoch() const { return microseconds_ / 1000; }
    bool isUtc() const { return utc_; }

    std::string typeName() const override { return "DateTime"; }
    // Same instant and same zone flag; the legacy kind equals a date-time with the same fields.
    bool equals(const CustomValue& other) const override;
    std::size_t hash() const override;
    std::string toString() const override;

private:
    std::int64_t microseconds_;
    bool utc_;
};

// A local date-time read from the legacy id 16. It keeps its own type so that writing it again
// uses id 16 again.
class DateTimeWithoutTZ : public DateTime {
public:
    explicit DateTimeWithoutTZ(std::int64_t microsecondsSinceEpoch)
        : DateTime(microsecondsSinceEpoch, false) {}
    std::string typeName() const override { return "DateTimeWithoutTZ"; }
};

}  // namespace murv
