/*
 * Declares the adapter that keeps a time of day as one integer of minutes, so that 14:30 is stored
 * as 870.
 */
#pragma once

#include "murv/object/time_of_day.h"
#include "murv/registry/type_adapter.h"

namespace murv {

// Declared id 201 (stored 233): hour * 60 + minute.
class TimeOfDayAdapter : public TypeAdapterFor<TimeOfDay> {
public:
    int typeId() const override { return 201; }
    Value read(BinaryReaderImpl& reader) const override;
    void writeValue(BinaryWriterImpl& writer, const TimeOfDay& value) const override;
};

}  // namespace murv
