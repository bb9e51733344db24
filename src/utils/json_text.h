#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <string>

namespace davo {

// Appends the JSON string literal of a text, UTF-8: quote, backslash and control characters
// escaped, everything else as it is.
void appendJsonString(QByteArray& out, QStringView text);

// Appends one stored value as compact JSON: null, booleans, integers as integers, finite doubles
// always with a fraction or an exponent (2.0, 1e+21) so that a reader gets the same kind back,
// texts, lists and text lists as arrays, byte arrays as arrays of numbers, maps as objects in key
// order. Gives false, with `out` partly written, for a value without a JSON form: an infinite or
// NaN double, a date-time, a colour and any other kind.
bool appendJsonValue(QByteArray& out, const QVariant& value);

// A JSON value from outside as text, the one rule wherever such a value is shown or read as text:
// empty for null or a missing value; a text as it is; "true"/"false"; a whole number below 2^53
// (where every whole number is exact) with its digits alone, never "1.23457e+12"; any other
// number in its shortest form ("0.1", "1e+20"); a list as "[a, b]" and an object as
// "{key: value, …}", their null members as "null".
QString jsonValueText(const QJsonValue& value);

// For readers of JSON text: the value of a hexadecimal digit, -1 for any other character.
inline int jsonHexDigit(int c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The character a one-letter escape after a backslash stands for ('n': a line feed); -1 for 'u',
// which four hexadecimal digits follow, and for every letter JSON has no escape for.
inline int jsonEscapedChar(int c) {
    switch (c) {
        case '"':
        case '\\':
        case '/':
            return c;
        case 'b':
            return '\b';
        case 'f':
            return '\f';
        case 'n':
            return '\n';
        case 'r':
            return '\r';
        case 't':
            return '\t';
        default:
            return -1;
    }
}

// Appends the UTF-8 bytes of a code point (no surrogate, at most U+10FFFF).
inline void appendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

}  // namespace davo
