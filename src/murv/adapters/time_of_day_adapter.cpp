/*
 * Packs hour and minute into one integer and splits it again by division and remainder.
 */
#include "murv/adapters/time_of_day_adapter.h"

#include "murv/binary/binary_reader_impl.h"
#include "murv/binary/binary_writer_impl.h"

namespace murv {

Value TimeOfDayAdapter::read(BinaryReaderImpl& reader) const {
    const std::int64_t total = reader.readInt();
    const std::int64_t minute = ((total % 60) + 60) % 60;  // never negative
    const std::int64_t hour = total / 60;
    // Checked before the cast to int, which would otherwise turn an oversized hour into a
    // different one.
    if (hour < INT32_MIN || hour > INT32_MAX) throw RangeError("Time of day is outside valid range.");
    return Value::make<TimeOfDay>(static_cast<int>(hour), static_cast<int>(minute));
}

void TimeOfDayAdapter::writeValue(BinaryWriterImpl& writer, const TimeOfDay& value) const {
    // Widened to 64 bits first, so that multiplying a large hour cannot overflow int.
    writer.writeInt(std::int64_t{value.hour()} * 60 + value.minute());
}

}  // namespace murv
