#pragma once

#include "murv/object/date_time.h"
#include "murv/registry/type_adapter.h"

namespace murv {

// Id 18: milliseconds since the epoch, then 1 for UTC or 0 for local time.
class DateTimeWithTimezoneAdapter : public TypeAdapterFor<DateTime> {
public:
    int typeId() const override { return 18; }
    Value read(BinaryReaderImpl& reader) const override;
    void writeValue(BinaryWriterImpl& writer, const DateTime& value) const override;
};

// Id 16, the older form: milliseconds since the epoch only, read back as local time.
class DateTimeAdapter : public TypeAdapterFor<DateTimeWithoutTZ> {
public:
    int typeId() const override { return 16; }
    Value read(BinaryReaderImpl& reader) const override;
    void writeValue(BinaryWriterImpl& writer, const DateTimeWithoutTZ& value) const override;
};

}  // namespace murv
