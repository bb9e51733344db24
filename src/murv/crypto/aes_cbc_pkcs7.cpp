/*
 * Encrypts and decrypts byte ranges by chaining AES blocks and handling the padding at the end.
 * Encryption goes block by block, as each block needs the ciphertext before it; decryption hands
 * the engine all blocks at once, then unpaddedLength checks the tail. The caller provides the IV
 * and the output space.
 */
#include "murv/crypto/aes_cbc_pkcs7.h"

#include <cstring>

#include "murv/util/murv_error.h"

namespace murv {

std::size_t AesCbcPkcs7::encrypt(const std::uint8_t* iv, const std::uint8_t* input, std::size_t count,
                                 std::uint8_t* output, std::size_t outputPosition) const {
    const auto& key = encryptionKey_;
    std::uint8_t chain[16];
    std::memcpy(chain, iv, 16);
    std::uint8_t* out = output + outputPosition;
    const std::size_t whole = count / 16;
    for (std::size_t b = 0; b < whole; ++b) {
        for (int i = 0; i < 16; ++i) chain[i] ^= input[16 * b + i];
        AesEngine::encryptBlock(key, chain, out, 16 * b);
        std::memcpy(chain, out + 16 * b, 16);
    }
    const std::size_t rest = count % 16;
    std::uint8_t last[16];
    if (rest > 0) std::memcpy(last, input + 16 * whole, rest);
    // With count 20, rest is 4 and twelve bytes of 12 follow; with count 32, rest is 0 and a whole
    // block of 16s is added.
    std::memset(last + rest, static_cast<int>(16 - rest), 16 - rest);
    for (int i = 0; i < 16; ++i) chain[i] ^= last[i];
    AesEngine::encryptBlock(key, chain, out, 16 * whole);
    return 16 * (whole + 1);
}

std::size_t AesCbcPkcs7::decrypt(const std::uint8_t* iv, const std::uint8_t* input, std::size_t inputPosition,
                                 std::size_t count, std::uint8_t* output) const {
    if (count == 0 || count % 16 != 0) throw ArgumentError("Encrypted value length is not a multiple of 16.");
    const auto& key = decryptionKey_;
    const std::uint8_t* in = input + inputPosition;
    // Output needs room for all count bytes, since the padding is written too and only left out of
    // the returned length.
    AesEngine::decryptCbc(key, iv, in, output, count / 16);
    return unpaddedLength(output, count);
}

std::size_t AesCbcPkcs7::unpaddedLength(const std::uint8_t* plain, std::size_t count) {
    const std::uint8_t pad = count > 0 ? plain[count - 1] : 0;
    bool good = pad >= 1 && pad <= 16;
    for (std::size_t i = 0; good && i < pad; ++i) good = plain[count - 1 - i] == pad;
    if (!good) throw ArgumentError("Invalid or corrupted pad block");
    return count - pad;
}

}  // namespace murv
