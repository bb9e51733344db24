/*
 * Parses one data-pack line straight from its bytes into a store entry, giving up on whatever is
 * not the plain case. readRecordLine checks the UTF-8, walks the outer object itself and hands the
 * "v" member to Reader, which descends recursively through value, object and array. It then looks
 * up the id inside the parsed value, reshapes a code list, and builds the entry with its key.
 * Reader moves a single position forward over the bytes, so a refusal at any depth has to end the
 * whole attempt.
 */
#include "datapacks/record_line_reader.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/murv_values.h"
#include "utils/json_text.h"

namespace davo {

namespace {

// Deeper lines and larger objects are left to the general reader.
constexpr int kMaxDepth = 64;
// The limit also bounds the search for repeated names, which compares each new name with all
// earlier ones of the object.
constexpr std::size_t kMostMembers = 64;

// JSON over bytes already known to be valid UTF-8. Every method gives false where the general
// reader might see anything else than the plain case, a syntax error included.
class Reader {
public:
    // Only the two pointers are kept, so the bytes must outlive the reader.
    Reader(const char* begin, const char* end) : p_(begin), end_(end) {}

    void skipSpace() {
        while (p_ != end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r')) ++p_;
    }
    // On a mismatch only white space has been passed, so the caller may try another character
    // next, as the loops do with ',' and then the closing bracket. The larger methods can fail in
    // the middle of a token and do not go back.
    bool take(char c) {
        skipSpace();
        if (p_ == end_ || *p_ != c) return false;
        ++p_;
        return true;
    }
    bool atEnd() {
        skipSpace();
        return p_ == end_;
    }
    // Looks without consuming, so the method called next still finds its opening character.
    bool at(char c) {
        skipSpace();
        return p_ != end_ && *p_ == c;
    }

    // Reads a quoted text in two stages: the run before the first backslash is copied in one go,
    // and the rest is handled byte by byte. Raw control bytes below 0x20 are refused in both
    // stages, since JSON wants them escaped. Running out of bytes before the closing quote gives
    // false.
    bool string(std::string& out) {
        if (!at('"')) return false;
        const char* start = ++p_;
        while (p_ != end_ && *p_ != '"' && *p_ != '\\') {
            if (static_cast<unsigned char>(*p_) < 0x20) return false;
            ++p_;
        }
        out.assign(start, p_);
        while (p_ != end_) {
            const char c = *p_;
            if (c == '"') {
                ++p_;
                return true;
            }
            if (static_cast<unsigned char>(c) < 0x20) return false;
            if (c != '\\') {
                out.push_back(c);
                ++p_;
                continue;
            }
            if (++p_ == end_) return false;
            if (const int e = jsonEscapedChar(*p_); e >= 0) {
                out.push_back(static_cast<char>(e));
                ++p_;
                continue;
            }
            // Five bytes are needed from here, the 'u' and four hex digits. Checking this first
            // keeps the loop below from reading past the end.
            if (*p_ != 'u' || end_ - p_ < 5) return false;
            char32_t code = 0;
            for (int i = 1; i <= 4; ++i) {
                const int d = jsonHexDigit(p_[i]);
                if (d < 0) return false;
                code = code * 16 + static_cast<char32_t>(d);
            }
            // Surrogate halves, paired or not, are the general reader's.
            if (code >= 0xD800 && code <= 0xDFFF) return false;
            appendUtf8(out, code);
            p_ += 5;
        }
        return false;
    }

    // The depth passed in is that of the enclosing container. Objects and arrays get one more and
    // compare it with kMaxDepth, which bounds the recursion on deeply nested input.
    bool value(murv::Value& out, int depth) {
        skipSpace();
        if (p_ == end_) return false;
        switch (*p_) {
            case '{':
                return object(out, depth + 1);
            case '[':
                return array(out, depth + 1);
            case '"': {
                std::string s;
                if (!string(s)) return false;
                out = murv::Value(s);
                return true;
            }
            case 't':
                return literal("true", murv::Value(true), out);
            case 'f':
                return literal("false", murv::Value(false), out);
            case 'n':
                return literal("null", murv::Value(), out);
            default:
                return number(out);
        }
    }

private:
    bool literal(std::string_view word, murv::Value v, murv::Value& out) {
        // The length is compared first, so the view never reaches beyond the end.
        if (static_cast<std::size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word)
            return false;
        p_ += word.size();
        out = std::move(v);
        return true;
    }

    bool object(murv::Value& out, int depth) {
        if (depth > kMaxDepth) return false;
        ++p_;  // {
        murv::ValueMap map;
        std::vector<std::string> names;
        // The empty object is settled before the loop, because the loop requires a member after
        // the opening brace and after each comma. That is also how a trailing comma is refused.
        if (take('}')) {
            out = murv::Value::map(std::move(map));
            return true;
        }
        for (;;) {
            std::string name;
            if (!string(name) || !take(':')) return false;
            murv::Value v;
            if (!value(v, depth)) return false;
            // The check comes before the new member is added: the 64th is accepted and the 65th
            // gives the line up.
            if (names.size() >= kMostMembers) return false;
            for (const std::string& n : names)
                if (n == name) return false;
            map.set(murv::Value(name), std::move(v));
            names.push_back(std::move(name));
            if (take(',')) continue;
            if (!take('}')) return false;
            out = murv::Value::map(std::move(map));
            return true;
        }
    }

    bool array(murv::Value& out, int depth) {
        if (depth > kMaxDepth) return false;
        ++p_;  // [
        std::vector<murv::Value> items;
        // As with objects, "[]" is handled here, while "[1,]" fails because no value starts with
        // ']'.
        if (take(']')) {
            out = murv::Value::list(std::move(items));
            return true;
        }
        for (;;) {
            murv::Value v;
            if (!value(v, depth)) return false;
            items.push_back(std::move(v));
            if (take(',')) continue;
            if (!take(']')) return false;
            out = murv::Value::list(std::move(items));
            return true;
        }
    }

    bool digit() const { return p_ != end_ && *p_ >= '0' && *p_ <= '9'; }

    // Checks the JSON grammar by hand while adding up the integer part, then chooses the type. A
    // number without fraction or exponent that fits 64 signed bits becomes an integer, and
    // anything else goes through from_chars as a double. So 5 is stored as an integer, but 5.0 and
    // 5e0 as doubles.
    bool number(murv::Value& out) {
        const char* start = p_;
        bool negative = false;
        if (p_ != end_ && *p_ == '-') {
            negative = true;
            ++p_;
        }
        if (!digit()) return false;
        bool integral = true;
        bool overflow = false;
        bool nonZero = false;  // a digit other than 0 before any exponent
        std::uint64_t magnitude = 0;
        if (*p_ == '0') {
            ++p_;
            if (digit()) return false;  // leading zero
        } else {
            nonZero = true;
            while (digit()) {
                const auto d = static_cast<std::uint64_t>(*p_ - '0');
                // Tests before multiplying whether magnitude * 10 + d still fits. With magnitude
                // 1844674407370955161 a digit 5 just reaches the 64-bit maximum, while a 6 sets
                // the flag. The sum may wrap afterwards, but the flag stays set and the sum is
                // then not used.
                if (magnitude > (std::numeric_limits<std::uint64_t>::max() - d) / 10) overflow = true;
                magnitude = magnitude * 10 + d;
                ++p_;
            }
        }
        if (p_ != end_ && *p_ == '.') {
            integral = false;
            ++p_;
            if (!digit()) return false;
            for (; digit(); ++p_) nonZero = nonZero || *p_ != '0';
        }
        if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
            integral = false;
            ++p_;
            if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (!digit()) return false;
            while (digit()) ++p_;
        }
        constexpr auto kMaxPositive = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
        if (integral && !overflow) {
            if (!negative && magnitude <= kMaxPositive) {
                out = murv::Value(static_cast<std::int64_t>(magnitude));
                return true;
            }
            // The negative range reaches one further than the positive: -9223372036854775808 has
            // magnitude kMaxPositive + 1. It is returned as the minimum directly, since its
            // magnitude has no positive int64 counterpart to negate.
            if (negative && magnitude <= kMaxPositive + 1) {
                out = murv::Value(magnitude == kMaxPositive + 1 ? std::numeric_limits<std::int64_t>::min()
                                                                : -static_cast<std::int64_t>(magnitude));
                return true;
            }
        }
        double d = 0;
        // Parses the whole number again from its first byte, sign included, independent of the
        // locale. It must end exactly where the grammar check stopped.
        const auto [end, error] = std::from_chars(start, p_, d);
        if (error != std::errc() || end != p_) return false;
        // Out of range, below the normal doubles or rounded to zero: the general reader decides.
        if (std::isinf(d) || (d != 0 && !std::isnormal(d)) || (d == 0 && nonZero)) return false;
        out = murv::Value(d);
        return true;
    }

