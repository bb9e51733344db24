#include "murv/crypto/crc32.h"

#include <array>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define MURV_CRC_PCLMUL 1
#include <immintrin.h>
#elif defined(__aarch64__) && defined(__ARM_FEATURE_CRC32)
#define MURV_CRC_ARM 1
#include <arm_acle.h>
#endif

namespace murv {
namespace {

constexpr int kSlices = 16;
using Tables = std::array<std::array<std::uint32_t, 256>, kSlices>;

// tables[0] is the usual byte table; tables[k][n] is the CRC of byte n followed by k zero
// bytes, so sixteen bytes can be folded in with sixteen independent look-ups.
constexpr Tables makeTables() {
    Tables tables{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        tables[0][n] = c;
    }
    for (int k = 1; k < kSlices; ++k) {
        for (std::uint32_t n = 0; n < 256; ++n) {
            const std::uint32_t prev = tables[k - 1][n];
            tables[k][n] = (prev >> 8) ^ tables[0][prev & 0xFF];
        }
    }
    return tables;
}

constexpr Tables kTables = makeTables();

// Little-endian whatever the machine; compilers turn this into one load.
inline std::uint32_t load32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
           (std::uint32_t{p[3]} << 24);
}

inline std::uint32_t fold(std::uint32_t word, int slice) {
    const auto& t = kTables;
    return t[slice + 3][word & 0xFF] ^ t[slice + 2][(word >> 8) & 0xFF] ^ t[slice + 1][(word >> 16) & 0xFF] ^
           t[slice][word >> 24];
}

// The running register (already inverted) over the table, sixteen bytes per step.
std::uint32_t tableUpdate(std::uint32_t r, const std::uint8_t* data, std::size_t length) {
    while (length >= kSlices) {
        r = fold(r ^ load32(data), 12) ^ fold(load32(data + 4), 8) ^ fold(load32(data + 8), 4) ^
            fold(load32(data + 12), 0);
        data += kSlices;
        length -= kSlices;
    }
    while (length-- > 0) r = kTables[0][(r ^ *data++) & 0xFF] ^ (r >> 8);
    return r;
}

#if defined(MURV_CRC_PCLMUL)

// Folding with carry-less multiplication after Gopal et al., "Fast CRC Computation for Generic
// Polynomials Using PCLMULQDQ Instruction" (Intel, 2009), in the bit-reflected domain: four
// 128-bit lanes fold 64 bytes per step, then one lane, then a Barrett reduction to 32 bits.
// Takes and gives the inverted register; length is a multiple of 16 and at least 64.
__attribute__((target("sse2"))) inline __m128i load(const std::uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

__attribute__((target("pclmul,sse4.1"))) inline __m128i foldInto(__m128i acc, __m128i next, __m128i k) {
    const __m128i lo = _mm_clmulepi64_si128(acc, k, 0x00);
    const __m128i hi = _mm_clmulepi64_si128(acc, k, 0x11);
    return _mm_xor_si128(_mm_xor_si128(hi, next), lo);
}

__attribute__((target("pclmul,sse4.1"))) std::uint32_t foldUpdate(std::uint32_t r, const std::uint8_t* buf,
                                                                  std::size_t len) {
    const __m128i k1k2 = _mm_set_epi64x(0x01c6e41596, 0x0154442bd4);
    const __m128i k3k4 = _mm_set_epi64x(0x00ccaa009e, 0x01751997d0);
    const __m128i k5k0 = _mm_set_epi64x(0, 0x0163cd6124);
    const __m128i poly = _mm_set_epi64x(0x01f7011641, 0x01db710641);

    __m128i x1 = load(buf), x2 = load(buf + 16), x3 = load(buf + 32), x4 = load(buf + 48);
    x1 = _mm_xor_si128(x1, _mm_cvtsi32_si128(static_cast<int>(r)));
    buf += 64;
    len -= 64;
    while (len >= 64) {
        const __m128i x5 = _mm_clmulepi64_si128(x1, k1k2, 0x00);
        const __m128i x6 = _mm_clmulepi64_si128(x2, k1k2, 0x00);
        const __m128i x7 = _mm_clmulepi64_si128(x3, k1k2, 0x00);
        const __m128i x8 = _mm_clmulepi64_si128(x4, k1k2, 0x00);
        x1 = _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x1, k1k2, 0x11), x5), load(buf));
        x2 = _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x2, k1k2, 0x11), x6), load(buf + 16));
        x3 = _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x3, k1k2, 0x11), x7), load(buf + 32));
        x4 = _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x4, k1k2, 0x11), x8), load(buf + 48));
        buf += 64;
        len -= 64;
    }
    x1 = foldInto(x1, x2, k3k4);
    x1 = foldInto(x1, x3, k3k4);
    x1 = foldInto(x1, x4, k3k4);
    while (len >= 16) {
        x1 = foldInto(x1, load(buf), k3k4);
        buf += 16;
        len -= 16;
    }
    // 128 bits to 64, then Barrett reduction to 32.
    const __m128i mask = _mm_setr_epi32(~0, 0, ~0, 0);
    x2 = _mm_clmulepi64_si128(x1, k3k4, 0x10);
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), x2);
    x2 = _mm_srli_si128(x1, 4);
    x1 = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, mask), k5k0, 0x00), x2);
    x2 = _mm_clmulepi64_si128(_mm_and_si128(x1, mask), poly, 0x10);
    x2 = _mm_clmulepi64_si128(_mm_and_si128(x2, mask), poly, 0x00);
    x1 = _mm_xor_si128(x1, x2);
    return static_cast<std::uint32_t>(_mm_extract_epi32(x1, 1));
}

