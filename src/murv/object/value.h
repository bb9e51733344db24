#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "murv/object/key.h"

namespace murv {

// Every kind a stored value can have. Typed lists and sets are kinds of their own: an integer
// list is stored differently from a mixed list that happens to hold integers.
enum class ValueKind : std::uint8_t {
    Null,
    Int,
    Double,
    Bool,
    String,
    ByteList,
    IntList,
    DoubleList,
    BoolList,
    StringList,
    List,
    Map,
    IntSet,
    DoubleSet,
    StringSet,
    Set,
    MurvList,
    Custom,
};

// Base of every value that a type adapter writes and reads (date-times, big integers,
// durations, colours, times of day, application types). Custom values are immutable.
class CustomValue {
public:
    virtual ~CustomValue() = default;
    virtual std::string typeName() const = 0;
    virtual bool equals(const CustomValue& other) const = 0;
    virtual std::size_t hash() const = 0;
    virtual std::string toString() const = 0;
};

// A stored reference list: the name of another box and keys of it. Resolving it against the
// open boxes is the engine's business.
struct MurvListRef {
    std::string boxName;
    std::vector<Key> keys;
    bool operator==(const MurvListRef&) const = default;
};

using Bytes = std::vector<std::uint8_t>;
class ValueMap;

// One stored value. Copies are cheap: containers are shared and never changed after they
// are made, so build a vector or map first and wrap it.
class Value {
public:
    Value() = default;
    Value(std::nullptr_t) {}
    template <std::integral T>
    requires(!std::same_as<T, bool>) Value(T value)
        : kind_(ValueKind::Int), data_(static_cast<std::int64_t>(value)) {}
    Value(double value) : kind_(ValueKind::Double), data_(value) {}
    Value(bool value) : kind_(ValueKind::Bool), data_(value) {}
    Value(std::string value) : kind_(ValueKind::String), data_(std::move(value)) {}
    Value(std::string_view value) : Value(std::string(value)) {}
    Value(const char* value) : Value(std::string(value)) {}
    Value(std::shared_ptr<const CustomValue> value);

    static Value byteList(Bytes bytes);
    static Value intList(std::vector<std::int64_t> items);
    static Value doubleList(std::vector<double> items);
    static Value boolList(std::vector<bool> items);
    static Value stringList(std::vector<std::string> items);
    static Value list(std::vector<Value> items);
    static Value map(ValueMap map);
    // Sets keep the first of equal elements, in insertion order.
    static Value intSet(std::vector<std::int64_t> items);
    static Value doubleSet(std::vector<double> items);
    static Value stringSet(std::vector<std::string> items);
    static Value set(std::vector<Value> items);
    static Value murvList(MurvListRef ref);
    template <class T, class... Args>
    static Value make(Args&&... args) {
        return Value(std::shared_ptr<const CustomValue>(std::make_shared<T>(std::forward<Args>(args)...)));
    }

    ValueKind kind() const { return kind_; }
    bool isNull() const { return kind_ == ValueKind::Null; }
    bool isInt() const { return kind_ == ValueKind::Int; }
    bool isDouble() const { return kind_ == ValueKind::Double; }
    bool isBool() const { return kind_ == ValueKind::Bool; }
    bool isString() const { return kind_ == ValueKind::String; }
    bool isCustom() const { return kind_ == ValueKind::Custom; }
    bool isMap() const { return kind_ == ValueKind::Map; }
    // Any of the list kinds (byte, typed and mixed lists), and any of the set kinds.
    bool isList() const;
    bool isSet() const;

