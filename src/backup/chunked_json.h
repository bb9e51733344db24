#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "utils/json_text.h"

namespace davo {

// Why a chunked JSON parse ended early.
enum class JsonStop {
    none,     // the whole text was one valid JSON value
    syntax,   // not JSON: a wrong or missing character, a bad escape or number, an early end
    badUtf8,  // a text holds bytes that are not well-formed UTF-8
    tooLong,  // more than the allowed bytes went by without a value being handed on
    sink,     // the sink refused an event
};

struct JsonParseResult {
    JsonStop stop = JsonStop::none;
    // Where the parse stopped: bytes read up to and including the offending one (one past the
    // length for an early end), so the first byte is 1.
    std::int64_t byte = 0;
};

// A strict JSON reader (RFC 8259) over text that arrives in chunks; nothing but the text or
// number being read is held. An optional UTF-8 byte order mark at the start is skipped. Numbers
// without fraction or exponent that fit 64 bits come out as integers (those above the signed range
// as doubles); every other number is a double, and one beyond the double range is a syntax error.
//
// Source: bool next(const char*& begin, const char*& end), the next chunk, false at the end.
// Sink: bool null(), boolean(bool), integer(std::int64_t), number(double),
// string(std::string_view), key(std::string_view), startObject(), endObject(), startArray(),
// endArray(); false stops the parse. Texts and keys are handed on decoded and are valid only for
// the call.
//
// `maxGap` caps the bytes read between two events, so one endless text or number stops within a
// chunk of the cap.
template <class Source, class Sink>
class ChunkedJsonParser {
public:
    ChunkedJsonParser(Source& source, Sink& sink, std::int64_t maxGap)
        : source_(source), sink_(sink), maxGap_(maxGap) {}

    JsonParseResult run() {
        try {
            document();
        } catch (const Stopped&) {
            return result_;
        }
        return {};
    }

private:
    struct Stopped {};

    // --- input

    std::int64_t offset(const char* at) const { return base_ + (at - begin_); }

    // The next chunk once the current one is used up; false at the end.
    bool fill() {
        if (ended_) return false;
        base_ += end_ - begin_;
        if (base_ - mark_ > maxGap_) stop(JsonStop::tooLong, base_);
        begin_ = p_ = end_ = nullptr;
        const char* b = nullptr;
        const char* e = nullptr;
        if (!source_.next(b, e) || b == e) {
            ended_ = true;
            return false;
        }
        begin_ = p_ = b;
        end_ = e;
        return true;
    }
    // The byte at the cursor, not taken; -1 at the end.
    int peek() {
        if (p_ == end_ && !fill()) return -1;
        return static_cast<unsigned char>(*p_);
    }
    int peekAfterBlanks() {
        while (true) {
            while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
            if (p_ < end_) return static_cast<unsigned char>(*p_);
            if (!fill()) return -1;
        }
    }
    [[noreturn]] void stop(JsonStop why, std::int64_t byte) {
        result_ = {why, byte};
        throw Stopped{};
    }
    // Fails at the byte under the cursor (or at the end).
    [[noreturn]] void fail(JsonStop why) { stop(why, offset(p_) + 1); }
    [[noreturn]] void failAt(JsonStop why, const char* at) { stop(why, offset(at) + 1); }

    void handed(bool accepted) {
        if (!accepted) stop(JsonStop::sink, offset(p_));
    }
    // Every event counts as progress for `maxGap`.
    void mark() { mark_ = offset(p_); }

    // --- structure

    void document() {
        if (peek() == 0xEF) {
            for (const int bom : {0xEF, 0xBB, 0xBF}) {
                if (peek() != bom) fail(JsonStop::syntax);
                ++p_;
            }
        }
        while (true) {
            if (value()) continue;
            // After a value: close what it ends, or go on to the next member or element.
            while (true) {
                const int c = peekAfterBlanks();
                if (open_.empty()) {
                    if (c >= 0) unexpected();
                    return;
                }
                if (c == ',') {
                    ++p_;
                    if (open_.back()) memberKey();
                    break;
                }
                if (c != (open_.back() ? '}' : ']')) unexpected();
                ++p_;
                open_.pop_back();
                mark();
                handed(c == '}' ? sink_.endObject() : sink_.endArray());
            }
        }
    }

