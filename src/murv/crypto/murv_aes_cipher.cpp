/*
 * Turns a caller's key into an AES-CBC cipher and converts single values to and from their stored
 * form. Both public constructors pass the key through checkedKey and delegate to the private one,
 * so the cipher and key checksum are only set up from exactly 32 bytes. The decrypt variants share
 * the layout encrypt writes, and differ in how much of a value they need and in whether they check
 * its padding.
 */
#include "murv/crypto/murv_aes_cipher.h"

#include <algorithm>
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
        // Checked before the cast, which would otherwise wrap 256 to 0 and silently accept a
        // different key.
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
    // This value seeds the frame checksums, so changing either hashing step would make existing
    // encrypted boxes fail at their first frame.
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
    // Padding adds 1 to 16 bytes, so a 16-byte value stores as 16 + 32 = 48 bytes, exactly
    // encryptedSizeBound.
    return 16 + cipher_.encrypt(iv.data(), input, count, out, outPosition + 16);
}

std::size_t MurvAesCipher::decrypt(const std::uint8_t* input, std::size_t position, std::size_t count,
                                   std::uint8_t* out) const {
    // The IV plus one block is the minimum, since padding gives even an empty value a full block.
    if (count < 32) throw ArgumentError("Encrypted value is too short.");
    return cipher_.decrypt(input + position, input, position + 16, count - 16, out);
}

std::size_t MurvAesCipher::decryptInParts(const std::uint8_t* input, std::size_t position, std::size_t count,
                                          std::uint8_t* out, const PartRunner& run) const {
    // Parts of a megabyte or more; a shorter value is not worth the threads.
    constexpr std::size_t partBlocks = (1 << 20) / 16;
    if (count < 32 || count % 16 != 0 || count - 16 < 2 * 16 * partBlocks)
        return decrypt(input, position, count, out);
    const std::uint8_t* stored = input + position;
    const std::size_t blocks = (count - 16) / 16;
    // Rounded up: 131073 blocks make 3 parts, the last holding a single block.
    const std::size_t parts = (blocks + partBlocks - 1) / partBlocks;
    run(parts, [&](std::size_t part) {
        const std::size_t first = part * partBlocks;
        const std::size_t n = std::min(partBlocks, blocks - first);
        // The IV chains the first block, the stored block before it every other one.
        cipher_.decryptBlocks(stored + 16 * first, stored + 16 + 16 * first, n, out + 16 * first);
    });
    // Only the last block carries padding, so this has to wait until run has returned with the
    // parts decrypted.
    return cipher_.unpaddedLength(out, count - 16);
}

std::size_t MurvAesCipher::decryptFront(const std::uint8_t* input, std::size_t position, std::size_t count,
                                        std::uint8_t* out) const {
    if (count < 32) return 0;
    // The division drops a trailing partial block: 50 stored bytes give 2 blocks.
    return cipher_.decryptBlocks(input + position, input + position + 16, (count - 16) / 16, out);
}

}  // namespace murv
