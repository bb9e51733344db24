#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace murv {

// The value cipher of an encrypted box. Only values pass through it; keys, frame lengths and
// checksums stay readable. keyCrc seeds every frame checksum of the box, so a box read with
// another key fails at its first frame instead of decrypting to garbage.
class MurvCipher {
public:
    virtual ~MurvCipher() = default;

    virtual std::uint32_t keyCrc() const = 0;
    // The most bytes encrypt() can write for an encoded value of that many bytes.
    virtual std::size_t encryptedSizeBound(std::size_t encodedLength) const = 0;
    // Writes the stored form at out + outPosition and returns its length.
    virtual std::size_t encrypt(const std::uint8_t* input, std::size_t count, std::uint8_t* out,
                                std::size_t outPosition) const = 0;
    // Reads count stored bytes at input + position, writes the plain bytes from out[0] and returns
    // their count. out must hold at least count bytes. Large boxes call it from several threads
    // at once while they load.
    virtual std::size_t decrypt(const std::uint8_t* input, std::size_t position, std::size_t count,
                                std::uint8_t* out) const = 0;
    // The plain bytes of the front of a stored value, from the first `count` of its stored bytes
    // at input + position (not its whole), written from out[0]: as many as those bytes give, 0
    // when the cipher cannot read a front alone. Their count is returned; out must hold count.
    virtual std::size_t decryptFront(const std::uint8_t*, std::size_t, std::size_t, std::uint8_t*) const {
        return 0;
    }
    // Runs part(0) ... part(parts - 1), on several threads where it can; each part may throw.
    using PartRunner = std::function<void(std::size_t parts, const std::function<void(std::size_t)>& part)>;
    // decrypt() of a large value, in parts that `run` may take on several threads where the
    // cipher allows; the same bytes and errors as decrypt().
    virtual std::size_t decryptInParts(const std::uint8_t* input, std::size_t position, std::size_t count,
                                       std::uint8_t* out, const PartRunner&) const {
        return decrypt(input, position, count, out);
    }
};

}  // namespace murv
