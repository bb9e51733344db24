/*
 * Reads JSON text into QVariant trees and writes such trees back as compact UTF-8 bytes. Objects
 * become OrderedRecord rather than a sorted map, so members keep the order of the text, and whole
 * numbers that fit stay 64-bit integers instead of passing through double. Reader walks the text
 * once by recursive descent, with value() choosing a routine by the first character and containers
 * calling back into it. The two directions fail differently: a parse error anywhere ends the whole
 * read with no value, while a value that JSON cannot hold makes the writer throw.
 */
#include "core/net/pack_json.h"

#include <QHash>
#include <QVariantList>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "core/ordered_record.h"
#include "utils/json_text.h"

namespace davo {

namespace {

// Bounds the recursion of value(), object() and array(), so deeply nested text is refused instead
// of exhausting the stack.
constexpr int kMaxDepth = 512;

// Cursor over the text. Each routine starts with p_ on the first character of its construct and,
// on success, leaves it just past the last one. After a failure the position means nothing, since
// every caller gives up at once.
class Reader {
public:
    // Only pointers into the text are kept, so the text must outlive the Reader.
    explicit Reader(QStringView text) : p_(text.data()), end_(text.data() + text.size()) {}

    std::optional<QVariant> document() {
        skipSpace();
        std::optional<QVariant> v = value(0);
        if (!v) return std::nullopt;
        skipSpace();
        // Exactly one value may stand in the text; anything but white space after it, as in `{}
        // x`, refuses the whole document.
        if (p_ != end_) return std::nullopt;
        return v;
    }

private:
    // Accepts just the four white-space characters of JSON; QChar::isSpace would also let through
    // others, such as the no-break space.
    void skipSpace() {
        while (p_ != end_) {
            const char16_t c = p_->unicode();
            if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r') return;
            ++p_;
        }
    }

    // Moves p_ only on a full match. What follows the word is not looked at here: in `truex` the
    // `x` is refused by whoever called value(), which expects a comma, a closing bracket or the
    // end.
    bool literal(const char* word) {
        const QChar* q = p_;
        for (const char* w = word; *w; ++w, ++q)
            if (q == end_ || q->unicode() != static_cast<char16_t>(*w)) return false;
        p_ = q;
        return true;
    }

    // `depth` is the number of containers already open around this value. It is passed by value,
    // so siblings do not add up: the outermost container gets 1, and the 513th nested one is
    // refused.
    std::optional<QVariant> value(int depth) {
        if (p_ == end_) return std::nullopt;
        switch (p_->unicode()) {
            case u'{':
                return object(depth + 1);
            case u'[':
                return array(depth + 1);
            case u'"': {
                std::optional<QString> s = string();
                if (!s) return std::nullopt;
                return QVariant(std::move(*s));
            }
            case u't':
                if (literal("true")) return QVariant(true);
                return std::nullopt;
            case u'f':
                if (literal("false")) return QVariant(false);
                return std::nullopt;
            case u'n':
                // A JSON null is a successful read and must differ from std::nullopt, which means
                // a syntax error. write() turns this Nullptr variant back into `null`.
                if (literal("null")) return QVariant::fromValue(nullptr);
                return std::nullopt;
            default:
                // Any other character lands here, stray punctuation included; number() refuses
                // whatever does not start with a digit or a minus and a digit.
                return number();
        }
    }

    std::optional<QVariant> object(int depth) {
        if (depth > kMaxDepth) return std::nullopt;
        ++p_;  // {
        OrderedRecord record;
        QHash<QString, qsizetype> index;  // only for large objects, where a scan would be slow
        skipSpace();
        // The empty object is handled apart because the loop below demands a member on each turn.
        // That is also why a trailing comma, as in `{"a":1,}`, fails.
        if (p_ != end_ && p_->unicode() == u'}') {
            ++p_;
            return QVariant::fromValue(std::move(record));
        }
        for (;;) {
            skipSpace();
            if (p_ == end_ || p_->unicode() != u'"') return std::nullopt;
            std::optional<QString> key = string();
            if (!key) return std::nullopt;
            skipSpace();
            if (p_ == end_ || p_->unicode() != u':') return std::nullopt;
            ++p_;
            skipSpace();
            std::optional<QVariant> v = value(depth);
            if (!v) return std::nullopt;
            auto& members = record.members;
            qsizetype at = -1;
            // Up to 16 members are scanned directly. The hash is built from the existing members
            // when the key after the sixteenth arrives, and from then on must be kept in step with
            // each append.
            if (members.size() < 16) {
                for (qsizetype i = 0; i < members.size(); ++i)
                    if (members[i].first == *key) {
                        at = i;
                        break;
                    }
            } else {
                if (index.isEmpty())
                    for (qsizetype i = 0; i < members.size(); ++i) index.insert(members[i].first, i);
                at = index.value(*key, -1);
            }
            if (at >= 0) {
                // A repeated key overwrites the value but keeps its first position:
                // `{"a":1,"b":2,"a":3}` gives a = 3, then b = 2.
                members[at].second = std::move(*v);
            } else {
                // Must come before the append: the present size is the position the new member
                // will get, and the key is moved away on the next line.
                if (!index.isEmpty()) index.insert(*key, members.size());
                members.append({std::move(*key), std::move(*v)});
            }
            skipSpace();
            if (p_ == end_) return std::nullopt;
            if (p_->unicode() == u',') {
                ++p_;
                continue;
            }
            if (p_->unicode() == u'}') {
                ++p_;
                return QVariant::fromValue(std::move(record));
            }
            return std::nullopt;
        }
    }

