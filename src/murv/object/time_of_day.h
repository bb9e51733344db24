#pragma once

#include <string>

#include "murv/object/value.h"

namespace murv {

// A time of day, hour and minute, as the user interface picks it.
class TimeOfDay : public CustomValue {
public:
    TimeOfDay(int hour, int minute) : hour_(hour), minute_(minute) {}

    int hour() const { return hour_; }
    int minute() const { return minute_; }

    std::string typeName() const override { return "TimeOfDay"; }
    bool equals(const CustomValue& other) const override;
    std::size_t hash() const override { return static_cast<std::size_t>(hour_) * 60 + minute_; }
    // "TimeOfDay(13:45)"
    std::string toString() const override;

private:
    int hour_;
    int minute_;
};

}  // namespace murv
