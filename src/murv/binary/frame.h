#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "murv/object/key.h"
#include "murv/object/value.h"

namespace murv {

// One frame of a box file in memory: a key with its value, the key's deletion, or (for a lazy
// box) only the place of a value frame in the file. A normal box keeps a large value it loaded
// sealed: its frame checked, its value left in the file until it is first asked for.
//
// On disk, little-endian:
//   u32 length (whole frame, checksum included)
//   key: 00 + u32, or 01 + u8 byte count + UTF-8 bytes
//   value: type id + payload, or IV + AES-256-CBC ciphertext in an encrypted box; absent
//          for a deletion, which is recognised by the key ending at the checksum
//   u32 CRC-32 of everything before it, seeded with the cipher's key checksum (0 when plain)
struct Frame {
    // The flags come last so that a box's index can keep its own small fields behind them.
    Key key;
    Value value;                          // null for a deletion and for a lazy frame
    std::int64_t offset = -1;             // position of its first byte in the file, -1 until known
    std::optional<std::uint32_t> length;  // the frame's size in the file, once written or read
    bool deleted = false;
    bool lazy = false;
    bool sealed = false;  // a normal box's value not yet read from the file: `value` is null

    static Frame withValue(Key key, Value value, std::optional<std::uint32_t> length = std::nullopt,
                           std::int64_t offset = -1);
    static Frame deletion(Key key, std::optional<std::uint32_t> length = std::nullopt);
    static Frame lazyFrame(Key key, std::optional<std::uint32_t> length, std::int64_t offset = -1);
    static Frame sealedFrame(Key key, std::uint32_t length, std::int64_t offset);

    // A deletion stays as it is; any other frame keeps its key, length and offset only.
    Frame toLazy() const;

    // lazy and offset do not count.
    bool operator==(const Frame& other) const;
    std::size_t hash() const;
    std::string toString() const;
};

}  // namespace murv
