#include "murv/util/utf8.h"

#include <bit>
#include <cstring>

#include "murv/util/murv_error.h"

namespace murv::utf8 {
namespace {

// Length of the sequence at data[i] when it is well formed, otherwise 0.
std::size_t sequenceLength(const std::uint8_t* data, std::size_t size, std::size_t i) {
    const std::uint8_t b0 = data[i];
    if (b0 < 0x80) return 1;
    std::size_t len;
    std::uint8_t lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        if (b0 == 0xE0) lo = 0xA0;  // overlong
        if (b0 == 0xED) hi = 0x9F;  // surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        if (b0 == 0xF0) lo = 0x90;  // overlong
        if (b0 == 0xF4) hi = 0x8F;  // above U+10FFFF
    } else {
        return 0;
    }
    if (size - i < len) return 0;
    if (data[i + 1] < lo || data[i + 1] > hi) return 0;
    for (std::size_t k = 2; k < len; ++k) {
        if ((data[i + k] & 0xC0) != 0x80) return 0;
    }
    return len;
}

}  // namespace

bool isValid(const std::uint8_t* data, std::size_t size) {
    constexpr std::uint64_t highBits = 0x8080808080808080ull;
    std::size_t i = 0;
    while (i < size) {
        // Stored text is mostly ASCII: pass over it eight bytes at a time, up to the first byte
        // with its high bit set.
        if (size - i >= 8) {
            std::uint64_t word;
            std::memcpy(&word, data + i, 8);
            const std::uint64_t high = word & highBits;
            if (high == 0) {
                i += 8;
                continue;
            }
            const int skip = std::endian::native == std::endian::little ? std::countr_zero(high) / 8
                                                                        : std::countl_zero(high) / 8;
            i += static_cast<std::size_t>(skip);
        } else {
            while (i < size && data[i] < 0x80) ++i;
            if (i == size) break;
        }
        // Text with non-ASCII letters mixes them with short ASCII runs: go on byte by byte for a
        // stretch before looking at whole words again. Two-byte sequences (ç, ğ, ı, ö, ş, ü) are
        // the common case.
        const std::size_t stretchEnd = size - i > 16 ? i + 16 : size;
        while (i < stretchEnd) {
            const std::uint8_t b0 = data[i];
            if (b0 < 0x80) {
                ++i;
                continue;
            }
            if (b0 >= 0xC2 && b0 <= 0xDF && size - i >= 2 && (data[i + 1] & 0xC0) == 0x80) {
                i += 2;
                continue;
            }
            const std::size_t len = sequenceLength(data, size, i);
            if (len == 0) return false;
            i += len;
        }
    }
    return true;
}

std::string decode(const std::uint8_t* data, std::size_t size) {
    if (!isValid(data, size)) throw FormatError("Invalid UTF-8 byte sequence.");
    return std::string(reinterpret_cast<const char*>(data), size);
}

std::string toLatin1(std::string_view text) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(text.data());
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t len = sequenceLength(data, text.size(), i);
        if (len == 1) {
            out.push_back(text[i]);
        } else if (len == 2 && data[i] <= 0xC3) {
            out.push_back(static_cast<char>(((data[i] & 0x1F) << 6) | (data[i + 1] & 0x3F)));
        } else {
            throw MurvError("Box names in a MurvList may only hold characters up to U+00FF.");
        }
        i += len;
    }
    return out;
}

std::string fromLatin1(const std::uint8_t* data, std::size_t size) {
    std::string out;
    out.reserve(size);
    for (std::size_t i = 0; i < size; ++i) {
        const std::uint8_t c = data[i];
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

}  // namespace murv::utf8
