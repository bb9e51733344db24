#include "murv/crypto/murv_aes_cipher.h"

#include <cstring>

#include "murv/crypto/crc32.h"
#include "murv/crypto/secure_random.h"
#include "murv/crypto/sha256.h"
#include "murv/util/murv_error.h"

namespace murv {
namespace {

constexpr const char* kKeyLengthMessage = "The encryption key has to be a 32 byte (256 bit) array.";

std::array<std::uint8_t, 32> checkedKey(std::span<const std::uint8_t> key) {
    if (key.size() != 32) throw ArgumentError(kKeyLengthMessage);
    std::array<std::uint8_t, 32> out{};
    std::memcpy(out.data(), key.data(), 32);
    return out;
}

std::array<std::uint8_t, 32> checkedKey(const std::vector<int>& key) {
    if (key.size() != 32) throw ArgumentError(kKeyLengthMessage);
    std::array<std::uint8_t, 32> out{};
    for (std::size_t i = 0; i < 32; ++i) {
        if (key[i] < 0 || key[i] > 255) throw ArgumentError(kKeyLengthMessage);
        out[i] = static_cast<std::uint8_t>(key[i]);
    }
    return out;
}

}  // namespace

MurvAesCipher::MurvAesCipher(std::span<const std::uint8_t> key) : MurvAesCipher(checkedKey(key)) {}

MurvAesCipher::MurvAesCipher(const std::vector<int>& key) : MurvAesCipher(checkedKey(key)) {}

MurvAesCipher::MurvAesCipher(const std::array<std::uint8_t, 32>& key) : cipher_(key) {
    const auto digest = sha256(key.data(), key.size());
    keyCrc_ = Crc32::compute(digest.data(), digest.size());
}

std::array<std::uint8_t, 16> MurvAesCipher::generateIv() {
    std::array<std::uint8_t, 16> iv{};
    secureRandomBytes(iv.data(), iv.size());
    return iv;
}

std::size_t MurvAesCipher::encrypt(const std::uint8_t* input, std::size_t count, std::uint8_t* out,
                                   std::size_t outPosition) const {
    const auto iv = generateIv();
    std::memcpy(out + outPosition, iv.data(), iv.size());
    return 16 + cipher_.encrypt(iv.data(), input, count, out, outPosition + 16);
}

std::size_t MurvAesCipher::decrypt(const std::uint8_t* input, std::size_t position, std::size_t count,
                                   std::uint8_t* out) const {
    if (count < 32) throw ArgumentError("Encrypted value is too short.");
    return cipher_.decrypt(input + position, input, position + 16, count - 16, out);
}

}  // namespace murv
