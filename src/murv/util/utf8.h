#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace murv::utf8 {

// Strict check: overlong forms, surrogates, code points above U+10FFFF and cut sequences
// are all refused, so stored text never silently changes when it is read back.
bool isValid(const std::uint8_t* data, std::size_t size);

// Returns the bytes as text, or throws FormatError for malformed UTF-8.
std::string decode(const std::uint8_t* data, std::size_t size);

// Box names inside a stored reference list are one byte per character (code points 0-255).
// Throws MurvError for a name holding a character above U+00FF or malformed UTF-8.
std::string toLatin1(std::string_view text);
std::string fromLatin1(const std::uint8_t* data, std::size_t size);

}  // namespace murv::utf8