bool detectHardware() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
}

#elif defined(MURV_CRC_ARM)

// ARMv8's CRC32 instructions use zlib's polynomial.
std::uint32_t armUpdate(std::uint32_t r, const std::uint8_t* data, std::size_t length) {
    while (length >= 8) {
        std::uint64_t word;
        std::memcpy(&word, data, 8);
        r = __crc32d(r, word);
        data += 8;
        length -= 8;
    }
    while (length-- > 0) r = __crc32b(r, *data++);
    return r;
}

#endif

const bool kHardware =
#if defined(MURV_CRC_PCLMUL)
    detectHardware();
#elif defined(MURV_CRC_ARM)
    true;
#else
    false;
#endif

}  // namespace

bool Crc32::hardwareAvailable() {
    return kHardware;
}

std::uint32_t Crc32::computePortable(const std::uint8_t* data, std::size_t length, std::uint32_t crc) {
    return tableUpdate(crc ^ 0xFFFFFFFFu, data, length) ^ 0xFFFFFFFFu;
}

std::uint32_t Crc32::compute(const std::uint8_t* data, std::size_t length, std::uint32_t crc) {
    std::uint32_t r = crc ^ 0xFFFFFFFFu;
#if defined(MURV_CRC_PCLMUL)
    if (kHardware && length >= 64) {
        const std::size_t bulk = length & ~std::size_t{15};
        r = foldUpdate(r, data, bulk);
        data += bulk;
        length -= bulk;
    }
#elif defined(MURV_CRC_ARM)
    return armUpdate(r, data, length) ^ 0xFFFFFFFFu;
#endif
    return tableUpdate(r, data, length) ^ 0xFFFFFFFFu;
}

namespace {

// Polynomials modulo the CRC's, bit-reflected as the register holds them (x^0 in the top bit).
std::uint32_t multiplyModP(std::uint32_t a, std::uint32_t b) {
    std::uint32_t product = 0;
    for (std::uint32_t m = 1u << 31; m != 0; m >>= 1) {
        if (a & m) product ^= b;
        b = (b & 1) ? (b >> 1) ^ 0xEDB88320u : b >> 1;
    }
    return product;
}

// x^(2^k) modulo the polynomial, for k = 0 .. 63.
std::array<std::uint32_t, 64> makePowers() {
    std::array<std::uint32_t, 64> powers{};
    std::uint32_t p = 1u << 30;  // x^1
    for (std::uint32_t& power : powers) {
        power = p;
        p = multiplyModP(p, p);
    }
    return powers;
}

// x^(8 n) modulo the polynomial: the factor that moves a CRC over n more bytes.
std::uint32_t bytesPowerModP(std::uint64_t n) {
    static const std::array<std::uint32_t, 64> powers = makePowers();
    std::uint32_t p = 1u << 31;  // x^0
    for (unsigned k = 3; n != 0 && k < 64; n >>= 1, ++k)
        if (n & 1) p = multiplyModP(powers[k], p);
    return p;
}

}  // namespace

std::uint32_t Crc32::combine(std::uint32_t crcA, std::uint32_t crcB, std::uint64_t lengthB) {
    return multiplyModP(bytesPowerModP(lengthB), crcA) ^ crcB;
}

}  // namespace murv
