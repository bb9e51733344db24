#include "murv/crypto/crc32.h"

#include <array>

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

}  // namespace

std::uint32_t Crc32::compute(const std::uint8_t* data, std::size_t length, std::uint32_t crc) {
    std::uint32_t r = crc ^ 0xFFFFFFFFu;
    while (length >= kSlices) {
        r = fold(r ^ load32(data), 12) ^ fold(load32(data + 4), 8) ^ fold(load32(data + 8), 4) ^
            fold(load32(data + 12), 0);
        data += kSlices;
        length -= kSlices;
    }
    while (length-- > 0) r = kTables[0][(r ^ *data++) & 0xFF] ^ (r >> 8);
    return r ^ 0xFFFFFFFFu;
}

}  // namespace murv
