/*
 * Encodes values, keys and whole frames as little-endian bytes in one growing buffer. The write
 * methods reserve room with claim and then fill it, so a pointer from claim holds only until the
 * buffer next grows. write picks a type id and a payload method by the value's kind, and
 * containers come back to it for their elements. writeFrameOf puts a key and an optional value
 * between a length and a checksum; with a cipher, the value is first encoded in the second writer
 * plain_ and then encrypted into this buffer.
 */
#include "murv/binary/binary_writer_impl.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include "murv/binary/frame.h"
#include "murv/crypto/crc32.h"
#include "murv/crypto/murv_cipher.h"
#include "murv/object/value_type_id.h"
#include "murv/registry/type_adapter.h"
#include "murv/util/murv_error.h"
#include "murv/util/murv_log.h"
#include "murv/util/utf8.h"

namespace murv {
namespace {

// From 2^53 on, neighbouring integers can share one double: 2^53 + 1 is stored as 2^53.
constexpr std::int64_t kPrecisionLimit = std::int64_t{1} << 53;

// Lowest byte first whatever the host's byte order: 300 (0x12C) becomes 2C 01 00 00.
void putUint32(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v >> 16);
    p[3] = static_cast<std::uint8_t>(v >> 24);
}

// Stores the bit pattern unchanged, lowest byte first, so 1.0 (0x3FF0000000000000) ends in F0 3F.
void putDouble(std::uint8_t* p, double d) {
    std::uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    for (int i = 0; i < 8; ++i) p[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

[[noreturn]] void tooMany() {
    throw MurvError("Too many elements to store.");
}

// Counts are stored in four bytes; without this check the cast would wrap a larger size to a
// small, wrong count.
std::uint32_t countOf(std::size_t n) {
    if (n > std::numeric_limits<std::uint32_t>::max()) tooMany();
    return static_cast<std::uint32_t>(n);
}

}  // namespace

BinaryWriterImpl::BinaryWriterImpl(const TypeRegistry& registry, std::size_t initialSize)
    : registry_(registry), capacity_(initialSize > 0 ? initialSize : 1) {
    // Allocated with malloc because grow passes the block to realloc. The capacity is at least 1,
    // since malloc(0) may return null, which the next line would take for a failure.
    buffer_.reset(static_cast<std::uint8_t*>(std::malloc(capacity_)));
    if (!buffer_) throw std::bad_alloc();
}

// Picks the smallest power of two that is at least twice the bytes needed. With 4000 bytes written
// and 200 more wanted, 2 * 4200 = 8400 gives 16384.
void BinaryWriterImpl::grow(std::size_t count) {
    std::size_t size = 1;
    while (size < 2 * (position_ + count)) size <<= 1;
    // realloc can move a large buffer by remapping its pages instead of copying them, which
    // matters for a batch of many frames.
    void* grown = std::realloc(buffer_.get(), size);
    // When realloc fails the old block is still valid and still owned by buffer_, so what was
    // written survives the exception.
    if (!grown) throw std::bad_alloc();
    // realloc has already disposed of the old block, so ownership is dropped first; reset alone
    // would free it a second time.
    static_cast<void>(buffer_.release());
    buffer_.reset(static_cast<std::uint8_t*>(grown));
    capacity_ = size;
}

void BinaryWriterImpl::writeBytes(const std::uint8_t* data, std::size_t count) {
    // An empty span may carry a null pointer, which memcpy must not be given even for zero bytes.
    if (count == 0) return;
    std::memcpy(claim(count), data, count);
}

void BinaryWriterImpl::writeWord(unsigned word) {
    std::uint8_t* p = claim(2);
    p[0] = static_cast<std::uint8_t>(word);
    p[1] = static_cast<std::uint8_t>(word >> 8);
}

void BinaryWriterImpl::writeInt32(std::int32_t value) {
    putUint32(claim(4), static_cast<std::uint32_t>(value));
}

void BinaryWriterImpl::writeUint32(std::uint32_t value) {
    putUint32(claim(4), value);
}

void BinaryWriterImpl::writeInt(std::int64_t value) {
    if (value >= kPrecisionLimit) {
        logMessage(
            "WARNING: Writing integer values greater than 2^53 will result in precision loss. This is due to "
            "Murv storing all numbers as 64 bit floats. Consider using a BigInt.");
    }
    putDouble(claim(8), static_cast<double>(value));
}

void BinaryWriterImpl::writeDouble(double value) {
    putDouble(claim(8), value);
}

void BinaryWriterImpl::writeBool(bool value) {
    writeByte(value ? 1 : 0);
}

// The text and its size are both checked before claim, so a refused string leaves the position
// where it was. Without the byte count, a reader has to learn the length some other way.
void BinaryWriterImpl::writeString(std::string_view text, bool writeByteCount) {
    // Text that is not UTF-8 would not read back; refuse it before anything reaches a file.
    if (!utf8::isValid(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())) {
        throw MurvError("Cannot write text that is not valid UTF-8.");
    }
    const std::size_t header = writeByteCount ? 4 : 0;
    const std::uint32_t count = writeByteCount ? countOf(text.size()) : 0;
    std::uint8_t* p = claim(header + text.size());
    if (writeByteCount) putUint32(p, count);
    if (!text.empty()) std::memcpy(p + header, text.data(), text.size());
}

void BinaryWriterImpl::writeByteList(std::span<const std::uint8_t> bytes) {
    writeUint32(countOf(bytes.size()));
    writeBytes(bytes.data(), bytes.size());
}

void BinaryWriterImpl::writeIntList(const std::vector<std::int64_t>& items) {
    writeUint32(countOf(items.size()));
    // Reserves the room once, so that the loop does not grow the buffer step by step. Each item
    // still goes through writeInt for its precision warning.
    ensure(items.size() * 8);
    for (auto v : items) writeInt(v);
}

void BinaryWriterImpl::writeDoubleList(const std::vector<double>& items) {
    writeUint32(countOf(items.size()));
    // One claim covers all items; p stays valid because nothing in the loop can grow the buffer.
    std::uint8_t* p = claim(items.size() * 8);
    for (auto v : items) {
        putDouble(p, v);
        p += 8;
    }
}

void BinaryWriterImpl::writeBoolList(const std::vector<bool>& items) {
    writeUint32(countOf(items.size()));
    std::uint8_t* p = claim(items.size());
    for (bool v : items) *p++ = v ? 1 : 0;
}

void BinaryWriterImpl::writeStringList(const std::vector<std::string>& items) {
    writeUint32(countOf(items.size()));
    for (const auto& s : items) writeString(s);
}

void BinaryWriterImpl::writeValueList(const std::vector<Value>& items) {
    writeUint32(countOf(items.size()));
    for (const auto& v : items) write(v);
}

void BinaryWriterImpl::writeList(const std::vector<Value>& items) {
    writeValueList(items);
}

// The count is of pairs, not values: a map of 3 entries stores 3, followed by 6 values, key and
// value in turn, each with its own type id.
void BinaryWriterImpl::writeMap(const ValueMap& map) {
    writeUint32(countOf(map.size()));
    for (const auto& [k, v] : map) {
        write(k);
        write(v);
    }
}

// The name is measured after conversion to Latin-1, where a character takes one byte, because its
// length must fit the single byte written for it. The key count comes before the name.
void BinaryWriterImpl::writeMurvList(const MurvListRef& list) {
    const std::string name = utf8::toLatin1(list.boxName);
    if (name.size() > 255) throw MurvError("Box name of a MurvList is longer than 255 characters.");
    writeUint32(countOf(list.keys.size()));
    writeByte(static_cast<int>(name.size()));
    writeBytes(reinterpret_cast<const std::uint8_t*>(name.data()), name.size());
    for (const auto& key : list.keys) writeKey(key);
}

// Id 200 is the single byte C8, while 300 becomes 15 2C 01: the marker 21, then the u16.
void BinaryWriterImpl::writeTypeId(int typeId) {
    if (typeId <= 255) {
        writeByte(typeId);
    } else {
        writeByte(ValueTypeId::extendedTypeMarker);
        writeWord(static_cast<unsigned>(typeId));
    }
}

void BinaryWriterImpl::write(const Value& value) {
    // depth_ is 0 for an outermost value, so 512 levels pass and the 513th throws.
    if (depth_ >= maxNesting) throw MurvError("Values may not nest deeper than 512 levels.");
    ++depth_;
    // Lowers the depth on exceptions too; otherwise each failed value would permanently use up
    // levels of this writer.
    struct Leave {
        int& d;
        ~Leave() { --d; }
    } leave{depth_};

    // Sets share the payload layout of the matching lists, so only the type id tells them apart
    // when read back.
    switch (value.kind()) {
        case ValueKind::Null:
            writeByte(ValueTypeId::null);
            break;
        case ValueKind::Int:
            writeByte(ValueTypeId::integer);
            writeInt(value.asInt());
            break;
        case ValueKind::Double:
            writeByte(ValueTypeId::doubleValue);
            writeDouble(value.asDouble());
            break;
        case ValueKind::Bool:
            writeByte(ValueTypeId::boolean);
            writeBool(value.asBool());
            break;
        case ValueKind::String:
            writeByte(ValueTypeId::string);
            writeString(value.asString());
            break;
        case ValueKind::MurvList:
            writeByte(ValueTypeId::murvList);
            writeMurvList(value.asMurvList());
            break;
        case ValueKind::ByteList:
            writeByte(ValueTypeId::byteList);
            writeByteList(value.asBytes());
            break;
        case ValueKind::IntList:
            writeByte(ValueTypeId::intList);
            writeIntList(value.asInts());
            break;
        case ValueKind::DoubleList:
            writeByte(ValueTypeId::doubleList);
            writeDoubleList(value.asDoubles());
            break;
        case ValueKind::BoolList:
            writeByte(ValueTypeId::boolList);
            writeBoolList(value.asBools());
            break;
        case ValueKind::StringList:
            writeByte(ValueTypeId::stringList);
            writeStringList(value.asStrings());
            break;
        case ValueKind::List:
            writeByte(ValueTypeId::list);
            writeList(value.asValues());
            break;
        case ValueKind::IntSet:
            writeByte(ValueTypeId::intSet);
            writeIntList(value.asInts());
            break;
        case ValueKind::DoubleSet:
            writeByte(ValueTypeId::doubleSet);
            writeDoubleList(value.asDoubles());
            break;
        case ValueKind::StringSet:
            writeByte(ValueTypeId::stringSet);
            writeStringList(value.asStrings());
            break;
        case ValueKind::Set:
            writeByte(ValueTypeId::set);
            writeList(value.asValues());
            break;
        case ValueKind::Map:
            writeByte(ValueTypeId::map);
            writeMap(value.asMap());
            break;
        case ValueKind::Custom:
            // No id is written here because writeCustom writes it itself, which lets an override
            // put its own fields between id and payload.
            writeCustom(value);
            break;
    }
}

const ResolvedAdapter& BinaryWriterImpl::adapterFor(const Value& value) const {
    const ResolvedAdapter* resolved = registry_.findAdapterForValue(value.asCustom());
    if (!resolved) {
        throw MurvError("Cannot write, unknown type: " + value.typeName() +
                        ". Did you forget to register an adapter?");
    }
    return *resolved;
}

void BinaryWriterImpl::writeCustom(const Value& value) {
    // The adapter is looked up before the id is written, so an unknown type adds no bytes of its
    // own.
    const ResolvedAdapter& resolved = adapterFor(value);
    writeTypeId(resolved.typeId);
    resolved.adapter->write(*this, value);
}

// Integer key 5 becomes 00 05 00 00 00 and text key "ab" becomes 01 02 61 62. The limits are
// checked before the tag is written.
void BinaryWriterImpl::writeKey(const Key& key) {
    if (key.isString()) {
        const std::string_view text = key.asString();
        if (text.size() > 255) throw MurvError("String keys need to be at most 255 UTF-8 bytes long.");
        if (!utf8::isValid(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())) {
            throw MurvError("String keys need to be valid UTF-8.");
        }
        writeByte(1);
        writeByte(static_cast<int>(text.size()));
        writeBytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    } else {
        const std::int64_t v = key.asInt();
        // The cast below would otherwise wrap: -1 would become key 4294967295, and 4294967296
        // would become key 0.
        if (v < 0 || v > 0xFFFFFFFFll)
            throw MurvError("Integer keys need to be in the range 0 - 0xFFFFFFFF.");
        writeByte(0);
        writeUint32(static_cast<std::uint32_t>(v));
    }
}

std::size_t BinaryWriterImpl::writeFrame(const Frame& frame, const MurvCipher* cipher) {
    return writeFrameOf(frame.key, frame.deleted ? nullptr : &frame.value, cipher);
}

std::size_t BinaryWriterImpl::writeFrame(const Key& key, const Value& value, const MurvCipher* cipher) {
    return writeFrameOf(key, &value, cipher);
}

std::size_t BinaryWriterImpl::writeFrameOf(const Key& key, const Value* value, const MurvCipher* cipher) {
    // Kept as an index, not a pointer, because the buffer may move while the key and value are
    // written.
    const std::size_t start = position_;
    // On any error the half-written frame is dropped, so the buffer only ever holds whole frames.
    try {
        // Holds the place of the length, which is known only once the value has been written.
        claim(4);
        writeKey(key);
        if (value) {
            if (!cipher) {
                write(*value);
            } else {
                // One scratch writer for all values of a batch, not a fresh buffer per frame.
                if (!plain_) plain_ = std::make_unique<BinaryWriterImpl>(registry_);
                // Also discards whatever an earlier value left behind when its encoding failed.
                plain_->position_ = 0;
                plain_->write(*value);
                const auto encoded = plain_->toBytes();
                // encrypt gets a raw pointer and cannot grow the buffer, so its largest possible
                // output is reserved first. The position then advances by the size it returns.
                ensure(cipher->encryptedSizeBound(encoded.size()));
                position_ += cipher->encrypt(encoded.data(), encoded.size(), buffer_.get(), position_);
            }
        }
        // The extra 4 counts the checksum still to come. Deleting integer key 5 gives 4 + 5 + 4 =
        // 13.
        const std::size_t length = position_ - start + 4;
        if (length > std::numeric_limits<std::uint32_t>::max())
            throw MurvError("Frame is too large to store.");
        // Must precede the checksum, which covers the length field as well.
        putUint32(buffer_.get() + start, static_cast<std::uint32_t>(length));
        const std::uint32_t crc =
            Crc32::compute(buffer_.get() + start, length - 4, cipher ? cipher->keyCrc() : 0);
        writeUint32(crc);
        return length;
    } catch (...) {
        // Frames written earlier in the batch stay; a grown buffer keeps its new capacity.
        position_ = start;
        throw;
    }
}

}  // namespace murv