    // Accessors throw std::bad_variant_access for a value of another kind. Lists and sets of
    // one element type share their accessor.
    std::int64_t asInt() const { return std::get<std::int64_t>(data_); }
    double asDouble() const { return std::get<double>(data_); }
    bool asBool() const { return std::get<bool>(data_); }
    const std::string& asString() const { return std::get<std::string>(data_); }
    const Bytes& asBytes() const { return *std::get<std::shared_ptr<const Bytes>>(data_); }
    const std::vector<std::int64_t>& asInts() const {
        return *std::get<std::shared_ptr<const std::vector<std::int64_t>>>(data_);
    }
    const std::vector<double>& asDoubles() const {
        return *std::get<std::shared_ptr<const std::vector<double>>>(data_);
    }
    const std::vector<bool>& asBools() const {
        return *std::get<std::shared_ptr<const std::vector<bool>>>(data_);
    }
    const std::vector<std::string>& asStrings() const {
        return *std::get<std::shared_ptr<const std::vector<std::string>>>(data_);
    }
    const std::vector<Value>& asValues() const {
        return *std::get<std::shared_ptr<const std::vector<Value>>>(data_);
    }
    const ValueMap& asMap() const { return *std::get<std::shared_ptr<const ValueMap>>(data_); }
    const MurvListRef& asMurvList() const { return *std::get<std::shared_ptr<const MurvListRef>>(data_); }
    const CustomValue& asCustom() const { return *std::get<std::shared_ptr<const CustomValue>>(data_); }
    const std::shared_ptr<const CustomValue>& customPtr() const {
        return std::get<std::shared_ptr<const CustomValue>>(data_);
    }
    // The custom value as T (or a subtype of T), or null.
    template <class T>
    const T* as() const {
        return isCustom() ? dynamic_cast<const T*>(&asCustom()) : nullptr;
    }

    // Deep equality; an integer never equals a double, a list never equals a set.
    bool operator==(const Value& other) const;
    std::size_t hash() const;
    // Text as the console shows it: null, 1, 1.0, true, text, [a, b], {a, b}, {k: v}.
    std::string toString() const;
    // Name of the run-time type, for error messages.
    std::string typeName() const;

private:
    using Storage =
        std::variant<std::monostate, std::int64_t, double, bool, std::string, std::shared_ptr<const Bytes>,
                     std::shared_ptr<const std::vector<std::int64_t>>,
                     std::shared_ptr<const std::vector<double>>, std::shared_ptr<const std::vector<bool>>,
                     std::shared_ptr<const std::vector<std::string>>,
                     std::shared_ptr<const std::vector<Value>>, std::shared_ptr<const ValueMap>,
                     std::shared_ptr<const MurvListRef>, std::shared_ptr<const CustomValue>>;
    Value(ValueKind kind, Storage data) : kind_(kind), data_(std::move(data)) {}

    ValueKind kind_ = ValueKind::Null;
    Storage data_;
};

struct ValueHash {
    std::size_t operator()(const Value& value) const { return value.hash(); }
};

// A map with keys and values of any kind, in insertion order. Setting an existing key
// replaces its value in place.
class ValueMap {
public:
    using Entry = std::pair<Value, Value>;

    ValueMap() = default;
    ValueMap(std::initializer_list<Entry> entries);
    ValueMap(const ValueMap& other);
    ValueMap& operator=(const ValueMap& other);
    ValueMap(ValueMap&&) noexcept = default;
    ValueMap& operator=(ValueMap&&) noexcept = default;

    void set(Value key, Value value);
    const Value* find(const Value& key) const;
    bool contains(const Value& key) const { return find(key) != nullptr; }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void reserve(std::size_t count);
    const std::vector<Entry>& entries() const { return entries_; }
    std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
    std::vector<Entry>::const_iterator end() const { return entries_.end(); }

    // Same keys with equal values; the order does not count.
    bool operator==(const ValueMap& other) const;

private:
    // Smaller maps (most stored records) are searched in order: hashing every key of every
    // decoded map costs more than it saves.
    static constexpr std::size_t indexFrom = 16;

    std::vector<Entry> entries_;
    // Made once indexFrom entries are in; most maps never need one, and decoded records are many.
    using Index = std::unordered_map<Value, std::size_t, ValueHash>;
    std::unique_ptr<Index> index_;
};

}  // namespace murv