    std::optional<QVariant> array(int depth) {
        if (depth > kMaxDepth) return std::nullopt;
        ++p_;  // [
        QVariantList list;
        skipSpace();
        // Checked before the loop, since value() would refuse the closing bracket; for the same
        // reason `[1,]` fails.
        if (p_ != end_ && p_->unicode() == u']') {
            ++p_;
            return QVariant(std::move(list));
        }
        for (;;) {
            skipSpace();
            std::optional<QVariant> v = value(depth);
            if (!v) return std::nullopt;
            list.append(std::move(*v));
            skipSpace();
            if (p_ == end_) return std::nullopt;
            if (p_->unicode() == u',') {
                ++p_;
                continue;
            }
            if (p_->unicode() == u']') {
                ++p_;
                return QVariant(std::move(list));
            }
            return std::nullopt;
        }
    }

    // Gives 0 to 15, or -1 for a character that is no hex digit.
    static int hexDigit(char16_t c) {
        if (c >= u'0' && c <= u'9') return c - u'0';
        if (c >= u'a' && c <= u'f') return c - u'a' + 10;
        if (c >= u'A' && c <= u'F') return c - u'A' + 10;
        return -1;
    }

    // Used for keys and values alike. A string without a backslash is copied in one piece; at the
    // first backslash the part read so far is copied and the rest is built up character by
    // character.
    std::optional<QString> string() {
        ++p_;  // opening quote
        const QChar* start = p_;
        // Fast path: no escapes.
        while (p_ != end_) {
            const char16_t c = p_->unicode();
            if (c == u'"') {
                QString s(start, p_ - start);
                ++p_;
                return s;
            }
            if (c == u'\\') break;
            // Raw control characters are not allowed inside a JSON string; a line break has to be
            // written as an escape.
            if (c < 0x20) return std::nullopt;
            ++p_;
        }
        // Also reached when the text ended without a closing quote. The loop below then does not
        // run and the string is refused.
        QString out(start, p_ - start);
        while (p_ != end_) {
            const char16_t c = p_->unicode();
            if (c == u'"') {
                ++p_;
                return out;
            }
            if (c < 0x20) return std::nullopt;
            if (c != u'\\') {
                out.append(*p_++);
                continue;
            }
            // Steps from the backslash to the character that names the escape; a text ending right
            // after the backslash is refused.
            if (++p_ == end_) return std::nullopt;
            switch (p_->unicode()) {
                case u'"':
                    out.append(u'"');
                    break;
                case u'\\':
                    out.append(u'\\');
                    break;
                case u'/':
                    out.append(u'/');
                    break;
                case u'b':
                    out.append(u'\b');
                    break;
                case u'f':
                    out.append(u'\f');
                    break;
                case u'n':
                    out.append(u'\n');
                    break;
                case u'r':
                    out.append(u'\r');
                    break;
                case u't':
                    out.append(u'\t');
                    break;
                case u'u': {
                    // p_ stands on the `u`, so it and four hex digits make five characters that
                    // must still be there before p_[1] to p_[4] are read.
                    if (end_ - p_ < 5) return std::nullopt;
                    int code = 0;
                    for (int i = 1; i <= 4; ++i) {
                        const int d = hexDigit(p_[i].unicode());
                        if (d < 0) return std::nullopt;
                        code = code * 16 + d;
                    }
                    // One escape gives one UTF-16 unit. A character beyond the basic plane is
                    // written as two escapes, and its surrogate halves join simply by being
                    // appended one after the other.
                    out.append(QChar(static_cast<char16_t>(code)));
                    // Moves to the last hex digit; the common step after the switch then passes
                    // it, as it does for the one-letter escapes.
                    p_ += 4;
                    break;
                }
                default:
                    return std::nullopt;
            }
            ++p_;
        }
        return std::nullopt;
    }

