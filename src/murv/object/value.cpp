/*
 * Does the work of a stored value that depends on its kind: making, freeing, comparing, hashing
 * and printing it, and keeping the insertion-ordered map. The factories put a finished container
 * into one counted block through holding, and destroyShared later deletes that block as the same
 * type, so kind and content type must agree between the two and with the accessors. Equality and
 * hash follow the same rules, because the sets built here and the map's index rely on equal values
 * hashing alike. A map searches its entries in order while it is small and goes through an index
 * of positions once it has sixteen.
 */
#include "murv/object/value.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <unordered_set>

namespace murv {
namespace {

// The result depends on the order of the calls, which suits lists; content without an order has to
// be summed before it is passed in.
std::size_t combine(std::size_t seed, std::size_t h) {
    return seed ^ (h + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2));
}

// Has to agree with sameDouble: NaNs can differ in their bits but count as equal there, so they
// all get one fixed hash.
std::size_t hashDouble(double d) {
    if (d == 0) d = 0;  // -0.0 equals 0.0
    if (std::isnan(d)) return 0x7ff8;
    std::uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    return std::hash<std::uint64_t>{}(bits);
}

// Plain == would make a NaN unequal to itself, so a value holding one would differ from its own
// copy and a set would keep every NaN it is given.
bool sameDouble(double a, double b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

// Shortest text that reads back as the same double, in the console's usual form: "1.0",
// "0.001", "1e+21", "1e-7".
std::string formatDouble(double d) {
    // NaN and the infinities have to leave here, since their text has no exponent for the parsing
    // below.
    if (std::isnan(d)) return "NaN";
    if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    // Without a precision, to_chars gives the fewest digits that read back exactly. 0.00123
    // becomes "1.23e-03", which splits into the digits "123" and the exponent -3, so k is 3 and n
    // is -2.
    auto res = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
    std::string sci(buf, res.ptr);
    const bool negative = sci[0] == '-';
    // The sign is taken off so that the digits can be counted and cut, and is put back at the end;
    // -0.0 therefore prints as "-0.0".
    if (negative) sci.erase(0, 1);
    const auto e = sci.find('e');
    std::string digits = sci.substr(0, e);
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
    const int exponent = std::stoi(sci.substr(e + 1));
    const int k = static_cast<int>(digits.size());
    const int n = exponent + 1;  // position of the decimal point after the first n digits
    std::string out;
    // Whole numbers: 1500 has the digits "15" and n = 4, so two zeros are added to give "1500.0".
    // The limit of 21 makes 1e20 the last power of ten written out; 1e21 has n = 22 and takes the
    // exponent form.
    if (k <= n && n <= 21) {
        out = digits + std::string(n - k, '0') + ".0";
    } else if (0 < n && n <= 21) {
        // The point falls inside the digits: 12.5 has "125" and n = 2.
        out = digits.substr(0, n) + "." + digits.substr(n);
    } else if (-6 < n && n <= 0) {
        // Small fractions get -n zeros after the point: 0.00123 with n = -2 gives "0.00123". 1e-6
        // (n = -5) still comes here, 1e-7 (n = -6) does not.
        out = "0." + std::string(-n, '0') + digits;
    } else {
        // One digit stands before the point, so the printed exponent is n - 1: 1.5e-7 has n = -6
        // and prints "1.5e-7".
        out = digits.substr(0, 1);
        if (k > 1) out += "." + digits.substr(1);
        out += (n - 1 >= 0 ? "e+" : "e-") + std::to_string(std::abs(n - 1));
    }
    return negative ? "-" + out : out;
}

// An empty container gives just the two brackets. Items are not quoted or escaped, so the text is
// for reading and cannot be parsed back reliably.
template <class T, class F>
std::string join(const std::vector<T>& items, const char* open, const char* close, F&& format) {
    std::string out = open;
    bool first = true;
    for (const auto& item : items) {
        if (!first) out += ", ";
        first = false;
        out += format(item);
    }
    return out + close;
}

// Keeps the first of equal items in their order: 3, 1, 3 becomes 3, 1. The set holds pointers into
// items and compares what they point to, so no element is copied just for the lookup; hash and eq
// must agree.
template <class T, class Eq, class Hash>
std::vector<T> unique(std::vector<T> items, Eq eq, Hash hash) {
    struct H {
        Hash h;
        std::size_t operator()(const T* p) const { return h(*p); }
    };
    struct E {
        Eq e;
        bool operator()(const T* a, const T* b) const { return e(*a, *b); }
    };
    std::vector<T> out;
    out.reserve(items.size());
    std::unordered_set<const T*, H, E> seen(items.size(), H{hash}, E{eq});
    for (const auto& item : items) {
        // The item is copied, not moved: later lookups still compare against it through the
        // pointer in seen, and a moved-from string would no longer match its duplicates.
        if (seen.insert(&item).second) out.push_back(item);
    }
    return out;
}

// Set equality: the same elements in any order (neither side holds duplicates).
template <class T, class Hash, class Eq>
bool sameElements(const std::vector<T>& a, const std::vector<T>& b, Hash hash, Eq eq) {
    // With equal sizes and no duplicates on either side, finding each element of b in a is enough.
    // The size test is what rules out {1, 2} against {1}.
    if (a.size() != b.size()) return false;
    std::unordered_set<T, Hash, Eq> seen(a.begin(), a.end(), a.size(), hash, eq);
    return std::all_of(b.begin(), b.end(), [&](const T& v) { return seen.count(v) > 0; });
}

}  // namespace

// The new block starts with a count of one, which the returned value takes over without a retain.
// The pointer is stored as Counted*, the type that counted() reads back. Nothing checks that kind
// matches T, so each caller has to pair them as the accessors and destroyShared do.
template <class T>
Value Value::holding(ValueKind kind, T&& content) {
    detail::Counted* shared = new detail::Held<std::decay_t<T>>(std::forward<T>(content));
    Value value;
    value.cell_[0] = static_cast<unsigned char>(kind);
    std::memcpy(value.cell_ + 8, &shared, sizeof shared);
    return value;
}

// Runs when release drops the last reference. Counted has no virtual destructor, so the block must
// be deleted as the exact type it was made with, and the kind is the only record of that. A new
// shared kind needs a case here, or its blocks would fall to the default and never be freed.
void Value::destroyShared() noexcept {
    detail::Counted* shared = counted();
    switch (kind()) {
        case ValueKind::ByteList:
            delete static_cast<detail::Held<Bytes>*>(shared);
            break;
        case ValueKind::IntList:
        case ValueKind::IntSet:
            delete static_cast<detail::Held<std::vector<std::int64_t>>*>(shared);
            break;
        case ValueKind::DoubleList:
        case ValueKind::DoubleSet:
            delete static_cast<detail::Held<std::vector<double>>*>(shared);
            break;
        case ValueKind::BoolList:
            delete static_cast<detail::Held<std::vector<bool>>*>(shared);
            break;
        case ValueKind::StringList:
        case ValueKind::StringSet:
            delete static_cast<detail::Held<std::vector<std::string>>*>(shared);
            break;
        case ValueKind::List:
        case ValueKind::Set:
            // Deleting the vector releases each element, which can free further blocks down
            // through nested containers.
            delete static_cast<detail::Held<std::vector<Value>>*>(shared);
            break;
        case ValueKind::Map:
            delete static_cast<detail::Held<ValueMap>*>(shared);
            break;
        case ValueKind::MurvList:
            delete static_cast<detail::Held<MurvListRef>*>(shared);
            break;
        case ValueKind::Custom:
            delete static_cast<detail::Held<std::shared_ptr<const CustomValue>>*>(shared);
            break;
        default:
            break;
    }
}

Value::Value(std::shared_ptr<const CustomValue> value) {
    // The cell has to be a valid null before the assignment, because that swaps the old bytes into
    // a temporary whose destructor releases them. A null pointer leaves the value as Null, so a
    // Custom value made here has an object behind it.
    clear();
    if (value) *this = holding(ValueKind::Custom, std::move(value));
}

Value Value::byteList(Bytes bytes) {
    return holding(ValueKind::ByteList, std::move(bytes));
}
Value Value::intList(std::vector<std::int64_t> items) {
    return holding(ValueKind::IntList, std::move(items));
}
Value Value::doubleList(std::vector<double> items) {
    return holding(ValueKind::DoubleList, std::move(items));
}
Value Value::boolList(std::vector<bool> items) {
    return holding(ValueKind::BoolList, std::move(items));
}
Value Value::stringList(std::vector<std::string> items) {
    return holding(ValueKind::StringList, std::move(items));
}
Value Value::list(std::vector<Value> items) {
    return holding(ValueKind::List, std::move(items));
}
Value Value::map(ValueMap map) {
    return holding(ValueKind::Map, std::move(map));
}
Value Value::intSet(std::vector<std::int64_t> items) {
    return holding(ValueKind::IntSet, unique(std::move(items), std::equal_to<>{}, std::hash<std::int64_t>{}));
}
Value Value::doubleSet(std::vector<double> items) {
    // Uses the double rules of this file, so 0.0, -0.0, NaN, NaN becomes 0.0, NaN.
    return holding(ValueKind::DoubleSet, unique(std::move(items), sameDouble, hashDouble));
}
Value Value::stringSet(std::vector<std::string> items) {
    return holding(ValueKind::StringSet,
                   unique(std::move(items), std::equal_to<>{}, std::hash<std::string>{}));
}
Value Value::set(std::vector<Value> items) {
    // Elements of different kinds stay apart: 1 and 1.0 are both kept.
    return holding(ValueKind::Set, unique(std::move(items), std::equal_to<>{}, ValueHash{}));
}
Value Value::murvList(MurvListRef ref) {
    return holding(ValueKind::MurvList, std::move(ref));
}

// A true result does not tell which accessor fits: each list kind still has to be read through its
// own, and asValues throws for a typed list.
bool Value::isList() const {
    switch (kind()) {
        case ValueKind::ByteList:
        case ValueKind::IntList:
        case ValueKind::DoubleList:
        case ValueKind::BoolList:
        case ValueKind::StringList:
        case ValueKind::List:
        case ValueKind::MurvList:
            return true;
        default:
            return false;
    }
}

bool Value::isSet() const {
    return kind() == ValueKind::IntSet || kind() == ValueKind::DoubleSet || kind() == ValueKind::StringSet ||
           kind() == ValueKind::Set;
}

bool Value::operator==(const Value& other) const {
    // Besides keeping the accessors below from throwing, this makes containers of different kinds
    // unequal even when both are empty or hold the same numbers.
    if (kind() != other.kind()) return false;
    switch (kind()) {
        case ValueKind::Null:
            return true;
        case ValueKind::Int:
            return asInt() == other.asInt();
        case ValueKind::Double:
            return sameDouble(asDouble(), other.asDouble());
        case ValueKind::Bool:
            return asBool() == other.asBool();
        case ValueKind::String:
            return asString() == other.asString();
        case ValueKind::ByteList:
            return asBytes() == other.asBytes();
        case ValueKind::IntList:
            return asInts() == other.asInts();
        case ValueKind::DoubleList:
            // The vector's own == would find two lists with a NaN in the same place unequal.
            // Passing both ends makes a difference in length count too.
            return std::equal(asDoubles().begin(), asDoubles().end(), other.asDoubles().begin(),
                              other.asDoubles().end(), sameDouble);
        case ValueKind::BoolList:
            return asBools() == other.asBools();
        case ValueKind::StringList:
            return asStrings() == other.asStrings();
        case ValueKind::List:
            return asValues() == other.asValues();
        case ValueKind::Map:
            return asMap() == other.asMap();
        case ValueKind::IntSet:
            return sameElements(asInts(), other.asInts(), std::hash<std::int64_t>{}, std::equal_to<>{});
        case ValueKind::DoubleSet:
            return sameElements(asDoubles(), other.asDoubles(), hashDouble, sameDouble);
        case ValueKind::StringSet:
            return sameElements(asStrings(), other.asStrings(), std::hash<std::string>{}, std::equal_to<>{});
        case ValueKind::Set:
            return sameElements(asValues(), other.asValues(), ValueHash{}, std::equal_to<>{});
        case ValueKind::MurvList:
            return asMurvList() == other.asMurvList();
        case ValueKind::Custom:
            // The left value's type decides, so a == b and b == a agree only if both types' equals
            // do.
            return asCustom().equals(other.asCustom());
    }
    // Each enumerator has returned by now; only a kind byte outside the enumeration gets here.
    return false;
}

// Must give equal results for values that operator== finds equal, so a change to one needs the
// matching change in the other. The kind goes in first, which sets an empty list apart from an
// empty set. The result is not cached: each call walks the whole content, nested values included.
std::size_t Value::hash() const {
    std::size_t h = static_cast<std::size_t>(kind()) * 0x100000001b3ull;
    switch (kind()) {
        case ValueKind::Null:
            return h;
        case ValueKind::Int:
            return combine(h, std::hash<std::int64_t>{}(asInt()));
        case ValueKind::Double:
            return combine(h, hashDouble(asDouble()));
        case ValueKind::Bool:
            return combine(h, asBool());
        case ValueKind::String:
            return combine(h, std::hash<std::string_view>{}(asString()));
        case ValueKind::ByteList:
            return combine(h, std::hash<std::string_view>{}(std::string_view(
                                  reinterpret_cast<const char*>(asBytes().data()), asBytes().size())));
        case ValueKind::IntList:
            for (auto v : asInts()) h = combine(h, std::hash<std::int64_t>{}(v));
            return h;
        case ValueKind::DoubleList:
            // Uses hashDouble because equality of these lists treats 0.0 and -0.0, and any two
            // NaNs, as the same.
            for (auto v : asDoubles()) h = combine(h, hashDouble(v));
            return h;
        case ValueKind::BoolList:
            return combine(h, std::hash<std::vector<bool>>{}(asBools()));
        case ValueKind::StringList:
            for (const auto& v : asStrings()) h = combine(h, std::hash<std::string>{}(v));
            return h;
        case ValueKind::List:
            for (const auto& v : asValues()) h = combine(h, v.hash());
            return h;
        // Sets and maps ignore order, so their element hashes are summed.
        case ValueKind::Map: {
            std::size_t sum = 0;
            // Key and value are mixed into one number before summing. Summing them separately
            // would give {a: 1, b: 2} and {a: 2, b: 1} the same hash.
            for (const auto& [k, v] : asMap()) sum += combine(k.hash(), v.hash());
            return combine(h, sum);
        }
        case ValueKind::IntSet: {
            std::size_t sum = 0;
            for (auto v : asInts()) sum += std::hash<std::int64_t>{}(v);
            return combine(h, sum);
        }
        case ValueKind::DoubleSet: {
            std::size_t sum = 0;
            for (auto v : asDoubles()) sum += hashDouble(v);
            return combine(h, sum);
        }
        case ValueKind::StringSet: {
            std::size_t sum = 0;
            for (const auto& v : asStrings()) sum += std::hash<std::string>{}(v);
            return combine(h, sum);
        }
        case ValueKind::Set: {
            std::size_t sum = 0;
            for (const auto& v : asValues()) sum += v.hash();
            return combine(h, sum);
        }
        case ValueKind::MurvList:
            // Box name and key order both count, as they do in the comparison of references.
            h = combine(h, std::hash<std::string>{}(asMurvList().boxName));
            for (const auto& k : asMurvList().keys) h = combine(h, k.hash());
            return h;
        case ValueKind::Custom:
            // Correct only if the custom type's hash agrees with its equals.
            return combine(h, asCustom().hash());
    }
    return h;
}

std::string Value::toString() const {
    // Wraps a raw element in a Value so that it prints as it would alone: a double list shows
    // [1.0, 2.5], not [1, 2.5].
    const auto str = [](const auto& v) { return Value(v).toString(); };
    switch (kind()) {
        case ValueKind::Null:
            return "null";
        case ValueKind::Int:
            return std::to_string(asInt());
        case ValueKind::Double:
            return formatDouble(asDouble());
        case ValueKind::Bool:
            return asBool() ? "true" : "false";
        case ValueKind::String:
            return std::string(asString());
        case ValueKind::ByteList:
            return join(asBytes(), "[", "]", [](std::uint8_t b) { return std::to_string(b); });
        case ValueKind::IntList:
            return join(asInts(), "[", "]", str);
        case ValueKind::DoubleList:
            return join(asDoubles(), "[", "]", str);
        case ValueKind::BoolList:
            return join(asBools(), "[", "]", [](bool b) { return std::string(b ? "true" : "false"); });
        case ValueKind::StringList:
            return join(asStrings(), "[", "]", str);
        case ValueKind::List:
            return join(asValues(), "[", "]", [](const Value& v) { return v.toString(); });
        case ValueKind::Map:
            return join(asMap().entries(), "{", "}", [](const ValueMap::Entry& e) {
                return e.first.toString() + ": " + e.second.toString();
            });
        case ValueKind::IntSet:
            return join(asInts(), "{", "}", str);
        case ValueKind::DoubleSet:
            return join(asDoubles(), "{", "}", str);
        case ValueKind::StringSet:
            return join(asStrings(), "{", "}", str);
        case ValueKind::Set:
            return join(asValues(), "{", "}", [](const Value& v) { return v.toString(); });
        case ValueKind::MurvList:
            // Only the keys are shown; two references to different boxes with the same keys print
            // alike.
            return join(asMurvList().keys, "[", "]", [](const Key& k) { return k.toString(); });
        case ValueKind::Custom:
            return asCustom().toString();
    }
    return {};
}

// Goes by the kind and does not look at the elements: a mixed list that holds only integers is
// still "List<dynamic>".
std::string Value::typeName() const {
    switch (kind()) {
        case ValueKind::Null:
            return "Null";
        case ValueKind::Int:
            return "int";
        case ValueKind::Double:
            return "double";
        case ValueKind::Bool:
            return "bool";
        case ValueKind::String:
            return "String";
        case ValueKind::ByteList:
            return "Uint8List";
        case ValueKind::IntList:
            return "List<int>";
        case ValueKind::DoubleList:
            return "List<double>";
        case ValueKind::BoolList:
            return "List<bool>";
        case ValueKind::StringList:
            return "List<String>";
        case ValueKind::List:
            return "List<dynamic>";
        case ValueKind::Map:
            return "Map<dynamic, dynamic>";
        case ValueKind::IntSet:
            return "Set<int>";
        case ValueKind::DoubleSet:
            return "Set<double>";
        case ValueKind::StringSet:
            return "Set<String>";
        case ValueKind::Set:
            return "Set<dynamic>";
        case ValueKind::MurvList:
            return "MurvList";
        case ValueKind::Custom:
            return asCustom().typeName();
    }
    return {};
}

// A repeated key keeps its first position and takes the last value: {a: 1, b: 2, a: 3} ends as {a:
// 3, b: 2}.
ValueMap::ValueMap(std::initializer_list<Entry> entries) {
    reserve(entries.size());
    for (const auto& [k, v] : entries) set(k, v);
}

namespace {

// Value equality with the common cases of map keys (kinds apart, texts) settled inline.
bool sameKey(const Value& a, const Value& b) {
    if (a.kind() != b.kind()) return false;
    if (a.kind() == ValueKind::String) return a.asString() == b.asString();
    return a == b;
}

}  // namespace

// The index holds positions, not pointers into the entries, so a copy of it fits the copied
// entries without rebuilding.
ValueMap::ValueMap(const ValueMap& other)
    : entries_(other.entries_), index_(other.index_ ? std::make_unique<Index>(*other.index_) : nullptr) {}

ValueMap& ValueMap::operator=(const ValueMap& other) {
    if (this != &other) {
        entries_ = other.entries_;
        index_ = other.index_ ? std::make_unique<Index>(*other.index_) : nullptr;
    }
    return *this;
}

void ValueMap::reserve(std::size_t count) {
    entries_.reserve(count);
    // May create the index while the map is still empty or small. It stays unfilled until set adds
    // the sixteenth entry, so set and find choose their path by the number of entries and not by
    // whether an index exists.
    if (count >= indexFrom) {
        if (!index_) index_ = std::make_unique<Index>();
        index_->reserve(count);
    }
}

// Keeps the rule that from indexFrom entries on, the index exists and maps each key to its
// position in entries_. The class has no way to remove an entry, so positions stay right once
// given.
void ValueMap::set(Value key, Value value) {
    if (entries_.size() < indexFrom) {
        for (Entry& entry : entries_) {
            if (sameKey(entry.first, key)) {
                entry.second = std::move(value);
                return;
            }
        }
        entries_.emplace_back(std::move(key), std::move(value));
        // The sixteenth entry was just added, so the loop indexes all sixteen at once; later
        // insertions go through the path below and add themselves. Room for 32 puts off the first
        // rehash.
        if (entries_.size() == indexFrom) {
            if (!index_) index_ = std::make_unique<Index>();
            index_->reserve(indexFrom * 2);
            for (std::size_t i = 0; i < entries_.size(); ++i) index_->emplace(entries_[i].first, i);
        }
        return;
    }
    const auto it = index_->find(key);
    if (it != index_->end()) {
        entries_[it->second].second = std::move(value);
        return;
    }
    // The index takes its copy of the key first, because the next line moves the key away. At this
    // point size() is also the position the new entry will get.
    index_->emplace(key, entries_.size());
    entries_.emplace_back(std::move(key), std::move(value));
}

// The pointer leads into entries_, so it can dangle once a later set or reserve makes the vector
// reallocate. Null means the key is absent; a key stored with a null value gives a pointer to a
// Null value.
const Value* ValueMap::find(const Value& key) const {
    if (entries_.size() < indexFrom) {
        for (const Entry& entry : entries_) {
            if (sameKey(entry.first, key)) return &entry.second;
        }
        return nullptr;
    }
    const auto it = index_->find(key);
    return it == index_->end() ? nullptr : &entries_[it->second].second;
}

bool ValueMap::operator==(const ValueMap& other) const {
    // Keys are unique within a map, so after this test it is enough to look up each key of one
    // side in the other.
    if (size() != other.size()) return false;
    for (const auto& [k, v] : entries_) {
        const Value* o = other.find(k);
        if (!o || !(*o == v)) return false;
    }
    return true;
}

}  // namespace murv
