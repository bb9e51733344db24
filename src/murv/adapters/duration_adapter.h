#pragma once

#include "murv/object/duration.h"
#include "murv/registry/type_adapter.h"

namespace murv {

// Id 20: whole milliseconds, truncated toward zero.
class DurationAdapter : public TypeAdapterFor<Duration> {
public:
    int typeId() const override { return 20; }
    Value read(BinaryReaderImpl& reader) const override;
    void writeValue(BinaryWriterImpl& writer, const Duration& value) const override;
};

}  // namespace murv
