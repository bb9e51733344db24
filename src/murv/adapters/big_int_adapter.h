#pragma once

#include "murv/object/big_int.h"
#include "murv/registry/type_adapter.h"

namespace murv {

// Id 17: one length byte, then the decimal text (with "-" when negative).
class BigIntAdapter : public TypeAdapterFor<BigInt> {
public:
    int typeId() const override { return 17; }
    Value read(BinaryReaderImpl& reader) const override;
    // Throws MurvError for a number whose text is longer than 255 characters.
    void writeValue(BinaryWriterImpl& writer, const BigInt& value) const override;
};

}  // namespace murv
