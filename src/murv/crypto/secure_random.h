#pragma once

#include <cstddef>
#include <cstdint>

namespace murv {

// Fills the buffer from the operating system's cryptographically secure source
// (getrandom, BCryptGenRandom). Throws MurvError when the source fails; never falls back to
// a weaker generator.
void secureRandomBytes(std::uint8_t* out, std::size_t count);

}  // namespace murv
