#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "murv/object/key.h"
#include "murv/object/value.h"

namespace murv {

class MurvCipher;
class TypeRegistry;
struct Frame;
struct ResolvedAdapter;

// Growable little-endian byte writer for values and frames. Each value is its type id byte
// (or 21 and a u16 id above 255) followed by its payload; see the value kinds in ValueKind.
// The buffer starts at 4096 bytes and grows to powers of two.
class BinaryWriterImpl {
public:
    static constexpr std::size_t initialBufferSize = 4096;
    // Values nest at most this deep, so that reading them back cannot exhaust the stack.
    static constexpr int maxNesting = 512;

    explicit BinaryWriterImpl(const TypeRegistry& registry, std::size_t initialSize = initialBufferSize);
    BinaryWriterImpl(const TypeRegistry&& registry,
                     std::size_t = initialBufferSize) = delete;  // would dangle
    virtual ~BinaryWriterImpl() = default;
    BinaryWriterImpl(const BinaryWriterImpl&) = delete;
    BinaryWriterImpl& operator=(const BinaryWriterImpl&) = delete;

    void writeByte(int byte) { *claim(1) = static_cast<std::uint8_t>(byte); }
    void writeWord(unsigned word);
    void writeInt32(std::int32_t value);
    void writeUint32(std::uint32_t value);
    // Integers are stored as the nearest double; above 2^53 they lose precision (with a warning).
    void writeInt(std::int64_t value);
    void writeDouble(double value);
    void writeBool(bool value);
    void writeString(std::string_view text, bool writeByteCount = true);
    void writeByteList(std::span<const std::uint8_t> bytes);
    void writeIntList(const std::vector<std::int64_t>& items);
    void writeDoubleList(const std::vector<double>& items);
    void writeBoolList(const std::vector<bool>& items);
    void writeStringList(const std::vector<std::string>& items);
    void writeList(const std::vector<Value>& items);
    void writeMap(const ValueMap& map);
    void writeMurvList(const MurvListRef& list);
    // The stored type id: one byte up to 255, otherwise the marker 21 and a u16.
    void writeTypeId(int typeId);

    // The value's type id and payload. Throws MurvError for a custom value without adapter.
    virtual void write(const Value& value);

    // Key tag and key bytes. Throws MurvError for an integer key outside 0..4294967295 or a
    // text key longer than 255 UTF-8 bytes, which the format cannot hold.
    void writeKey(const Key& key);
    // Appends a whole frame (with its value unless it is a deletion) and returns its length.
    std::size_t writeFrame(const Frame& frame, const MurvCipher* cipher = nullptr);
    // The same for the value frame of a key and value that are not held in a Frame.
    std::size_t writeFrame(const Key& key, const Value& value, const MurvCipher* cipher = nullptr);

    // The bytes written so far; valid until the next write.
    std::span<const std::uint8_t> toBytes() const { return {buffer_.get(), position_}; }
    std::size_t position() const { return position_; }
    std::size_t capacity() const { return capacity_; }
    // Forgets what was written and keeps the buffer, for the next batch of bytes.
    void rewind() { position_ = 0; }

protected:
    const TypeRegistry& registry() const { return registry_; }
    // Writes a custom value's id and payload; RawObjectWriter changes the framing.
    virtual void writeCustom(const Value& value);
    // The adapter that writes a custom value; MurvError when none is registered for it.
    const ResolvedAdapter& adapterFor(const Value& value) const;
    void writeBytes(const std::uint8_t* data, std::size_t count);

private:
    void ensure(std::size_t count) {
        if (capacity_ - position_ < count) grow(count);
    }
    void grow(std::size_t count);
    // Makes room for count bytes and returns where they go; the caller fills them.
    std::uint8_t* claim(std::size_t count) {
        ensure(count);
        std::uint8_t* p = buffer_.get() + position_;
        position_ += count;
        return p;
    }
    void writeValueList(const std::vector<Value>& items);
    // A deletion frame when value is null.
    std::size_t writeFrameOf(const Key& key, const Value* value, const MurvCipher* cipher);

    const TypeRegistry& registry_;
    struct Free {
        void operator()(std::uint8_t* p) const { std::free(p); }
    };
    std::unique_ptr<std::uint8_t, Free> buffer_;
    std::size_t capacity_;
    std::size_t position_ = 0;
    int depth_ = 0;
    std::unique_ptr<BinaryWriterImpl> plain_;  // encodes values before encryption
};

}  // namespace murv