    // One value; a container is only opened (with its first key): true when its first value
    // follows.
    bool value() {
        switch (peekAfterBlanks()) {
            case '{':
                ++p_;
                mark();
                handed(sink_.startObject());
                if (peekAfterBlanks() == '}') {
                    ++p_;
                    mark();
                    handed(sink_.endObject());
                    return false;
                }
                open_.push_back(true);
                memberKey();
                return true;
            case '[':
                ++p_;
                mark();
                handed(sink_.startArray());
                if (peekAfterBlanks() == ']') {
                    ++p_;
                    mark();
                    handed(sink_.endArray());
                    return false;
                }
                open_.push_back(false);
                return true;
            case '"': {
                ++p_;
                const std::string_view text = string();
                mark();
                handed(sink_.string(text));
                return false;
            }
            case 't':
                word("true");
                handed(sink_.boolean(true));
                return false;
            case 'f':
                word("false");
                handed(sink_.boolean(false));
                return false;
            case 'n':
                word("null");
                handed(sink_.null());
                return false;
            case '-':
            case '0':
            case '1':
            case '2':
            case '3':
            case '4':
            case '5':
            case '6':
            case '7':
            case '8':
            case '9':
                number();
                return false;
            default:
                fail(JsonStop::syntax);
        }
    }

    void memberKey() {
        if (peekAfterBlanks() != '"') fail(JsonStop::syntax);
        ++p_;
        const std::string_view key = string();
        mark();
        handed(sink_.key(key));
        if (peekAfterBlanks() != ':') unexpected();
        ++p_;
    }

    // A token where another was due. A text there is read first: bad UTF-8 in it is the
    // clearer thing to report.
    [[noreturn]] void unexpected() {
        if (peek() == '"') {
            ++p_;
            string();
            fail(JsonStop::syntax);
        }
        fail(JsonStop::syntax);
    }

    void word(std::string_view expected) {
        for (const char c : expected) {
            if (peek() != static_cast<unsigned char>(c)) fail(JsonStop::syntax);
            ++p_;
        }
        mark();
    }

    // --- texts

    // Characters a text holds as they stand: printable ASCII but the quote and the backslash.
    static constexpr std::array<bool, 256> kPlain = [] {
        std::array<bool, 256> plain{};
        for (int c = 0x20; c < 0x80; ++c) plain[c] = c != '"' && c != '\\';
        return plain;
    }();
    static bool plain(unsigned char c) { return kPlain[c]; }

    // The first byte from `q` on that is not plain. Eight bytes are tested at once while none of
    // them is a quote, a backslash, a control character or part of a multi-byte character: most
    // of a text is plain ASCII.
    static const char* skipPlain(const char* q, const char* end) {
        constexpr std::uint64_t ones = 0x0101010101010101ULL;
        constexpr std::uint64_t highs = 0x8080808080808080ULL;
        // Bytes below n (n <= 128) set their high bit: the first of them always, a later one only
        // where a borrow reaches it.
        const auto below = [](std::uint64_t w, std::uint64_t n) { return (w - n * ones) & ~w & highs; };
        while (end - q >= 8) {
            std::uint64_t w;
            std::memcpy(&w, q, 8);
            const std::uint64_t stops =
                (w & highs) | below(w, 0x20) | below(w ^ ('"' * ones), 1) | below(w ^ ('\\' * ones), 1);
            if (stops == 0) {
                q += 8;
                continue;
            }
            // The lowest bit set marks the first byte that is not plain.
            if constexpr (std::endian::native == std::endian::little) return q + std::countr_zero(stops) / 8;
            break;
        }
        while (q < end && plain(static_cast<unsigned char>(*q))) ++q;
        return q;
    }

