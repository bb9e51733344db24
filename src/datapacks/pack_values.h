#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include "core/ordered_record.h"

namespace davo {

// Reading members of decoded JSON (OrderedRecord objects, or QVariantMaps) with the type checks
// of the data-pack formats. A member that is absent or JSON null counts as missing.

inline bool isJsonObject(const QVariant& v) {
    return asOrderedRecord(v) || v.typeId() == QMetaType::QVariantMap;
}
inline bool isMissing(const QVariant& v) {
    return !v.isValid() || v.typeId() == QMetaType::Nullptr;
}
inline bool isText(const QVariant& v) {
    return v.typeId() == QMetaType::QString;
}
inline bool isList(const QVariant& v) {
    return v.typeId() == QMetaType::QVariantList || v.typeId() == QMetaType::QStringList;
}

// The member of an object value; invalid when absent or when the value is no object.
QVariant jsonMember(const QVariant& object, QStringView key);

// The value's text form for messages: texts as they are, other values as compact JSON.
QString jsonDisplay(const QVariant& v);

// A type error naming what was expected where.
[[noreturn]] void throwTypeError(const QString& where, const char* expected, const QVariant& actual);

// A required text member; a type error otherwise.
QString requiredText(const QVariant& object, QStringView key, const QString& where);
// An optional text member: none when missing; a type error for another kind.
std::optional<QString> optionalText(const QVariant& object, QStringView key, const QString& where);
// An optional number member, whole part, 0 when missing; a type error for another kind and a
// DataPackFormatError carrying `rangeMessage` when not finite or outside signed 64 bits.
qint64 optionalCount(const QVariant& object, QStringView key, const QString& where,
                     const QString& rangeMessage);

}  // namespace davo
