#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "murv/crypto/aes_engine.h"

namespace murv {

// AES-256 in CBC mode with PKCS#7 padding. The padding always adds 1 to 16 bytes.
class AesCbcPkcs7 {
public:
    explicit AesCbcPkcs7(const std::array<std::uint8_t, 32>& key) : key_(key) {}

    // Writes floor(count / 16) + 1 blocks at output + outputPosition; returns their length.
    std::size_t encrypt(const std::uint8_t* iv, const std::uint8_t* input, std::size_t count,
                        std::uint8_t* output, std::size_t outputPosition) const;
    // Decrypts count bytes (a positive multiple of 16) from input + inputPosition into output
    // and returns the plain length. Throws ArgumentError "Invalid or corrupted pad block".
    std::size_t decrypt(const std::uint8_t* iv, const std::uint8_t* input, std::size_t inputPosition,
                        std::size_t count, std::uint8_t* output) const;

private:
    std::array<std::uint8_t, 32> key_;
    // Computed on first use, once per direction.
    mutable std::optional<AesEngine::WorkingKey> encryptionKey_;
    mutable std::optional<AesEngine::WorkingKey> decryptionKey_;
};

}  // namespace murv