    // Checks the JSON grammar by hand while adding up the digits, then picks the type: qint64 for
    // a whole number in range, double for one with a fraction or exponent or too large. So `5` is
    // an integer, but `5.0` and `5e0` are doubles.
    std::optional<QVariant> number() {
        const QChar* start = p_;
        auto digit = [&] { return p_ != end_ && p_->unicode() >= u'0' && p_->unicode() <= u'9'; };
        bool negative = false;
        if (p_ != end_ && p_->unicode() == u'-') {
            negative = true;
            ++p_;
        }
        if (!digit()) return std::nullopt;
        bool integral = true;
        quint64 magnitude = 0;
        bool overflow = false;
        if (p_->unicode() == u'0') {
            ++p_;
            // `012` is refused here, while `0`, `-0` and `0.5` pass.
            if (digit()) return std::nullopt;  // leading zero
        } else {
            while (digit()) {
                const quint64 d = p_->unicode() - u'0';
                // Tests before multiplying whether the next digit still fits. At
                // 1844674407370955161 a 5 just fits and a 6 does not. After an overflow
                // `magnitude` wraps and is no longer used, but the loop runs on to find the end of
                // the number.
                if (magnitude > (std::numeric_limits<quint64>::max() - d) / 10) overflow = true;
                magnitude = magnitude * 10 + d;
                ++p_;
            }
        }
        if (p_ != end_ && p_->unicode() == u'.') {
            integral = false;
            ++p_;
            if (!digit()) return std::nullopt;
            while (digit()) ++p_;
        }
        if (p_ != end_ && (p_->unicode() == u'e' || p_->unicode() == u'E')) {
            integral = false;
            ++p_;
            if (p_ != end_ && (p_->unicode() == u'+' || p_->unicode() == u'-')) ++p_;
            if (!digit()) return std::nullopt;
            while (digit()) ++p_;
        }
        constexpr quint64 kMaxPositive = static_cast<quint64>(std::numeric_limits<qint64>::max());
        if (integral && !overflow) {
            if (!negative && magnitude <= kMaxPositive) return QVariant(static_cast<qint64>(magnitude));
            // The negative range reaches one further than the positive. -9223372036854775808 has a
            // magnitude that qint64 cannot hold, so it is returned as the minimum directly instead
            // of being negated.
            if (negative && magnitude <= kMaxPositive + 1)
                return QVariant(magnitude == kMaxPositive + 1 ? std::numeric_limits<qint64>::min()
                                                              : -static_cast<qint64>(magnitude));
        }
        bool ok = false;
        // Converts the original characters, not `magnitude`, so fractions, exponents and integers
        // beyond 64 bits all take this way. 9223372036854775808 becomes a double and may lose its
        // last digits.
        const double d = QStringView(start, p_ - start).toDouble(&ok);
        // Out-of-range literals read as infinity; the number helpers refuse those later.
        if (!ok && !std::isinf(d)) return std::nullopt;
        return QVariant(d);
    }

    const QChar* p_;
    const QChar* end_;
};

void writeString(QByteArray& out, const QString& s) {
    appendJsonString(out, s);
}

// Appends `v` to `out` without any white space, calling itself for nested values. When it throws,
// `out` holds a half-written text that must be dropped.
void write(QByteArray& out, const QVariant& v) {
    // Tested before the switch because a record is a type of its own, without a QMetaType constant
    // to switch on; it would end in the default branch and throw.
    if (const OrderedRecord* r = asOrderedRecord(v)) {
        out.append('{');
        bool first = true;
        for (const auto& [k, m] : r->members) {
            if (!first) out.append(',');
            first = false;
            writeString(out, k);
            out.append(':');
            write(out, m);
        }
        out.append('}');
        return;
    }
    switch (v.typeId()) {
        // An empty QVariant is written as `null` too, so after a round trip it comes back as a
        // Nullptr variant.
        case QMetaType::UnknownType:
        case QMetaType::Nullptr:
            out.append("null");
            return;
        case QMetaType::Bool:
            out.append(v.toBool() ? "true" : "false");
            return;
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            // Written from the integer itself, not through double, so values above 2^53 keep all
            // their digits.
            out.append(v.toString().toLatin1());
            return;
        case QMetaType::Double:
        case QMetaType::Float: {
            const double d = v.toDouble();
            // Catches NaN as well. A parsed document can get here: number() reads `1e999` as
            // infinity, and writing it back throws.
            if (!std::isfinite(d)) throw std::invalid_argument("JSON has no infinite numbers");
            // 17 significant digits are enough for any double to be read back as exactly the same
            // value.
            out.append(QByteArray::number(d, 'g', 17));
            return;
        }
        case QMetaType::QString:
            writeString(out, v.toString());
            return;
        case QMetaType::QStringList:
        case QMetaType::QVariantList: {
            out.append('[');
            bool first = true;
            for (const QVariant& item : v.toList()) {
                if (!first) out.append(',');
                first = false;
                write(out, item);
            }
            out.append(']');
            return;
        }
        // A QVariantMap is sorted by key, so its members come out in key order, unlike those of a
        // record, which keep their own.
        case QMetaType::QVariantMap: {
            out.append('{');
            const QVariantMap map = v.toMap();
            bool first = true;
            for (auto it = map.cbegin(); it != map.cend(); ++it) {
                if (!first) out.append(',');
                first = false;
                writeString(out, it.key());
                out.append(':');
                write(out, it.value());
            }
            out.append('}');
            return;
        }
        default:
            throw std::invalid_argument(std::string("not a JSON value: ") + v.metaType().name());
    }
}

}  // namespace

std::optional<QVariant> parsePackJson(QStringView text) {
    return Reader(text).document();
}

// The buffer is local, so a throw from write() reaches the caller without any partial output.
QByteArray writePackJson(const QVariant& value) {
    QByteArray out;
    write(out, value);
    return out;
}

}  // namespace davo
