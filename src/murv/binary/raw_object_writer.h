#pragma once

#include "murv/binary/binary_writer_impl.h"

namespace murv {

// Writes values in their stored form for inspection tools: built-in kinds as usual, and a
// custom value as its id, then (for an application id) an enum flag byte and the payload
// length, then the payload, so that a reader without the adapter can still skip it.
class RawObjectWriter : public BinaryWriterImpl {
public:
    using BinaryWriterImpl::BinaryWriterImpl;

protected:
    void writeCustom(const Value& value) override;
};

}  // namespace murv