    // The rest of a text after its opening quote, decoded. Runs of plain characters and
    // well-formed UTF-8 are taken as they stand; a text within one chunk and without escapes is
    // handed on without a copy.
    std::string_view string() {
        const char* run = p_;
        const char* q = p_;
        bool copied = false;
        auto keep = [&](const char* from, const char* to) {
            if (!copied) {
                text_.clear();
                copied = true;
            }
            text_.append(from, static_cast<std::size_t>(to - from));
        };
        while (true) {
            q = skipPlain(q, end_);
            if (q == end_) {
                keep(run, q);
                p_ = q;
                if (!fill()) fail(JsonStop::syntax);
                run = q = p_;
                continue;
            }
            const unsigned char c = static_cast<unsigned char>(*q);
            if (c == '"') {
                p_ = q + 1;
                if (!copied) return {run, static_cast<std::size_t>(q - run)};
                keep(run, q);
                return text_;
            }
            if (c == '\\') {
                keep(run, q);
                p_ = q + 1;
                escape();
                run = q = p_;
                continue;
            }
            if (c < 0x20) failAt(JsonStop::syntax, q);
            const int length = utf8Length(c);
            if (length == 0) failAt(JsonStop::badUtf8, q);
            if (end_ - q >= length) {
                for (int i = 1; i < length; ++i)
                    if (!continues(c, i, static_cast<unsigned char>(q[i]))) failAt(JsonStop::badUtf8, q + i);
                q += length;
                continue;
            }
            // A character split between chunks.
            keep(run, q);
            p_ = q + 1;
            text_.push_back(static_cast<char>(c));
            for (int i = 1; i < length; ++i) {
                const int next = peek();
                if (next < 0 || !continues(c, i, static_cast<unsigned char>(next))) fail(JsonStop::badUtf8);
                text_.push_back(static_cast<char>(*p_++));
            }
            run = q = p_;
        }
    }

    // Bytes of the UTF-8 character a byte starts; 0 for a byte that starts none.
    static int utf8Length(unsigned char c) {
        if (c >= 0xC2 && c <= 0xDF) return 2;
        if (c >= 0xE0 && c <= 0xEF) return 3;
        if (c >= 0xF0 && c <= 0xF4) return 4;
        return 0;
    }
    // Whether `b` may be byte `i` of a character starting with `lead`: overlong forms, surrogates
    // and code points above U+10FFFF are refused by the second byte's range.
    static bool continues(unsigned char lead, int i, unsigned char b) {
        unsigned char low = 0x80, high = 0xBF;
        if (i == 1) {
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        }
        return b >= low && b <= high;
    }

    void escape() {
        const int c = peek();
        if (const int e = jsonEscapedChar(c); e >= 0) {
            text_.push_back(static_cast<char>(e));
            ++p_;
            return;
        }
        if (c != 'u') fail(JsonStop::syntax);
        ++p_;
        char32_t code = hex4();
        if (code >= 0xDC00 && code <= 0xDFFF) failAt(JsonStop::syntax, p_ - 1);
        if (code >= 0xD800 && code <= 0xDBFF) {
            // A high surrogate is only half a character: the low half must follow.
            if (peek() != '\\') fail(JsonStop::syntax);
            ++p_;
            if (peek() != 'u') fail(JsonStop::syntax);
            ++p_;
            const char32_t low = hex4();
            if (low < 0xDC00 || low > 0xDFFF) failAt(JsonStop::syntax, p_ - 1);
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        appendUtf8(text_, code);
    }

    char32_t hex4() {
        char32_t code = 0;
        for (int i = 0; i < 4; ++i) {
            const int c = peek();
            const int digit = jsonHexDigit(c);
            if (digit < 0) fail(JsonStop::syntax);
            ++p_;
            code = code * 16 + static_cast<char32_t>(digit);
        }
        return code;
    }

    // --- numbers

    static bool numberChar(char c) {
        return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
    }
    static bool digit(char c) { return c >= '0' && c <= '9'; }

    // The power of ten of the first significant digit of a valid number that is not zero; far
    // beyond any number's true exponent it only keeps its sign.
    static std::int64_t decimalExponent(std::string_view text) {
        std::int64_t scale = 0;
        bool significant = false;
        std::size_t i = text[0] == '-' ? 1 : 0;
        for (; i < text.size() && digit(text[i]); ++i) {
            if (significant)
                ++scale;
            else
                significant = text[i] != '0';
        }
        if (i < text.size() && text[i] == '.') {
            for (++i; i < text.size() && digit(text[i]); ++i) {
                if (significant) break;
                --scale;
                significant = text[i] != '0';
            }
            while (i < text.size() && digit(text[i])) ++i;
        }
        std::int64_t exponent = 0;
        bool below = false;
        if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
            ++i;
            if (text[i] == '+' || text[i] == '-') below = text[i++] == '-';
            for (; i < text.size(); ++i)
                exponent = std::min<std::int64_t>(exponent * 10 + (text[i] - '0'), 1 << 30);
        }
        return scale + (below ? -exponent : exponent);
    }

