#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <variant>

#include "murv/object/shared_text.h"

namespace murv {

// The key of a box entry: an integer or a text. Box files hold integer keys from 0 to
// 4294967295 and texts of at most 255 UTF-8 bytes; the wider integer type lets callers
// see and refuse a key outside that range instead of having it wrap silently. Sixteen bytes:
// a box keeps one per entry, and most text keys are short enough to stay inside.
class Key {
public:
    Key() { setInt(0); }
    // Unsigned values above the 64-bit signed range become negative and are refused on write.
    template <std::integral T>
    requires(!std::same_as<T, bool>) Key(T value) { setInt(static_cast<std::int64_t>(value)); }
    Key(std::string_view value) {
        std::memset(cell_, 0, sizeof cell_);
        cell_[0] = textTag;
        detail::TextCell::put(cell_, value);
    }
    Key(const std::string& value) : Key(std::string_view(value)) {}
    Key(const char* value) : Key(std::string_view(value)) {}
    Key(const Key& other) noexcept {
        std::memcpy(cell_, other.cell_, sizeof cell_);
        if (isString()) detail::TextCell::retain(cell_);
    }
    Key(Key&& other) noexcept {
        std::memcpy(cell_, other.cell_, sizeof cell_);
        other.setInt(0);
    }
    Key& operator=(const Key& other) noexcept {
        Key copy(other);
        swap(copy);
        return *this;
    }
    Key& operator=(Key&& other) noexcept {
        Key taken(std::move(other));
        swap(taken);
        return *this;
    }
    ~Key() {
        if (isString()) detail::TextCell::release(cell_);
    }

    bool isInt() const { return cell_[0] == intTag; }
    bool isString() const { return cell_[0] == textTag; }
    // Throw std::bad_variant_access for a key of the other kind.
    std::int64_t asInt() const {
        if (!isInt()) throw std::bad_variant_access();
        std::int64_t value;
        std::memcpy(&value, cell_ + 8, sizeof value);
        return value;
    }
    std::string_view asString() const {
        if (!isString()) throw std::bad_variant_access();
        return detail::TextCell::get(cell_);
    }

    // The digits of an integer key, the text of a text key.
    std::string toString() const;
    std::size_t hash() const;

    bool operator==(const Key& other) const;

private:
    static constexpr unsigned char intTag = 0;
    static constexpr unsigned char textTag = 1;

    void setInt(std::int64_t value) {
        std::memset(cell_, 0, sizeof cell_);
        cell_[0] = intTag;
        std::memcpy(cell_ + 8, &value, sizeof value);
    }
    void swap(Key& other) noexcept {
        unsigned char held[sizeof cell_];
        std::memcpy(held, cell_, sizeof cell_);
        std::memcpy(cell_, other.cell_, sizeof cell_);
        std::memcpy(other.cell_, held, sizeof cell_);
    }

    alignas(8) unsigned char cell_[16];
};

static_assert(sizeof(Key) == 16);

struct KeyHash {
    std::size_t operator()(const Key& key) const { return key.hash(); }
};

}  // namespace murv