    const char* p_;
    const char* end_;
};

}  // namespace

const char* recordIdMember(char kind) {
    switch (kind) {
        case 'm':
        case 'c':
            return "id";
        case 'd':
            return "barcode";
        case 'x':
            return "m";
        default:
            return nullptr;
    }
}

std::optional<RecordLine> readRecordLine(QByteArrayView line) {
    // Reader copies bytes of 0x80 and above without looking at them, so validity has to be settled
    // before it starts.
    if (!line.isValidUtf8()) return std::nullopt;
    Reader r(line.data(), line.data() + line.size());
    if (!r.take('{')) return std::nullopt;
    std::string kind;
    murv::Value v;
    bool hasKind = false;
    bool hasValue = false;
    for (;;) {
        std::string name;
        if (!r.string(name) || !r.take(':')) return std::nullopt;
        // "k" and "v" may come in either order. A repeated one fails its flag test and falls to
        // the last branch, which refuses the line.
        if (name == "k" && !hasKind) {
            if (!r.string(kind)) return std::nullopt;
            hasKind = true;
        } else if (name == "v" && !hasValue) {
            // The outer object counts as level 1, so the object in "v" is level 2 of the 64
            // allowed. Requiring '{' here is what permits asMap below.
            if (!r.at('{') || !r.value(v, 1)) return std::nullopt;
            hasValue = true;
        } else {
            return std::nullopt;
        }
        if (r.take(',')) continue;
        if (!r.take('}')) return std::nullopt;
        break;
    }
    // The size is in bytes, so a single letter outside ASCII is refused too.
    if (!r.atEnd() || !hasKind || !hasValue || kind.size() != 1) return std::nullopt;
    const char c = kind[0];
    const char* idName = recordIdMember(c);
    if (!idName) return std::nullopt;
    const murv::Value* id = v.asMap().find(murv::Value(idName));
    if (!id || !id->isString()) return std::nullopt;
    // The text is copied out now because id points into v, which is replaced below for a code list
    // and moved from at the end.
    const QString idText =
        QString::fromUtf8(id->asString().data(), static_cast<qsizetype>(id->asString().size()));
    if (c == 'x') {
        // A code list is stored as its entries alone, a list of texts.
        const murv::Value* e = v.asMap().find(murv::Value("e"));
        if (!e || !e->isList()) return std::nullopt;
        std::vector<std::string> entries;
        entries.reserve(e->asValues().size());
        for (const murv::Value& item : e->asValues()) {
            if (!item.isString()) return std::nullopt;
            entries.emplace_back(item.asString());
        }
        v = murv::Value::stringList(std::move(entries));
    }
    try {
        return RecordLine{c, idText, {toMurvKey(idText), std::move(v)}};
    } catch (const std::exception&) {
        return std::nullopt;  // a key the store cannot hold: the general path reports it
    }
}

}  // namespace davo
