#pragma once

#include <cstdint>
#include <string>

#include "murv/object/value.h"

namespace murv {

// A span of time in microseconds. Boxes keep whole milliseconds only.
class Duration : public CustomValue {
public:
    explicit Duration(std::int64_t microseconds) : microseconds_(microseconds) {}
    // Throws RangeError when the milliseconds do not fit in microseconds.
    static Duration fromMilliseconds(std::int64_t milliseconds);

    std::int64_t inMicroseconds() const { return microseconds_; }
    // Truncated toward zero.
    std::int64_t inMilliseconds() const { return microseconds_ / 1000; }

    std::string typeName() const override { return "Duration"; }
    bool equals(const CustomValue& other) const override;
    std::size_t hash() const override;
    // "1:02:03.004005", "-0:00:01.500000".
    std::string toString() const override;

private:
    std::int64_t microseconds_;
};

}  // namespace murv
