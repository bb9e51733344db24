#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace murv {

// The key of a box entry: an integer or a text. Box files hold integer keys from 0 to
// 4294967295 and texts of at most 255 UTF-8 bytes; the wider integer type lets callers
// see and refuse a key outside that range instead of having it wrap silently.
class Key {
public:
    Key() : data_(std::int64_t{0}) {}
    // Unsigned values above the 64-bit signed range become negative and are refused on write.
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    Key(T value) : data_(static_cast<std::int64_t>(value)) {}
    Key(std::string value) : data_(std::move(value)) {}
    Key(std::string_view value) : data_(std::string(value)) {}
    Key(const char* value) : data_(std::string(value)) {}

    bool isInt() const { return std::holds_alternative<std::int64_t>(data_); }
    bool isString() const { return std::holds_alternative<std::string>(data_); }
    std::int64_t asInt() const { return std::get<std::int64_t>(data_); }
    const std::string& asString() const { return std::get<std::string>(data_); }

    // The digits of an integer key, the text of a text key.
    std::string toString() const;
    std::size_t hash() const;

    bool operator==(const Key& other) const = default;

private:
    std::variant<std::int64_t, std::string> data_;
};

struct KeyHash {
    std::size_t operator()(const Key& key) const { return key.hash(); }
};

}  // namespace murv
