/*
 * Stores a Duration as one integer count of milliseconds, so 1234567 microseconds come back as
 * 1234 milliseconds and the rest is lost.
 */
#include "murv/adapters/duration_adapter.h"

#include "murv/binary/binary_reader_impl.h"
#include "murv/binary/binary_writer_impl.h"

namespace murv {

Value DurationAdapter::read(BinaryReaderImpl& reader) const {
    return Value::make<Duration>(Duration::fromMilliseconds(reader.readInt()));
}

void DurationAdapter::writeValue(BinaryWriterImpl& writer, const Duration& value) const {
    writer.writeInt(value.inMilliseconds());
}

}  // namespace murv
