#pragma once

#include <atomic>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "murv/object/key.h"
#include "murv/object/shared_text.h"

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

namespace detail {

// The shared part of a value that does not fit in its sixteen bytes: a reference count in
// front of the content, never changed after it is made.
struct Counted {
    std::atomic<std::uint32_t> refs{1};
};
template <class T>
struct Held : Counted {
    template <class... Args>
    explicit Held(Args&&... args) : content(std::forward<Args>(args)...) {}
    T content;
};

}  // namespace detail

// One stored value. Copies are cheap: texts and containers are shared and never changed after
// they are made, so build a vector or map first and wrap it. Sixteen bytes: numbers, and
// texts of up to 14 bytes (most field names, codes and short texts of a record), are kept in
// place; anything else in a shared block.
class Value {
public:
    Value() noexcept { clear(); }
    Value(std::nullptr_t) noexcept { clear(); }
    template <std::integral T>
    requires(!std::same_as<T, bool>) Value(T value) {
        setNumber(ValueKind::Int, static_cast<std::int64_t>(value));
    }
    Value(double value) { setNumber(ValueKind::Double, value); }
    Value(bool value) { setNumber(ValueKind::Bool, value); }
    Value(std::string_view value) {
        clear();
        cell_[0] = static_cast<unsigned char>(ValueKind::String);
        detail::TextCell::put(cell_, value);
    }
    Value(const std::string& value) : Value(std::string_view(value)) {}
    Value(const char* value) : Value(std::string_view(value)) {}
    Value(std::shared_ptr<const CustomValue> value);

    Value(const Value& other) noexcept {
        std::memcpy(cell_, other.cell_, sizeof cell_);
        retain();
    }
    Value(Value&& other) noexcept {
        std::memcpy(cell_, other.cell_, sizeof cell_);
        other.clear();
    }
    Value& operator=(const Value& other) noexcept {
        Value copy(other);
        swap(copy);
        return *this;
    }
    Value& operator=(Value&& other) noexcept {
        Value taken(std::move(other));
        swap(taken);
        return *this;
    }
    ~Value() { release(); }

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

    ValueKind kind() const { return static_cast<ValueKind>(cell_[0]); }
    bool isNull() const { return kind() == ValueKind::Null; }
    bool isInt() const { return kind() == ValueKind::Int; }
    bool isDouble() const { return kind() == ValueKind::Double; }
    bool isBool() const { return kind() == ValueKind::Bool; }
    bool isString() const { return kind() == ValueKind::String; }
    bool isCustom() const { return kind() == ValueKind::Custom; }
    bool isMap() const { return kind() == ValueKind::Map; }
    // Any of the list kinds (byte, typed and mixed lists), and any of the set kinds.
    bool isList() const;
    bool isSet() const;

    // Accessors throw std::bad_variant_access for a value of another kind. Lists and sets of
    // one element type share their accessor.
    std::int64_t asInt() const { return number<std::int64_t>(ValueKind::Int); }
    double asDouble() const { return number<double>(ValueKind::Double); }
    bool asBool() const { return number<bool>(ValueKind::Bool); }
    // The text stays valid as long as this value (or a copy of it) does.
    std::string_view asString() const {
        expect(ValueKind::String);
        return detail::TextCell::get(cell_);
    }
    const Bytes& asBytes() const { return held<Bytes>(ValueKind::ByteList); }
    const std::vector<std::int64_t>& asInts() const {
        return held<std::vector<std::int64_t>>(ValueKind::IntList, ValueKind::IntSet);
    }
    const std::vector<double>& asDoubles() const {
        return held<std::vector<double>>(ValueKind::DoubleList, ValueKind::DoubleSet);
    }
    const std::vector<bool>& asBools() const { return held<std::vector<bool>>(ValueKind::BoolList); }
    const std::vector<std::string>& asStrings() const {
        return held<std::vector<std::string>>(ValueKind::StringList, ValueKind::StringSet);
    }
    const std::vector<Value>& asValues() const {
        return held<std::vector<Value>>(ValueKind::List, ValueKind::Set);
    }
    const ValueMap& asMap() const;
    const MurvListRef& asMurvList() const { return held<MurvListRef>(ValueKind::MurvList); }
    const CustomValue& asCustom() const { return *customPtr(); }
    const std::shared_ptr<const CustomValue>& customPtr() const {
        return held<std::shared_ptr<const CustomValue>>(ValueKind::Custom);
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
    // Byte 0 is the kind. Numbers and pointers to shared content lie in bytes 8..15; a text
    // takes the cell as TextCell lays it out.
    alignas(8) unsigned char cell_[16];

    void clear() noexcept { std::memset(cell_, 0, sizeof cell_); }
    template <class T>
    void setNumber(ValueKind kind, T value) {
        clear();
        cell_[0] = static_cast<unsigned char>(kind);
        std::memcpy(cell_ + 8, &value, sizeof value);
    }
    void expect(ValueKind kind) const {
        if (this->kind() != kind) throw std::bad_variant_access();
    }
    template <class T>
    T number(ValueKind kind) const {
        expect(kind);
        T value;
        std::memcpy(&value, cell_ + 8, sizeof value);
        return value;
    }
    bool holdsShared() const { return kind() > ValueKind::String; }
    detail::Counted* counted() const {
        detail::Counted* c;
        std::memcpy(&c, cell_ + 8, sizeof c);
        return c;
    }
    template <class T>
    const T& held(ValueKind kind, ValueKind other) const {
        if (this->kind() != kind && this->kind() != other) throw std::bad_variant_access();
        return static_cast<const detail::Held<T>*>(counted())->content;
    }
    template <class T>
    const T& held(ValueKind kind) const {
        return held<T>(kind, kind);
    }
    template <class T>
    static Value holding(ValueKind kind, T&& content);
    void retain() const noexcept {
        if (kind() == ValueKind::String) {
            detail::TextCell::retain(cell_);
        } else if (holdsShared()) {
            counted()->refs.fetch_add(1, std::memory_order_relaxed);
        }
    }
    void release() noexcept {
        if (kind() == ValueKind::String) {
            detail::TextCell::release(cell_);
        } else if (holdsShared() && counted()->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            destroyShared();
        }
    }
    void destroyShared() noexcept;
    void swap(Value& other) noexcept {
        unsigned char held[sizeof cell_];
        std::memcpy(held, cell_, sizeof cell_);
        std::memcpy(cell_, other.cell_, sizeof cell_);
        std::memcpy(other.cell_, held, sizeof cell_);
    }
};

static_assert(sizeof(Value) == 16);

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

inline const ValueMap& Value::asMap() const {
    return held<ValueMap>(ValueKind::Map);
}

}  // namespace murv
