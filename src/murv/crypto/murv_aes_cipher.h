#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "murv/crypto/aes_cbc_pkcs7.h"
#include "murv/crypto/murv_cipher.h"

namespace murv {

// The value cipher of encrypted boxes: a fresh random 16-byte IV per value, then the value's
// AES-256-CBC ciphertext with PKCS#7 padding. keyCrc is the CRC-32 of SHA-256(key).
class MurvAesCipher : public MurvCipher {
public:
    // Both throw ArgumentError "The encryption key has to be a 32 byte (256 bit) array." unless
    // the key is exactly 32 elements from 0 to 255.
    explicit MurvAesCipher(std::span<const std::uint8_t> key);
    explicit MurvAesCipher(const std::vector<int>& key);

    std::uint32_t keyCrc() const override { return keyCrc_; }
    std::size_t encryptedSizeBound(std::size_t encodedLength) const override { return encodedLength + 32; }
    std::size_t encrypt(const std::uint8_t* input, std::size_t count, std::uint8_t* out,
                        std::size_t outPosition) const override;
    std::size_t decrypt(const std::uint8_t* input, std::size_t position, std::size_t count,
                        std::uint8_t* out) const override;
    // The whole blocks behind the IV, without the padding check the last block would need.
    std::size_t decryptFront(const std::uint8_t* input, std::size_t position, std::size_t count,
                             std::uint8_t* out) const override;
    // CBC decrypts each block from the stored block before it, so the parts are independent.
    std::size_t decryptInParts(const std::uint8_t* input, std::size_t position, std::size_t count,
                               std::uint8_t* out, const PartRunner& run) const override;

    static std::array<std::uint8_t, 16> generateIv();

private:
    explicit MurvAesCipher(const std::array<std::uint8_t, 32>& key);

    AesCbcPkcs7 cipher_;
    std::uint32_t keyCrc_;
};

}  // namespace murv
