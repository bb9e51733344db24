#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace murv {

// CRC-32 as zlib and PNG compute it (reflected polynomial 0xEDB88320). A start value
// continues an earlier CRC, so compute(b, compute(a)) == compute(a + b).
struct Crc32 {
    static std::uint32_t compute(const std::uint8_t* data, std::size_t length, std::uint32_t crc = 0);
    static std::uint32_t compute(std::span<const std::uint8_t> bytes, std::uint32_t crc = 0) {
        return compute(bytes.data(), bytes.size(), crc);
    }
};

}  // namespace murv
