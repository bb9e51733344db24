/*
 * Stores date-times as integer milliseconds, with a UTC flag in one adapter and without it in the
 * other. Microseconds below a whole millisecond do not survive a round trip.
 */
#include "murv/adapters/date_time_adapter.h"

#include "murv/binary/binary_reader_impl.h"
#include "murv/binary/binary_writer_impl.h"

namespace murv {

Value DateTimeWithTimezoneAdapter::read(BinaryReaderImpl& reader) const {
    const std::int64_t millis = reader.readInt();
    const bool utc = reader.readBool();
    return Value::make<DateTime>(DateTime::fromMillisecondsSinceEpoch(millis, utc));
}

void DateTimeWithTimezoneAdapter::writeValue(BinaryWriterImpl& writer, const DateTime& value) const {
    writer.writeInt(value.millisecondsSinceEpoch());
    writer.writeBool(value.isUtc());
}

Value DateTimeAdapter::read(BinaryReaderImpl& reader) const {
    const std::int64_t millis = reader.readInt();
    // DateTimeWithoutTZ is built from microseconds, so the count is converted through a local
    // DateTime first: 1500 ms becomes 1500000.
    return Value::make<DateTimeWithoutTZ>(
        DateTime::fromMillisecondsSinceEpoch(millis, false).microsecondsSinceEpoch());
}

void DateTimeAdapter::writeValue(BinaryWriterImpl& writer, const DateTimeWithoutTZ& value) const {
    writer.writeInt(value.millisecondsSinceEpoch());
}

}  // namespace murv
