/*
 * Turns values into text in two separate ways. appendJsonValue writes strict compact JSON into a
 * caller's buffer, calling itself for list items and, through appendObject, for object members; a
 * failure at any depth passes straight up as false. jsonValueText goes the other way, from parsed
 * JSON to readable text without quotes or escapes, so its lists and objects are not JSON again. It
 * recurses through memberText.
 */
#include "utils/json_text.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <QStringList>
#include <QVariantHash>
#include <QVariantMap>
#include <charconv>
#include <cmath>

namespace davo {

namespace {

// The value must be finite, since "inf" would get a ".0" as well; appendJsonValue checks that
// first. The shortest form of a double takes at most 24 characters, so the buffer is large enough.
void appendDouble(QByteArray& out, double d) {
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d);  // shortest text that reads back
    const qsizetype n = end - buf;
    out.append(buf, n);
    bool whole = true;
    for (qsizetype i = 0; i < n; ++i) {
        if (buf[i] == '.' || buf[i] == 'e' || buf[i] == 'E') whole = false;
    }
    // Without this 2.0 would be written as "2" and read back as an integer; "1e+21" already shows
    // its kind and stays.
    if (whole) out.append(".0");
}

// Writes the members in the map's own iteration order, so sorted keys need a sorted map. When a
// member fails, the opening brace and the earlier members stay in `out`, and the caller has to
// discard them.
template <typename Map>
bool appendObject(QByteArray& out, const Map& map) {
    out.append('{');
    bool first = true;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (!first) out.append(',');
        first = false;
        appendJsonString(out, it.key());
        out.append(':');
        if (!appendJsonValue(out, it.value())) return false;
    }
    out.append('}');
    return true;
}

}  // namespace

void appendJsonString(QByteArray& out, QStringView text) {
    static const char* hex = "0123456789abcdef";
    out.append('"');
    const QByteArray utf8 = text.toUtf8();
    for (const char ch : utf8) {
        // Where char is signed, bytes of multi-byte characters would be negative and pass the test
        // for control characters below; unsigned they are 0x80 or more and are copied unchanged.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"':
                out.append("\\\"");
                break;
            case '\\':
                out.append("\\\\");
                break;
            case '\n':
                out.append("\\n");
                break;
            case '\r':
                out.append("\\r");
                break;
            case '\t':
                out.append("\\t");
                break;
            default:
                if (c < 0x20) {
                    out.append("\\u00");
                    out.append(hex[c >> 4]);
                    out.append(hex[c & 15]);
                } else {
                    out.append(ch);
                }
        }
    }
    out.append('"');
}

// Chooses by the exact stored type and not by what QVariant could convert to, so a type not listed
// here fails even if it has a text form.
bool appendJsonValue(QByteArray& out, const QVariant& v) {
    switch (v.typeId()) {
        // An invalid QVariant, one that holds nothing, has this type and becomes null too.
        case QMetaType::UnknownType:
        case QMetaType::Nullptr:
            out.append("null");
            return true;
        case QMetaType::Bool:
            out.append(v.toBool() ? "true" : "false");
            return true;
        case QMetaType::Int:
        case QMetaType::Short:
        case QMetaType::Long:
        case QMetaType::LongLong:
            out.append(QByteArray::number(v.toLongLong()));
            return true;
        // Unsigned types have their own branch because values above the signed 64-bit maximum
        // would come out negative through toLongLong().
        case QMetaType::UInt:
        case QMetaType::UShort:
        case QMetaType::ULong:
        case QMetaType::ULongLong:
            out.append(QByteArray::number(v.toULongLong()));
            return true;
        case QMetaType::Double:
        case QMetaType::Float: {
            const double d = v.toDouble();
            // JSON has no notation for infinity or NaN.
            if (!std::isfinite(d)) return false;
            appendDouble(out, d);
            return true;
        }
        case QMetaType::QString:
            appendJsonString(out, v.toString());
            return true;
        case QMetaType::QByteArray: {
            out.append('[');
            const QByteArray bytes = v.toByteArray();
            for (qsizetype i = 0; i < bytes.size(); ++i) {
                if (i) out.append(',');
                // The cast keeps each number within 0 to 255: byte 0xFF is written as 255, not -1.
                out.append(QByteArray::number(static_cast<unsigned char>(bytes[i])));
            }
            out.append(']');
            return true;
        }
        case QMetaType::QStringList: {
            out.append('[');
            const QStringList list = v.toStringList();
            for (qsizetype i = 0; i < list.size(); ++i) {
                if (i) out.append(',');
                appendJsonString(out, list[i]);
            }
            out.append(']');
            return true;
        }
        case QMetaType::QVariantList: {
            out.append('[');
            const QVariantList list = v.toList();
            for (qsizetype i = 0; i < list.size(); ++i) {
                if (i) out.append(',');
                if (!appendJsonValue(out, list[i])) return false;
            }
            out.append(']');
            return true;
        }
        case QMetaType::QVariantMap:
            return appendObject(out, v.toMap());
        case QMetaType::QVariantHash: {
            // A hash has no order of its own; keys are written sorted like a map's.
            const QVariantHash hash = v.toHash();
            // Sorting also makes the output the same from run to run, as the iteration order of a
            // hash may change.
            QVariantMap sorted;
            for (auto it = hash.cbegin(); it != hash.cend(); ++it) sorted.insert(it.key(), it.value());
            return appendObject(out, sorted);
        }
        default:
            return false;
    }
}

namespace {

// Inside a list or object a null needs a visible word, because jsonValueText gives an empty text
// for it and "[a, , b]" would hide what is there.
QString memberText(const QJsonValue& value) {
    return value.isNull() || value.isUndefined() ? QStringLiteral("null") : jsonValueText(value);
}

}  // namespace

QString jsonValueText(const QJsonValue& value) {
    switch (value.type()) {
        case QJsonValue::Null:
        case QJsonValue::Undefined:
            return {};
        case QJsonValue::String:
            return value.toString();
        case QJsonValue::Bool:
            return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        case QJsonValue::Double: {
            const double d = value.toDouble();
            // The magnitude limit also keeps the cast within qint64. 1e15 is printed as
            // 1000000000000000, while 1e20 goes on to the shortest form below.
            if (std::trunc(d) == d && std::fabs(d) < 9007199254740992.0) return QString::number(qint64(d));
            return QString::number(d, 'g', QLocale::FloatingPointShortest);
        }
        case QJsonValue::Array: {
            QStringList parts;
            for (const QJsonValue& item : value.toArray()) parts << memberText(item);
            return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
        }
        case QJsonValue::Object: {
            QStringList parts;
            const QJsonObject o = value.toObject();
            // QJsonObject iterates in key order, so the text does not depend on the order in which
            // members were added.
            for (auto it = o.begin(); it != o.end(); ++it)
                parts << it.key() + QStringLiteral(": ") + memberText(*it);
            return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
        }
    }
    return {};
}

}  // namespace davo
