#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "murv/crypto/aes_engine.h"

namespace murv {

// AES-256 in CBC mode with PKCS#7 padding. The padding always adds 1 to 16 bytes.
class AesCbcPkcs7 {
public:
    // Both working keys are expanded here, once per cipher.
    explicit AesCbcPkcs7(const std::array<std::uint8_t, 32>& key)
        : encryptionKey_(AesEngine::generateWorkingKey(key.data(), true)),
          decryptionKey_(AesEngine::generateWorkingKey(key.data(), false)) {}

    // Writes floor(count / 16) + 1 blocks at output + outputPosition; returns their length.
    std::size_t encrypt(const std::uint8_t* iv, const std::uint8_t* input, std::size_t count,
                        std::uint8_t* output, std::size_t outputPosition) const;
    // Decrypts count bytes (a positive multiple of 16) from input + inputPosition into output
    // (which must not overlap the input) and returns the plain length. Throws ArgumentError "Invalid or
    // corrupted pad block".
    std::size_t decrypt(const std::uint8_t* iv, const std::uint8_t* input, std::size_t inputPosition,
                        std::size_t count, std::uint8_t* output) const;
    // The plain length of `count` decrypted bytes without their padding; throws as decrypt().
    static std::size_t unpaddedLength(const std::uint8_t* plain, std::size_t count);
    // The first `blocks` blocks of a ciphertext, no padding looked at; returns their length.
    std::size_t decryptBlocks(const std::uint8_t* iv, const std::uint8_t* input, std::size_t blocks,
                              std::uint8_t* output) const {
        AesEngine::decryptCbc(decryptionKey_, iv, input, output, blocks);
        return 16 * blocks;
    }

private:
    AesEngine::WorkingKey encryptionKey_;
    AesEngine::WorkingKey decryptionKey_;
};

}  // namespace murv
