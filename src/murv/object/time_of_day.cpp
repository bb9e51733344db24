/*
 * Equality and text of an hour-and-minute value; a custom value of an unrelated type compares
 * unequal instead of throwing.
 */
#include "murv/object/time_of_day.h"

#include <cstdio>

namespace murv {

bool TimeOfDay::equals(const CustomValue& other) const {
    const auto* o = dynamic_cast<const TimeOfDay*>(&other);
    return o && o->hour_ == hour_ && o->minute_ == minute_;
}

std::string TimeOfDay::toString() const {
    char buf[48];
    std::snprintf(buf, sizeof buf, "TimeOfDay(%02d:%02d)", hour_, minute_);
    return buf;
}

}  // namespace murv
