#include "murv/adapters/big_int_adapter.h"

#include "murv/binary/binary_reader_impl.h"
#include "murv/binary/binary_writer_impl.h"

namespace murv {

Value BigIntAdapter::read(BinaryReaderImpl& reader) const {
    const std::size_t length = reader.readByte();
    return Value::make<BigInt>(BigInt::parse(reader.readString(length)));
}

void BigIntAdapter::writeValue(BinaryWriterImpl& writer, const BigInt& value) const {
    // The length has one byte; a longer text would be cut and read back as another number.
    if (value.decimal().size() > 255)
        throw MurvError("BigInt is too large to store: more than 255 characters.");
    writer.writeByte(static_cast<int>(value.decimal().size()));
    writer.writeString(value.decimal(), false);
}

}  // namespace murv
