#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "murv/binary/frame.h"
#include "murv/object/key.h"
#include "murv/object/value.h"

namespace murv {

class MurvCipher;
class TypeRegistry;

// Reads what BinaryWriterImpl writes. The reader does not own its bytes: they must outlive it.
// Every read checks its bytes against the end of the readable range first and throws
// RangeError "Not enough bytes available." otherwise; malformed UTF-8 is a FormatError.
class BinaryReaderImpl {
public:
    BinaryReaderImpl(std::span<const std::uint8_t> bytes, const TypeRegistry& registry,
                     std::optional<std::size_t> bufferLimit = std::nullopt);
    BinaryReaderImpl(std::span<const std::uint8_t>, const TypeRegistry&&,
                     std::optional<std::size_t> = std::nullopt) = delete;  // would dangle

    // Reads these bytes from their start next, keeping the reader's scratch buffer.
    void retarget(std::span<const std::uint8_t> bytes);

    std::size_t availableBytes() const { return limit_ - position_; }
    std::size_t usedBytes() const { return position_; }

    void skip(std::size_t count);
    std::span<const std::uint8_t> peekBytes(std::size_t count) const;
    std::span<const std::uint8_t> viewBytes(std::size_t count);

    int readByte();
    unsigned readWord();
    std::int32_t readInt32();
    std::uint32_t readUint32();
    // The stored double truncated toward zero (saturating at the 64-bit limits).
    std::int64_t readInt();
    double readDouble();
    bool readBool();
    std::string readString();
    std::string readString(std::size_t byteCount);
    // The same checked text as a view of the bytes read, valid as long as they are.
    std::string_view readText(std::size_t byteCount);
    Bytes readByteList();
    std::vector<std::int64_t> readIntList();
    std::vector<double> readDoubleList();
    std::vector<bool> readBoolList();
    std::vector<std::string> readStringList();
    std::vector<Value> readList();
    ValueMap readMap();
    MurvListRef readMurvList();
    // One type id (one byte, or 21 and a u16).
    int readTypeId();

    // One value with its type id.
    Value read();
    // Moves past one value as read() would without making it; its texts are not checked, nor
    // its numbers, so a value it passes may still fail read().
    void skipValue();
    // How deeply the next value nests, for a caller that reads a container's elements itself.
    void setDepth(int depth) { depth_ = depth; }

    Key readKey();
    // The frame at the current position, or none when it is not a good frame (too short, a
    // length past the end, a wrong checksum). Errors inside a frame whose checksum is right
    // are thrown. With lazy set, a value frame comes back without its value.
    std::optional<Frame> readFrame(const MurvCipher* cipher, bool lazy, std::int64_t frameOffset = 0);
    // The first steps of readFrame: checks the frame at the current position and reads its key.
    // After it the readable range ends at the frame's checksum and the position is at the value
    // (at that end for a deletion). None when it is not a good frame.
    std::optional<Key> readFrameKey(const MurvCipher* cipher);
    // readFrame of a frame whose length and checksum the caller has checked already; errors
    // inside it are thrown as readFrame throws them.
    Frame readCheckedFrame(const MurvCipher* cipher, bool lazy, std::int64_t frameOffset);

private:
    void require(std::size_t count) const;
    Key keyBeforeChecksum(std::size_t start, std::uint32_t length);
    Frame frameAfterKey(Key key, std::size_t start, std::size_t outerLimit, const MurvCipher* cipher,
                        bool lazy, std::int64_t frameOffset);

    std::span<const std::uint8_t> bytes_;
    const TypeRegistry& registry_;
    std::size_t bufferLimit_;
    std::size_t limit_;  // end of the readable range, narrowed while a frame is read
    std::size_t position_ = 0;
    int depth_ = 0;
    std::vector<std::uint8_t> plain_;  // decrypted value bytes of the current frame
};

}  // namespace murv
