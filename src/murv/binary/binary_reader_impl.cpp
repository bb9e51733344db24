/*
 * Decodes values, keys and whole frames from a span of little-endian bytes that it reads in place.
 * The read methods move one shared position forward and go through the same bounds check against a
 * movable limit, so a damaged count or length throws instead of reading past the end. A frame is
 * taken in steps: its length and checksum are tested, the limit is narrowed to just before the
 * checksum, the key is read, and what remains is the value. Values decode recursively by type id,
 * with unknown ids handed to registered adapters, which read on from the same reader. After a
 * frame is done, the outer limit is restored and the position stands at the next frame.
 */
#include "murv/binary/binary_reader_impl.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "murv/binary/binary_writer_impl.h"
#include "murv/crypto/crc32.h"
#include "murv/crypto/murv_cipher.h"
#include "murv/object/value_type_id.h"
#include "murv/registry/type_adapter.h"
#include "murv/util/murv_error.h"
#include "murv/util/utf8.h"

namespace murv {
namespace {

// Builds the number from single bytes, lowest first, so neither the alignment of p nor the byte
// order of the machine matters. The bytes 2A 01 00 00 give 0x2A + 0x0100 = 298.
std::uint32_t getUint32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
           (std::uint32_t{p[3]} << 24);
}

// Starts at the last byte because the lowest is stored first: each turn shifts what is there up by
// eight bits and puts the next lower byte beneath it. The bits are then copied, not converted,
// into the double.
double getDouble(const std::uint8_t* p) {
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) bits = (bits << 8) | p[i];
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// Counts come from the file and are only believed as far as the bytes behind them go, and
// containers nest: every level would see the same remaining bytes and reserve for them again.
// So a reservation is small and fixed; a container grows with what is really decoded into it.
constexpr std::size_t kReserveAtMost = 64;

std::size_t reservationFor(std::size_t count) {
    return std::min(count, kReserveAtMost);
}

// Drops the fraction towards zero, so 2.9 gives 2 and -2.9 gives -2. The range is tested first
// because casting a double that does not fit into int64 is undefined behaviour. The upper literal
// rounds to 2^63 as a double, one past INT64_MAX, which is why the test is >= and not >.
std::int64_t truncateToInt(double d) {
    if (std::isnan(d) || std::isinf(d)) throw FormatError("Stored integer is infinite or not a number.");
    if (d >= 9223372036854775807.0) return INT64_MAX;
    if (d <= -9223372036854775808.0) return INT64_MIN;
    return static_cast<std::int64_t>(d);
}

// One level deeper for as long as a value is read; the bound keeps a damaged file from exhausting
// the stack.
struct Nesting {
    int& depth;
    explicit Nesting(int& d) : depth(d) {
        // Throws before the count is raised: the destructor does not run for an object whose
        // constructor threw, so the depth stays balanced.
        if (depth >= BinaryWriterImpl::maxNesting) throw RangeError("Values nest too deeply.");
        ++depth;
    }
    ~Nesting() { --depth; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;
};

}  // namespace

// A bufferLimit larger than the span is ignored, so the limit can never lie beyond the bytes.
BinaryReaderImpl::BinaryReaderImpl(std::span<const std::uint8_t> bytes, const TypeRegistry& registry,
                                   std::optional<std::size_t> bufferLimit)
    : bytes_(bytes),
      registry_(registry),
      bufferLimit_(bufferLimit && *bufferLimit < bytes.size() ? *bufferLimit : bytes.size()),
      limit_(bufferLimit_) {}

// Points the same reader at other bytes, from their start. A limit given to the constructor does
// not carry over, while the registry and the decryption buffer stay in use.
void BinaryReaderImpl::retarget(std::span<const std::uint8_t> bytes) {
    bytes_ = bytes;
    bufferLimit_ = bytes.size();
    limit_ = bufferLimit_;
    position_ = 0;
    depth_ = 0;
}

void BinaryReaderImpl::require(std::size_t count) const {
    // Subtracts instead of adding count to the position, since a huge count could make that sum
    // wrap round and pass. This needs position_ <= limit_ at all times, so code that moves either
    // must keep it true.
    if (count > limit_ - position_) throw RangeError("Not enough bytes available.");
}

void BinaryReaderImpl::skip(std::size_t count) {
    require(count);
    position_ += count;
}

std::span<const std::uint8_t> BinaryReaderImpl::peekBytes(std::size_t count) const {
    require(count);
    return bytes_.subspan(position_, count);
}

// The view points into the reader's bytes and is not a copy, so it must not outlive them.
std::span<const std::uint8_t> BinaryReaderImpl::viewBytes(std::size_t count) {
    auto view = peekBytes(count);
    position_ += count;
    return view;
}

int BinaryReaderImpl::readByte() {
    require(1);
    return bytes_[position_++];
}

unsigned BinaryReaderImpl::readWord() {
    require(2);
    const unsigned v = bytes_[position_] | (unsigned{bytes_[position_ + 1]} << 8);
    position_ += 2;
    return v;
}

std::int32_t BinaryReaderImpl::readInt32() {
    return static_cast<std::int32_t>(readUint32());
}

std::uint32_t BinaryReaderImpl::readUint32() {
    require(4);
    const std::uint32_t v = getUint32(bytes_.data() + position_);
    position_ += 4;
    return v;
}

// Integers are stored as doubles, so whole numbers beyond 2^53 in size may not be exact.
std::int64_t BinaryReaderImpl::readInt() {
    return truncateToInt(readDouble());
}

double BinaryReaderImpl::readDouble() {
    require(8);
    const double d = getDouble(bytes_.data() + position_);
    position_ += 8;
    return d;
}

bool BinaryReaderImpl::readBool() {
    return readByte() != 0;
}

std::string BinaryReaderImpl::readString() {
    return readString(readUint32());
}

std::string BinaryReaderImpl::readString(std::size_t byteCount) {
    return std::string(readText(byteCount));
}

// Gives a view into the buffer after checking it as UTF-8. A caller that keeps the text must copy
// it, as readString does.
std::string_view BinaryReaderImpl::readText(std::size_t byteCount) {
    const auto view = viewBytes(byteCount);
    if (!utf8::isValid(view.data(), view.size())) throw FormatError("Invalid UTF-8 byte sequence.");
    return {reinterpret_cast<const char*>(view.data()), view.size()};
}

Bytes BinaryReaderImpl::readByteList() {
    const auto view = viewBytes(readUint32());
    return Bytes(view.begin(), view.end());
}

std::vector<std::int64_t> BinaryReaderImpl::readIntList() {
    const std::size_t count = readUint32();
    // Checked before the vector is sized, so a damaged count cannot cause a huge allocation: a
    // count of 1000 is accepted only if 8000 bytes are left.
    require(count * 8);
    std::vector<std::int64_t> items(count);
    for (auto& item : items) item = readInt();
    return items;
}

std::vector<double> BinaryReaderImpl::readDoubleList() {
    const std::size_t count = readUint32();
    require(count * 8);
    std::vector<double> items(count);
    for (auto& item : items) item = readDouble();
    return items;
}

std::vector<bool> BinaryReaderImpl::readBoolList() {
    const auto view = viewBytes(readUint32());
    std::vector<bool> items(view.size());
    for (std::size_t i = 0; i < view.size(); ++i) items[i] = view[i] != 0;
    return items;
}

std::vector<std::string> BinaryReaderImpl::readStringList() {
    const std::size_t count = readUint32();
    std::vector<std::string> items;
    // Each element takes at least its 4-byte count, so a count past the end fails at once.
    require(count * 4);
    items.reserve(reservationFor(count));
    for (std::size_t i = 0; i < count; ++i) items.push_back(readString());
    return items;
}

std::vector<Value> BinaryReaderImpl::readList() {
    const std::size_t count = readUint32();
    require(count);  // at least one type byte each
    std::vector<Value> items;
    items.reserve(reservationFor(count));
    for (std::size_t i = 0; i < count; ++i) items.push_back(read());
    return items;
}

ValueMap BinaryReaderImpl::readMap() {
    const std::size_t count = readUint32();
    // A key and a value each take at least their type byte, hence two bytes for an entry.
    require(count * 2);
    ValueMap map;
    map.reserve(reservationFor(count));
    for (std::size_t i = 0; i < count; ++i) {
        // The key is read in a statement of its own because C++ does not fix the order in which
        // arguments are evaluated, and the key comes first in the bytes.
        Value key = read();
        map.set(std::move(key), read());
    }
    return map;
}

MurvListRef BinaryReaderImpl::readMurvList() {
    const std::size_t count = readUint32();
    const std::size_t nameLength = readByte();
    const auto name = viewBytes(nameLength);
    MurvListRef ref;
    // The name is Latin-1 with a one-byte length, unlike other strings here, so it is converted
    // and not checked as UTF-8.
    ref.boxName = utf8::fromLatin1(name.data(), name.size());
    require(count * 2);  // a key takes at least two bytes
    ref.keys.reserve(reservationFor(count));
    for (std::size_t i = 0; i < count; ++i) ref.keys.push_back(readKey());
    return ref;
}

// Ids take one byte; the marker value says that the real id follows in two more.
int BinaryReaderImpl::readTypeId() {
    const int id = readByte();
    return id == ValueTypeId::extendedTypeMarker ? static_cast<int>(readWord()) : id;
}

Value BinaryReaderImpl::read() {
    // Nested lists, maps and adapter payloads all come back here.
    const Nesting nesting(depth_);

    const int typeId = readTypeId();
    switch (typeId) {
        case ValueTypeId::null:
            return Value();
        case ValueTypeId::integer:
            return Value(readInt());
        case ValueTypeId::doubleValue:
            return Value(readDouble());
        case ValueTypeId::boolean:
            return Value(readBool());
        case ValueTypeId::string:
            return Value(readText(readUint32()));
        case ValueTypeId::byteList:
            return Value::byteList(readByteList());
        case ValueTypeId::intList:
            return Value::intList(readIntList());
        case ValueTypeId::doubleList:
            return Value::doubleList(readDoubleList());
        case ValueTypeId::boolList:
            return Value::boolList(readBoolList());
        case ValueTypeId::stringList:
            return Value::stringList(readStringList());
        case ValueTypeId::list:
            return Value::list(readList());
        case ValueTypeId::map:
            return Value::map(readMap());
        case ValueTypeId::murvList:
            return Value::murvList(readMurvList());
        case ValueTypeId::intSet:
            // Sets are laid out like the list of the same element type, so the list readers serve
            // both.
            return Value::intSet(readIntList());
        case ValueTypeId::doubleSet:
            return Value::doubleSet(readDoubleList());
        case ValueTypeId::stringSet:
            return Value::stringSet(readStringList());
        case ValueTypeId::set:
            return Value::set(readList());
        default:
            break;
    }
    // Ids below the adapter range are not looked up, so an unassigned one fails as unknown.
    const ResolvedAdapter* resolved =
        typeId >= ValueTypeId::legacyDateTime ? registry_.findAdapterForTypeId(typeId) : nullptr;
    if (!resolved) {
        throw MurvError("Cannot read, unknown typeId: " + std::to_string(typeId) +
                        ". Did you forget to register an adapter?\n\n"
                        "If this type id never existed in the program, the box is corrupted and cannot be "
                        "repaired automatically. Boxes must not be used from several workers at once.");
    }
    return resolved->adapter->read(*this);
}

// Moves past one value, mostly without building it; text that is passed over is not checked as
// UTF-8. Bounds and nesting are checked as in read(), so a damaged value still throws.
void BinaryReaderImpl::skipValue() {
    const std::size_t at = position_;
    const int typeId = readTypeId();
    if (typeId > ValueTypeId::stringSet && typeId != ValueTypeId::set) {
        // An adapter's payload is known only to the adapter.
        position_ = at;
        read();
        return;
    }
    const Nesting nesting(depth_);
    switch (typeId) {
        case ValueTypeId::null:
            return;
        case ValueTypeId::integer:
        case ValueTypeId::doubleValue:
            skip(8);
            return;
        case ValueTypeId::boolean:
            skip(1);
            return;
        case ValueTypeId::string:
        case ValueTypeId::byteList:
        case ValueTypeId::boolList:
            skip(readUint32());
            return;
        case ValueTypeId::intList:
        case ValueTypeId::doubleList:
        case ValueTypeId::intSet:
        case ValueTypeId::doubleSet:
            skip(std::size_t{readUint32()} * 8);
            return;
        case ValueTypeId::stringList:
        case ValueTypeId::stringSet: {
            const std::size_t count = readUint32();
            require(count * 4);
            for (std::size_t i = 0; i < count; ++i) skip(readUint32());
            return;
        }
        case ValueTypeId::list:
        case ValueTypeId::set: {
            const std::size_t count = readUint32();
            require(count);
            for (std::size_t i = 0; i < count; ++i) skipValue();
            return;
        }
        case ValueTypeId::map: {
            const std::size_t count = readUint32();
            require(count * 2);
            // Keys and values alternate and both are full values, so a map of 3 entries means 6
            // skips.
            for (std::size_t i = 0; i < 2 * count; ++i) skipValue();
            return;
        }
        default:  // a reference list
            readMurvList();
            return;
    }
}

// A tag byte picks the form: 0 is followed by an unsigned 32-bit number, 1 by a length byte and up
// to 255 bytes of UTF-8.
Key BinaryReaderImpl::readKey() {
    const int tag = readByte();
    if (tag == 0) return Key(static_cast<std::int64_t>(readUint32()));
    if (tag == 1) {
        const std::size_t length = readByte();
        return Key(readText(length));
    }
    throw MurvError("Unsupported key type. Frame might be corrupted.");
}

// Tests the frame at the position and reads its key. A frame that is cut short or fails its
// checksum gives none and leaves position and limit untouched. On success the position is behind
// the key and the limit stays at the checksum, so the caller has to restore the limit.
std::optional<Key> BinaryReaderImpl::readFrameKey(const MurvCipher* cipher) {
    const std::size_t start = position_;
    if (availableBytes() < 4) return std::nullopt;
    const std::uint32_t length = getUint32(bytes_.data() + start);
    // The length counts itself and the checksum, four bytes each, so a smaller one is impossible
    // and would make the subtractions below wrap.
    if (length < 8) return std::nullopt;
    if (length > availableBytes()) return std::nullopt;
    const std::size_t checksumAt = start + length - 4;
    const std::uint32_t stored = getUint32(bytes_.data() + checksumAt);
    // The checksum covers the length field, key and value as stored, so encrypted bytes are
    // checked before decryption. It is seeded with the cipher's key checksum, so a frame written
    // under a key with another checksum fails here like a damaged one.
    if (stored != Crc32::compute(bytes_.data() + start, length - 4, cipher ? cipher->keyCrc() : 0)) {
        return std::nullopt;
    }
    return keyBeforeChecksum(start, length);
}

// Needs a length of at least 8, which both callers test first. With start 100 and length 30 the
// limit becomes 126 and the key begins at 104.
Key BinaryReaderImpl::keyBeforeChecksum(std::size_t start, std::uint32_t length) {
    // The key and value may not run into the checksum.
    limit_ = start + length - 4;
    position_ = start + 4;
    return readKey();
}

std::optional<Frame> BinaryReaderImpl::readFrame(const MurvCipher* cipher, bool lazy,
                                                 std::int64_t frameOffset) {
    const std::size_t start = position_;
    // On an error the range stays narrowed, which does not matter as the caller discards the
    // reader.
    const std::size_t outerLimit = limit_;
    std::optional<Key> key = readFrameKey(cipher);
    if (!key) return std::nullopt;
    return frameAfterKey(std::move(*key), start, outerLimit, cipher, lazy, frameOffset);
}

// Does not compute the checksum, so the caller must already know that the frame is intact. A bad
// length throws here, where readFrame would return none.
Frame BinaryReaderImpl::readCheckedFrame(const MurvCipher* cipher, bool lazy, std::int64_t frameOffset) {
    // Position and limit are saved first, as reading the key changes both.
    const std::size_t start = position_;
    const std::size_t outerLimit = limit_;
    require(4);
    const std::uint32_t length = getUint32(bytes_.data() + start);
    if (length < 8 || length > availableBytes()) throw RangeError("Not enough bytes available.");
    Key key = keyBeforeChecksum(start, length);
    return frameAfterKey(std::move(key), start, outerLimit, cipher, lazy, frameOffset);
}

// Expects the position right behind the key and the limit at the checksum, as keyBeforeChecksum
// leaves them.
Frame BinaryReaderImpl::frameAfterKey(Key key, std::size_t start, std::size_t outerLimit,
                                      const MurvCipher* cipher, bool lazy, std::int64_t frameOffset) {
    const std::size_t checksumAt = limit_;
    Frame frame;
    // No bytes between key and checksum mean a deletion; a stored null still has its type byte, so
    // the two cannot be confused.
    if (position_ == checksumAt) {
        frame = Frame::deletion(std::move(key));
    } else if (lazy) {
        frame = Frame::lazyFrame(std::move(key), std::nullopt);
    } else if (!cipher) {
        Value value = read();
        frame = Frame::withValue(std::move(key), std::move(value));
    } else {
        const std::size_t valueLength = checksumAt - position_;
        // One buffer for the plain bytes of every frame this reader decrypts.
        if (plain_.size() < valueLength) plain_.resize(valueLength);
        const std::size_t plainLength = cipher->decrypt(bytes_.data(), position_, valueLength, plain_.data());
        // The buffer only grows and may hold leftovers of a longer earlier value, so the span ends
        // at plainLength, not at the buffer's size.
        BinaryReaderImpl valueReader(std::span<const std::uint8_t>(plain_.data(), plainLength), registry_);
        Value value = valueReader.read();
        frame = Frame::withValue(std::move(key), std::move(value));
    }
    frame.length = static_cast<std::uint32_t>(checksumAt + 4 - start);
    frame.offset = frameOffset;
    limit_ = outerLimit;
    // Set from the checksum and not from where decoding stopped, since a lazy or encrypted value
    // does not move this reader. With start 100 and length 30 the checksum is at 126 and the next
    // frame begins at 130.
    position_ = checksumAt + 4;
    return frame;
}

}  // namespace murv
