#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "murv/object/key.h"

namespace murv {

namespace detail {

// Texts compare by UTF-16 code units. UTF-8 byte order agrees with that except where a
// character of U+E000..U+FFFF (lead byte EE or EF) meets a supplementary one (lead F0..F4),
// which UTF-16 writes with surrogates and so sorts first.
inline int compareTexts(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    const auto* pa = reinterpret_cast<const std::uint8_t*>(a.data());
    const auto* pb = reinterpret_cast<const std::uint8_t*>(b.data());
    std::size_t i = 0;
    // Keys often share long prefixes: find the first difference eight bytes at a time.
    while (n - i >= 8) {
        std::uint64_t x, y;
        std::memcpy(&x, pa + i, 8);
        std::memcpy(&y, pb + i, 8);
        if (x != y) {
            const std::uint64_t d = x ^ y;
            i += static_cast<std::size_t>(
                (std::endian::native == std::endian::little ? std::countr_zero(d) : std::countl_zero(d)) / 8);
            break;
        }
        i += 8;
    }
    while (i < n && pa[i] == pb[i]) ++i;
    if (i == n) return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
    const std::uint8_t x = pa[i], y = pb[i];
    const bool xHigh = x == 0xEE || x == 0xEF, yHigh = y == 0xEE || y == 0xEF;
    if ((xHigh && y >= 0xF0) || (yHigh && x >= 0xF0)) return xHigh ? 1 : -1;
    return x < y ? -1 : 1;
}

}  // namespace detail

// Key order of every box: integers ascending before all texts; texts by their UTF-16 code
// units, with no locale and no case folding. Negative, zero or positive.
inline int defaultKeyComparator(const Key& a, const Key& b) {
    if (a.isInt()) {
        if (!b.isInt()) return -1;
        return a.asInt() < b.asInt() ? -1 : (a.asInt() > b.asInt() ? 1 : 0);
    }
    if (b.isInt()) return 1;
    return detail::compareTexts(a.asString(), b.asString());
}

struct KeyComparator {
    int operator()(const Key& a, const Key& b) const { return defaultKeyComparator(a, b); }
};

struct KeyLess {
    bool operator()(const Key& a, const Key& b) const { return defaultKeyComparator(a, b) < 0; }
};

}  // namespace murv
