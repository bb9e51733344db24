#pragma once

#include <memory>

#include "murv/object/color.h"
#include "murv/registry/type_adapter.h"

namespace murv {

// The field-numbered form of a stored colour: a field count, then per field its number and a
// value with its type id (0 alpha, 1 red, 2 green, 3 blue as doubles, 4 the colour-space name).
// ColorAdapter uses it; it is never registered itself.
class MurvColorAdapter : public TypeAdapterFor<MurvColor> {
public:
    int typeId() const override { return 200; }
    Value read(BinaryReaderImpl& reader) const override;
    void writeValue(BinaryWriterImpl& writer, const MurvColor& value) const override;
    bool operator==(const MurvColorAdapter&) const { return true; }
};

// Declared id 200 (stored 232). Writes the field-numbered form; also reads the older form, a
// 32-bit ARGB integer, told apart by its first byte (an integer below 2^32 stored as a double
// starts with a zero byte, a field count never does).
class ColorAdapter : public TypeAdapterFor<Color> {
public:
    int typeId() const override { return 200; }
    Value read(BinaryReaderImpl& reader) const override;
    void writeValue(BinaryWriterImpl& writer, const Color& value) const override;

private:
    const MurvColorAdapter& adapter() const;
    mutable std::unique_ptr<MurvColorAdapter> adapter_;
};

}  // namespace murv
