#pragma once

#include <QVariant>
#include <cmath>
#include <optional>

namespace davo {

// A number read back from a box. The store keeps integers as doubles, so a whole double is an
// integer here; texts, booleans and everything else are not numbers.
inline bool isStoredNumber(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float:
            return true;
        default:
            return false;
    }
}

// The stored integer, or none for a value that is not a whole number.
inline std::optional<qint64> storedInteger(const QVariant& v) {
    if (!isStoredNumber(v)) return std::nullopt;
    if (v.typeId() != QMetaType::Double && v.typeId() != QMetaType::Float) {
        bool ok = false;
        const qint64 whole = v.toLongLong(&ok);
        return ok ? std::optional<qint64>(whole) : std::nullopt;
    }
    const double d = v.toDouble();
    // NaN, infinities and doubles beyond the 64-bit range have no integer (converting them is
    // undefined), nor has a fraction.
    if (!(d >= -9.2e18 && d <= 9.2e18) || d != std::trunc(d)) return std::nullopt;
    return static_cast<qint64>(d);
}

}  // namespace davo
