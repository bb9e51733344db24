#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace murv {

// CRC-32 as zlib and PNG compute it (reflected polynomial 0xEDB88320). A start value
// continues an earlier CRC, so compute(b, compute(a)) == compute(a + b). Long inputs go through
// carry-less multiplication where the processor has it (x86 PCLMULQDQ, ARMv8 CRC32); the
// portable table form gives the same values everywhere.
struct Crc32 {
    static std::uint32_t compute(const std::uint8_t* data, std::size_t length, std::uint32_t crc = 0);
    static std::uint32_t compute(std::span<const std::uint8_t> bytes, std::uint32_t crc = 0) {
        return compute(bytes.data(), bytes.size(), crc);
    }
    // The table form only, whatever the processor offers.
    static std::uint32_t computePortable(const std::uint8_t* data, std::size_t length, std::uint32_t crc = 0);
    // Whether compute() uses the processor's instructions on this machine.
    static bool hardwareAvailable();
    // The CRC of a followed by b from the CRC of each and b's length, without their bytes:
    // combine(compute(a), compute(b), b.size()) == compute(a + b). With crcB 0 it carries a CRC
    // over `lengthB` bytes, so compute(b, s) == combine(s, compute(b), b.size()) for any start s.
    static std::uint32_t combine(std::uint32_t crcA, std::uint32_t crcB, std::uint64_t lengthB);
};

}  // namespace murv
