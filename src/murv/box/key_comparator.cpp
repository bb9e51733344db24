#include "murv/box/key_comparator.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace murv {

namespace {

// The code point that starts at `i` (texts in keys are valid UTF-8).
std::uint32_t codePointAt(const std::string& s, std::size_t i) {
    const auto b = [&](std::size_t k) { return k < s.size() ? static_cast<std::uint8_t>(s[k]) : 0u; };
    const std::uint32_t c = b(i);
    if (c < 0x80) return c;
    if (c < 0xE0) return ((c & 0x1F) << 6) | (b(i + 1) & 0x3F);
    if (c < 0xF0) return ((c & 0x0F) << 12) | ((b(i + 1) & 0x3F) << 6) | (b(i + 2) & 0x3F);
    return ((c & 0x07) << 18) | ((b(i + 1) & 0x3F) << 12) | ((b(i + 2) & 0x3F) << 6) | (b(i + 3) & 0x3F);
}

// First UTF-16 code unit of a code point: supplementary characters begin with a high
// surrogate and so sort below U+E000..U+FFFF, unlike in UTF-8 byte order.
std::uint32_t firstUnit(std::uint32_t cp) {
    return cp >= 0x10000 ? 0xD800 + ((cp - 0x10000) >> 10) : cp;
}

int compareTexts(const std::string& a, const std::string& b) {
    const std::size_t n = std::min(a.size(), b.size());
    std::size_t i = 0;
    while (i < n && a[i] == b[i]) ++i;
    if (i == n) return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
    // Back up to the start of the character that differs; the bytes before it are equal.
    while (i > 0 && (static_cast<std::uint8_t>(a[i]) & 0xC0) == 0x80) --i;
    const std::uint32_t ca = codePointAt(a, i), cb = codePointAt(b, i);
    const std::uint32_t ua = firstUnit(ca), ub = firstUnit(cb);
    if (ua != ub) return ua < ub ? -1 : 1;
    return ca < cb ? -1 : (ca > cb ? 1 : 0);
}

}  // namespace

int defaultKeyComparator(const Key& a, const Key& b) {
    if (a.isInt()) {
        if (!b.isInt()) return -1;
        return a.asInt() < b.asInt() ? -1 : (a.asInt() > b.asInt() ? 1 : 0);
    }
    if (b.isInt()) return 1;
    return compareTexts(a.asString(), b.asString());
}

}  // namespace murv
