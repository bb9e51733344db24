/*
 * Converts colours between Color values and their stored bytes. ColorAdapter picks the form on
 * reading and hands the field-numbered one to a MurvColorAdapter that it creates on first use and
 * keeps. Writing goes from Color through MurvColor to bytes; reading runs the same path backwards,
 * except that the integer form is unpacked straight into an sRGB colour.
 */
#include "murv/adapters/color_adapter.h"

#include <map>

#include "murv/binary/binary_reader_impl.h"
#include "murv/binary/binary_writer_impl.h"

namespace murv {
namespace {

double channel(const std::map<int, Value>& fields, int number) {
    // An integer is accepted and widened, so a stored 1 reads as 1.0; a missing field or any other
    // type throws instead of falling back to a default.
    const auto it = fields.find(number);
    if (it == fields.end()) throw MurvError("Stored colour lacks field " + std::to_string(number) + ".");
    if (it->second.isDouble()) return it->second.asDouble();
    if (it->second.isInt()) return static_cast<double>(it->second.asInt());
    throw MurvError("Stored colour field " + std::to_string(number) + " is not a number.");
}

}  // namespace

Value MurvColorAdapter::read(BinaryReaderImpl& reader) const {
    const int count = reader.readByte();
    std::map<int, Value> fields;
    for (int i = 0; i < count; ++i) {
        const int number = reader.readByte();
        // Fields may come in any order, a repeated number keeps its last value, and an unknown
        // number is still read so that the reader ends behind the whole colour.
        fields[number] = reader.read();
    }
    const auto space = fields.find(4);
    if (space == fields.end() || !space->second.isString()) {
        throw MurvError("Stored colour lacks its colour space.");
    }
    return Value::make<MurvColor>(channel(fields, 0), channel(fields, 1), channel(fields, 2),
                                  channel(fields, 3), std::string(space->second.asString()));
}

void MurvColorAdapter::writeValue(BinaryWriterImpl& writer, const MurvColor& value) const {
    writer.writeByte(5);
    writer.writeByte(0);
    writer.write(Value(value.alpha));
    writer.writeByte(1);
    writer.write(Value(value.red));
    writer.writeByte(2);
    writer.write(Value(value.green));
    writer.writeByte(3);
    writer.write(Value(value.blue));
    writer.writeByte(4);
    writer.write(Value(value.colorSpace));
}

const MurvColorAdapter& ColorAdapter::adapter() const {
    if (!adapter_) adapter_ = std::make_unique<MurvColorAdapter>();
    return *adapter_;
}

Value ColorAdapter::read(BinaryReaderImpl& reader) const {
    // The byte is only peeked at, because both branches read the value from its start.
    if (reader.peekBytes(1)[0] != 0) {
        const Value stored = adapter().read(reader);
        return Value::make<Color>(stored.as<MurvColor>()->toColor());
    }
    const std::int64_t v = reader.readInt();
    // 0xFF336699 gives alpha 255/255 = 1.0, red 51/255 = 0.2, green 0.4 and blue 0.6.
    return Value::make<Color>(((v >> 24) & 0xFF) / 255.0, ((v >> 16) & 0xFF) / 255.0,
                              ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0, ColorSpace::sRGB);
}

void ColorAdapter::writeValue(BinaryWriterImpl& writer, const Color& value) const {
    adapter().writeValue(writer, MurvColor::fromColor(value));
}

}  // namespace murv
