/*
 * Compares CRC-32, SHA-256 and AES results with zlib, OpenSSL and a standard's vector, climbing
 * from single blocks through padded CBC to the cipher used for frames. Random inputs come from
 * generators with fixed seeds, so a failing length fails again on the next run. The cipher tests
 * also pin the stored layout, an IV followed by the padded ciphertext, and the last test sends
 * many kinds of value through an encrypted writer and back.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/sha.h>
#include <zlib.h>

#include <random>

#include "murv/adapters/toolkit_adapters.h"
#include "murv/binary/frame_helper.h"
#include "murv/crypto/aes_cbc_pkcs7.h"
#include "murv/crypto/aes_engine.h"
#include "murv/crypto/crc32.h"
#include "murv/crypto/murv_aes_cipher.h"
#include "murv/crypto/sha256.h"
#include "murv/object/big_int.h"
#include "murv/object/color.h"
#include "murv/object/date_time.h"
#include "murv/object/duration.h"
#include "murv/object/time_of_day.h"
#include "murv/util/murv_error.h"
#include "murv_test_util.h"

namespace murv {
namespace {

using test::hex;

// Takes the low byte of each draw. Equal seeds and equal call order give equal bytes, so adding a
// draw in the middle of a test changes the inputs after it.
std::vector<std::uint8_t> randomBytes(std::mt19937& rng, std::size_t n) {
    std::vector<std::uint8_t> out(n);
    for (auto& b : out) b = static_cast<std::uint8_t>(rng());
    return out;
}

// Runs OpenSSL in either direction as the reference. Its default PKCS#7 padding is left on, so
// encrypting adds 1 to 16 bytes and decrypting strips them; the 32 spare bytes cover that growth,
// and the two counts added give the true length.
std::vector<std::uint8_t> opensslCbc(bool encrypt, const std::vector<std::uint8_t>& key,
                                     const std::vector<std::uint8_t>& iv,
                                     const std::vector<std::uint8_t>& in) {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_CipherInit_ex(ctx, EVP_aes_256_cbc(), nullptr, key.data(), iv.data(), encrypt ? 1 : 0);
    std::vector<std::uint8_t> out(in.size() + 32);
    int n1 = 0, n2 = 0;
    EVP_CipherUpdate(ctx, out.data(), &n1, in.data(), static_cast<int>(in.size()));
    EVP_CipherFinal_ex(ctx, out.data() + n1, &n2);
    EVP_CIPHER_CTX_free(ctx);
    out.resize(static_cast<std::size_t>(n1 + n2));
    return out;
}

TEST(Crc32, CheckValueChainingAndZlibAgreement) {
    EXPECT_EQ(Crc32::compute(test::ascii("123456789")), 0xCBF43926u);
    EXPECT_EQ(Crc32::compute(std::span<const std::uint8_t>()), 0u);
    std::mt19937 rng(7);
    for (std::size_t n : {1u, 3u, 64u, 1000u, 65537u}) {
        const auto data = randomBytes(rng, n);
        const auto seed = static_cast<std::uint32_t>(rng());
        EXPECT_EQ(Crc32::compute(data, seed), crc32(seed, data.data(), static_cast<uInt>(n))) << n;
        const std::size_t half = n / 2;
        EXPECT_EQ(Crc32::compute(data.data() + half, n - half, Crc32::compute(data.data(), half)),
                  Crc32::compute(data));
    }
}

// The CRC of two pieces joined follows from theirs and the second's length, as zlib's
// crc32_combine gives it; with 0 for the second it carries a start value over that many bytes.
TEST(Crc32, CombinesThePiecesOfAStretchAsZlibDoes) {
    std::mt19937 rng(11);
    for (const auto& [a, b] : std::vector<std::pair<std::size_t, std::size_t>>{
             {0, 0}, {0, 5}, {5, 0}, {1, 1}, {100, 4093}, {70000, 3}, {3, 1u << 20}}) {
        const auto first = randomBytes(rng, a), second = randomBytes(rng, b);
        const std::uint32_t crcA = Crc32::compute(first), crcB = Crc32::compute(second);
        EXPECT_EQ(Crc32::combine(crcA, crcB, b), Crc32::compute(second, crcA)) << a << " " << b;
        EXPECT_EQ(Crc32::combine(crcA, crcB, b), crc32_combine(crcA, crcB, static_cast<z_off_t>(b)))
            << a << " " << b;
        const auto seed = static_cast<std::uint32_t>(rng());
        // Any start value may stand in for the first CRC: combining it with the second piece's own
        // CRC equals computing that piece from the start value.
        EXPECT_EQ(Crc32::combine(seed, crcB, b), Crc32::compute(second, seed)) << b;
    }
}

TEST(Crc32, AgreesWithZlibAtEveryLengthAndAlignmentAroundTheBlockSize) {
    // The bulk loop takes 16 bytes at a time: every remainder, misaligned starts and chained
    // pieces that split a block must give zlib's result.
    std::mt19937 rng(11);
    const auto data = randomBytes(rng, 200);
    for (std::size_t start : {0u, 1u, 3u, 7u}) {
        // Up to 70 bytes means as many as four whole blocks and 6 bytes over, and the farthest
        // read ends at 7 + 70 = 77, within the 200 bytes drawn.
        for (std::size_t n = 0; n <= 70; ++n) {
            const auto seed = n % 3 == 0 ? 0u : static_cast<std::uint32_t>(rng());
            const std::uint8_t* p = data.data() + start;
            EXPECT_EQ(Crc32::compute(p, n, seed), crc32(seed, p, static_cast<uInt>(n))) << start << " " << n;
            // Cutting at a third moves the seam through the block: at 48 bytes the first piece is
            // exactly one block, at 70 it is 23 bytes, one block and 7 bytes over.
            const std::size_t cut = n / 3;
            EXPECT_EQ(Crc32::compute(p + cut, n - cut, Crc32::compute(p, cut, seed)),
                      crc32(seed, p, static_cast<uInt>(n)))
                << start << " " << n;
        }
    }
}

TEST(Crc32, ProcessorAndTableFormsGiveTheSameValues) {
    // Where the processor folds the bulk, the tail and short inputs still go through the table:
    // both forms must agree with each other and with zlib on every split of the work.
    EXPECT_EQ(Crc32::computePortable(test::ascii("123456789").data(), 9), 0xCBF43926u);
    // CRC-32 starts from an inverted register, so even zeros change it; a bulk path that lost this
    // start would be found by this input.
    const std::vector<std::uint8_t> zeros(4096, 0);
    EXPECT_EQ(Crc32::compute(zeros), crc32(0, zeros.data(), static_cast<uInt>(zeros.size())));
    EXPECT_EQ(Crc32::compute(zeros), Crc32::computePortable(zeros.data(), zeros.size()));
    std::mt19937 rng(23);
    const auto data = randomBytes(rng, 1200);
    for (std::size_t start : {0u, 1u, 5u, 15u}) {
        for (std::size_t n : {0u, 15u, 16u, 63u, 64u, 65u, 79u, 80u, 127u, 128u, 129u, 191u, 256u, 1000u}) {
            const auto seed = static_cast<std::uint32_t>(rng());
            const std::uint8_t* p = data.data() + start;
            const std::uint32_t expected = crc32(seed, p, static_cast<uInt>(n));
            EXPECT_EQ(Crc32::compute(p, n, seed), expected) << start << " " << n;
            EXPECT_EQ(Crc32::computePortable(p, n, seed), expected) << start << " " << n;
        }
    }
}

TEST(Sha256, AgreesWithOpenSsl) {
    std::mt19937 rng(11);
    // Padding takes at least 9 bytes, a marker and an 8-byte length. At 55 bytes it ends the
    // 64-byte block exactly, at 56 it needs another one, and 119 and 120 repeat this one block
    // later.
    for (std::size_t n : {0u, 3u, 55u, 56u, 63u, 64u, 65u, 119u, 120u, 1000u}) {
        const auto data = randomBytes(rng, n);
        std::array<std::uint8_t, 32> want{};
        SHA256(data.data(), n, want.data());
        EXPECT_EQ(sha256(data.data(), n), want) << n;
    }
}

TEST(AesEngine, MatchesFips197AppendixC3) {
    const auto key = hex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
    const auto plain = hex("00112233445566778899aabbccddeeff");
    const auto cipher = hex("8ea2b7ca516745bfeafc49904b496089");
    std::vector<std::uint8_t> out(16);
    AesEngine::encryptBlock(AesEngine::generateWorkingKey(key.data(), true), plain.data(), out.data(), 0);
    EXPECT_EQ(out, cipher);
    AesEngine::decryptBlock(AesEngine::generateWorkingKey(key.data(), false), cipher.data(), 0, out.data(),
                            0);
    EXPECT_EQ(out, plain);
}

TEST(AesCbcPkcs7, AgreesWithOpenSslBothWays) {
    std::mt19937 rng(5);
    for (std::size_t n : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 100u, 4096u}) {
        const auto keyBytes = randomBytes(rng, 32);
        const auto iv = randomBytes(rng, 16);
        const auto plain = randomBytes(rng, n);
        std::array<std::uint8_t, 32> key{};
        std::copy(keyBytes.begin(), keyBytes.end(), key.begin());
        const AesCbcPkcs7 aes(key);

        // Writing starts at offset 3 to show that the offset is honoured; the size leaves room for
        // it and for a full block of padding.
        std::vector<std::uint8_t> out(n + 16 + 3);
        const std::size_t written = aes.encrypt(iv.data(), plain.data(), n, out.data(), 3);
        // Padding is added even to whole blocks: 15 bytes become 16, 16 become 32, and an empty
        // input still gives one block.
        EXPECT_EQ(written, 16 * (n / 16 + 1));
        const std::vector<std::uint8_t> ours(out.begin() + 3, out.begin() + 3 + static_cast<long>(written));
        EXPECT_EQ(ours, opensslCbc(true, keyBytes, iv, plain)) << n;

        std::vector<std::uint8_t> back(written);
        const std::size_t plainLength = aes.decrypt(iv.data(), out.data(), 3, written, back.data());
        back.resize(plainLength);
        EXPECT_EQ(back, plain);
        EXPECT_EQ(opensslCbc(false, keyBytes, iv, ours), plain);
    }
}

TEST(AesCbcPkcs7, BadPaddingIsRefused) {
    std::array<std::uint8_t, 32> key{};
    const AesCbcPkcs7 aes(key);
    const std::vector<std::uint8_t> iv(16, 0);
    // Plain last blocks encrypted raw by OpenSSL (no padding), so we choose the padding bytes.
    const auto rawEncrypt = [&](std::vector<std::uint8_t> block) {
        EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
        EVP_EncryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, key.data(), iv.data());
        // With padding off the update call emits the one block as it stands and nothing is left
        // for a final call.
        EVP_CIPHER_CTX_set_padding(ctx, 0);
        std::vector<std::uint8_t> out(16);
        int n = 0;
        EVP_EncryptUpdate(ctx, out.data(), &n, block.data(), 16);
        EVP_CIPHER_CTX_free(ctx);
        return out;
    };
    // The last byte states how many padding bytes there are, from 1 to 16, and each of them must
    // hold that number. So 0 and 17 are out of range, and a 3 needs three equal bytes, while two
    // 2s leave 14 bytes of text.
    std::vector<std::uint8_t> zeroLast(16, 1), seventeen(16, 1), mixed(16, 1), good(16, 1);
    zeroLast[15] = 0;
    seventeen[15] = 17;
    mixed[15] = 3;
    mixed[14] = 3;  // mixed[13] stays 1
    good[15] = 2;
    good[14] = 2;
    for (const auto& block : {zeroLast, seventeen, mixed}) {
        const auto c = rawEncrypt(block);
        std::vector<std::uint8_t> out(16);
        try {
            aes.decrypt(iv.data(), c.data(), 0, 16, out.data());
            FAIL() << "accepted";
        } catch (const ArgumentError& e) {
            EXPECT_STREQ(e.what(), "Invalid or corrupted pad block");
        }
    }
    const auto c = rawEncrypt(good);
    std::vector<std::uint8_t> out(16);
    EXPECT_EQ(aes.decrypt(iv.data(), c.data(), 0, 16, out.data()), 14u);
}

TEST(MurvAesCipher, RefusesKeysThatAreNot32Bytes) {
    const std::vector<std::vector<int>> bad = {std::vector<int>(31, 1), std::vector<int>(33, 1), {}};
    // A key arrives as ints, so the range of each element counts too: narrowed to a byte, 256
    // would become 0 and -1 would become 255, and a wrong key would be taken without a word.
    std::vector<int> with256(32, 1), withMinus(32, 1);
    with256[5] = 256;
    withMinus[31] = -1;
    for (const auto& key : {bad[0], bad[1], bad[2], with256, withMinus}) {
        try {
            MurvAesCipher cipher(key);
            FAIL() << "accepted";
        } catch (const ArgumentError& e) {
            EXPECT_STREQ(e.what(), "The encryption key has to be a 32 byte (256 bit) array.");
        }
    }
    EXPECT_NO_THROW(MurvAesCipher(std::vector<int>(32, 255)));
}

TEST(MurvAesCipher, KeyCrcIsCrcOfKeyDigest) {
    std::vector<std::uint8_t> key(32);
    for (int i = 0; i < 32; ++i) key[i] = static_cast<std::uint8_t>(i * 7);
    const MurvAesCipher cipher{std::span<const std::uint8_t>(key)};
    std::array<std::uint8_t, 32> digest{};
    SHA256(key.data(), key.size(), digest.data());
    // The CRC is taken over the digest, not over the key itself. Frames written with a cipher
    // start their checksum from this value.
    EXPECT_EQ(cipher.keyCrc(), crc32(0, digest.data(), 32));
}

TEST(MurvAesCipher, StoredLengthFollowsTheFormulaAndIvsAreFresh) {
    const MurvAesCipher cipher(std::vector<int>(32, 9));
    std::mt19937 rng(3);
    for (std::size_t e : {1u, 15u, 16u, 31u, 32u, 200u}) {
        const auto plain = randomBytes(rng, e);
        std::vector<std::uint8_t> a(cipher.encryptedSizeBound(e)), b(cipher.encryptedSizeBound(e));
        const std::size_t na = cipher.encrypt(plain.data(), e, a.data(), 0);
        const std::size_t nb = cipher.encrypt(plain.data(), e, b.data(), 0);
        // An IV of 16 bytes stands in front of the padded text: 15 bytes are stored as 32, 16
        // bytes as 48.
        EXPECT_EQ(na, 16 + 16 * (e / 16 + 1)) << e;
        EXPECT_EQ(nb, na);
        // The same key and text are encrypted twice, so different first 16 bytes mean that a new
        // IV was drawn for each call.
        EXPECT_NE(std::vector<std::uint8_t>(a.begin(), a.begin() + 16),
                  std::vector<std::uint8_t>(b.begin(), b.begin() + 16));
        EXPECT_NE(a, b);
        for (auto* stored : {&a, &b}) {
            std::vector<std::uint8_t> out(na);
            out.resize(cipher.decrypt(stored->data(), 0, na, out.data()));
            EXPECT_EQ(out, plain);
        }
        // The stored form is the IV followed by standard AES-256-CBC with PKCS#7.
        const std::vector<std::uint8_t> iv(a.begin(), a.begin() + 16);
        EXPECT_EQ(opensslCbc(false, std::vector<std::uint8_t>(32, 9), iv,
                             std::vector<std::uint8_t>(a.begin() + 16, a.begin() + static_cast<long>(na))),
                  plain);
    }
    // The bound adds the IV and a whole block of padding, 10 + 16 + 16, although 10 bytes are
    // really stored as 32.
    EXPECT_EQ(cipher.encryptedSizeBound(10), 42u);
}

TEST(MurvAesCipher, ValuePartsOfImpossibleLengthFail) {
    const MurvAesCipher cipher(std::vector<int>(32, 1));
    std::vector<std::uint8_t> stored(40), out(40);
    // The first two are too short for an IV, and 16 leaves no block after it. The others leave 17
    // and 24 bytes, which are not whole blocks.
    for (std::size_t n : {0u, 15u, 16u, 33u, 40u}) {
        EXPECT_THROW(cipher.decrypt(stored.data(), 0, n, out.data()), std::exception) << n;
    }
}

TEST(MurvAesCipher, EveryKindRoundTripsThroughAnEncryptedFrame) {
    const MurvAesCipher cipher(std::vector<int>(32, 42));
    const std::vector<Value> values = {
        Value(),
        Value(12),
        Value(-0.5),
        Value(false),
        Value("şifreli"),
        Value(std::string(5000, 'x')),  // beyond the first buffer, smaller values follow
        Value::byteList({1, 2}),
        Value::intList({4, 5}),
        Value::doubleList({1.25}),
        Value::boolList({true}),
        Value::stringList({"a", "b"}),
        Value::list({Value(1), Value::map({{Value("x"), Value()}})}),
        Value::map({{Value(1), Value("one")}}),
        Value::intSet({1, 2}),
        Value::doubleSet({0.5}),
        Value::stringSet({"s"}),
        Value::set({Value(true)}),
        Value::murvList({"other", {Key(1)}}),
        Value::make<DateTime>(1704067200123000, true),
        Value::make<DateTimeWithoutTZ>(1704067200000000),
        Value::make<BigInt>(BigInt::parse("-123456789012345678901234567890")),
        Value::make<Duration>(90'000'000),
        Value::make<Color>(1.0, 0.5, 0.25, 0.0, ColorSpace::displayP3),
        Value::make<TimeOfDay>(7, 30),
    };
    BinaryWriterImpl writer(test::engineRegistry());
    for (std::size_t i = 0; i < values.size(); ++i)
        writer.writeFrame(Frame::withValue(Key(i), values[i]), &cipher);
    std::vector<Value> back;
    const auto bytes = writer.toBytes();
    // The result of -1 says that no bad frame was met. The callback collects values in file order,
    // so they can be compared by index.
    EXPECT_EQ(FrameHelper::framesFromBytes(
                  bytes, [&](Frame&& f) { back.push_back(f.value); }, test::engineRegistry(), &cipher),
              -1);
    ASSERT_EQ(back.size(), values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(back[i], values[i]) << values[i].toString();
        // The type name is compared as well, so the test does not rest on equality alone to tell
        // the kinds apart.
        EXPECT_EQ(back[i].typeName(), values[i].typeName());
    }
}

}  // namespace
}  // namespace murv
