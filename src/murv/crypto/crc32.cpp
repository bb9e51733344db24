#include "murv/crypto/crc32.h"

#include <array>

namespace murv {
namespace {

constexpr std::array<std::uint32_t, 256> makeTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

constexpr auto kTable = makeTable();

}  // namespace

std::uint32_t Crc32::compute(const std::uint8_t* data, std::size_t length, std::uint32_t crc) {
    std::uint32_t r = crc ^ 0xFFFFFFFFu;
    for (std::size_t i = 0; i < length; ++i) r = kTable[(r ^ data[i]) & 0xFF] ^ (r >> 8);
    return r ^ 0xFFFFFFFFu;
}

}  // namespace murv