    // The characters that can be part of a number are taken together and then checked against
    // the grammar: none of them may follow a valid number anyway.
    void number() {
        const std::int64_t start = offset(p_);
        const char* q = p_;
        while (q < end_ && numberChar(*q)) ++q;
        std::string_view text;
        if (q < end_) {
            text = {p_, static_cast<std::size_t>(q - p_)};
            p_ = q;
        } else {
            number_.assign(p_, q);
            p_ = q;
            while (fill()) {
                q = p_;
                while (q < end_ && numberChar(*q)) ++q;
                number_.append(p_, q);
                p_ = q;
                if (q < end_) break;
            }
            text = number_;
        }
        mark();
        const std::size_t n = text.size();
        std::size_t i = 0;
        auto bad = [&] { stop(JsonStop::syntax, start + static_cast<std::int64_t>(i) + 1); };
        const bool negative = text[0] == '-';
        if (negative) ++i;
        if (i == n || !digit(text[i])) bad();
        if (text[i] == '0')
            ++i;
        else
            while (i < n && digit(text[i])) ++i;
        bool integral = true;
        if (i < n && text[i] == '.') {
            integral = false;
            ++i;
            if (i == n || !digit(text[i])) bad();
            while (i < n && digit(text[i])) ++i;
        }
        if (i < n && (text[i] == 'e' || text[i] == 'E')) {
            integral = false;
            ++i;
            if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
            if (i == n || !digit(text[i])) bad();
            while (i < n && digit(text[i])) ++i;
        }
        if (i != n) bad();

        const char* first = text.data();
        const char* last = text.data() + n;
        if (integral) {
            if (negative) {
                std::int64_t v = 0;
                if (std::from_chars(first, last, v).ec == std::errc()) return handed(sink_.integer(v));
            } else {
                std::uint64_t v = 0;
                if (std::from_chars(first, last, v).ec == std::errc()) {
                    if (v <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                        return handed(sink_.integer(static_cast<std::int64_t>(v)));
                    return handed(sink_.number(static_cast<double>(v)));
                }
            }
        }
        double v = 0;
        if (std::from_chars(first, last, v).ec == std::errc::result_out_of_range) {
            // Beyond the range of a double: huge numbers are infinite (and refused), tiny ones zero.
            v = decimalExponent(text) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
            if (negative) v = -v;
        }
        if (!std::isfinite(v)) stop(JsonStop::syntax, start + static_cast<std::int64_t>(n));
        handed(sink_.number(v));
    }

    Source& source_;
    Sink& sink_;
    const std::int64_t maxGap_;
    const char* begin_ = nullptr;
    const char* p_ = nullptr;
    const char* end_ = nullptr;
    std::int64_t base_ = 0;  // bytes of the chunks before the current one
    std::int64_t mark_ = 0;  // where the last event was handed on
    bool ended_ = false;
    std::vector<bool> open_;  // the containers around the cursor: true for an object
    std::string text_;        // a text that needed a copy: escapes, or split between chunks
    std::string number_;      // a number split between chunks
    JsonParseResult result_;
};

}  // namespace davo
