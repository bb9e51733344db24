#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace murv {

// SHA-256 (FIPS 180-4), used only to derive a cipher's key checksum; the engine links no
// crypto library.
std::array<std::uint8_t, 32> sha256(const std::uint8_t* data, std::size_t length);

}  // namespace murv
