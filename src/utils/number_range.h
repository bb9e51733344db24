#pragma once

#include <QVariant>
#include <QtGlobal>
#include <cmath>
#include <limits>
#include <optional>

namespace davo {

// The whole part of a number read from outside data (JSON numbers arrive as doubles), or none
// when it is not finite or its whole part lies outside the signed 64-bit range. Converting such
// a double to an integer directly is undefined, so every outside count or size goes through here.
inline std::optional<qint64> truncatedInt64(double value) {
    // -2^63 is exact as a double; 2^63 is the first value past the range.
    constexpr double kLow = -9223372036854775808.0;
    constexpr double kHigh = 9223372036854775808.0;
    const double whole = std::trunc(value);
    if (!(whole >= kLow && whole < kHigh)) return std::nullopt;  // NaN fails both tests
    return static_cast<qint64>(whole);
}

// The same for a decoded value: integers as they are, doubles through truncatedInt64; none for
// anything that is not a number.
inline std::optional<qint64> truncatedInt64(const QVariant& value) {
    switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
        case QMetaType::UShort:
        case QMetaType::UInt:
            return value.toLongLong();
        case QMetaType::ULongLong: {
            const qulonglong u = value.toULongLong();
            if (u > static_cast<qulonglong>(std::numeric_limits<qint64>::max())) return std::nullopt;
            return static_cast<qint64>(u);
        }
        case QMetaType::Double:
        case QMetaType::Float:
            return truncatedInt64(value.toDouble());
        default:
            return std::nullopt;
    }
}

}  // namespace davo
