#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace murv {

// AES-256 block cipher (FIPS-197), table-driven. State columns and round-key words are packed
// with their first byte in the low 8 bits. Decryption uses the equivalent inverse cipher, so
// its working key has InvMixColumns applied to round keys 1 to 13.
class AesEngine {
public:
    using WorkingKey = std::array<std::array<std::uint32_t, 4>, 15>;

    static WorkingKey generateWorkingKey(const std::uint8_t* key32, bool forEncryption);
    static void encryptBlock(const WorkingKey& key, const std::uint8_t* input, std::uint8_t* output,
                             std::size_t outputPosition);
    static void decryptBlock(const WorkingKey& key, const std::uint8_t* input, std::size_t inputPosition,
                             std::uint8_t* output, std::size_t outputPosition);
    // CBC decryption of `blocks` blocks from input straight into output (which must not overlap
    // it), chained from iv. The blocks decrypt independently, so several go through the rounds
    // side by side and their table lookups overlap.
    static void decryptCbc(const WorkingKey& key, const std::uint8_t* iv, const std::uint8_t* input,
                           std::uint8_t* output, std::size_t blocks);
};

}  // namespace murv
