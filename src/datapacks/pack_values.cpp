/*
 * Reads typed members out of decoded JSON. The readers fetch a value through jsonMember, which
 * takes both object forms, and then check its kind. A wrong kind ends in throwTypeError, whose
 * message names the place, the expected kind and the one found.
 */
#include "datapacks/pack_values.h"

#include "core/net/pack_json.h"
#include "core/stored_number.h"
#include "datapacks/data_pack_errors.h"
#include "utils/number_range.h"

namespace davo {

QVariant jsonMember(const QVariant& object, QStringView key) {
    if (const OrderedRecord* r = asOrderedRecord(object)) {
        const QVariant* v = r->find(key);
        return v ? *v : QVariant();
    }
    if (object.typeId() == QMetaType::QVariantMap) return object.toMap().value(key.toString());
    return {};
}

QString jsonDisplay(const QVariant& v) {
    if (isText(v)) return v.toString();
    try {
        // A value that cannot be written as JSON falls back to its plain text, so building a
        // message does not fail here.
        return QString::fromUtf8(writePackJson(v));
    } catch (const std::exception&) {
        return v.toString();
    }
}

namespace {
const char* kindName(const QVariant& v) {
    if (isMissing(v)) return "boş";
    if (isText(v)) return "metin";
    if (isJsonObject(v)) return "nesne";
    if (isList(v)) return "liste";
    if (v.typeId() == QMetaType::Bool) return "mantıksal değer";
    // Whatever passed the tests above is called a number, so a new kind needs its own test before
    // this line.
    return "sayı";
}
}  // namespace

// For a list under "id" in "m", requiredText produces "Tür hatası: m.id metin olmalı, liste
// geldi."
void throwTypeError(const QString& where, const char* expected, const QVariant& actual) {
    throw DataPackTypeError(
        QStringLiteral("Tür hatası: %1 %2 olmalı, %3 geldi.")
            .arg(where, QString::fromUtf8(expected), QString::fromUtf8(kindName(actual))));
}

QString requiredText(const QVariant& object, QStringView key, const QString& where) {
    const QVariant v = jsonMember(object, key);
    if (!isText(v)) throwTypeError(where + u'.' + key.toString(), "metin", v);
    return v.toString();
}

std::optional<QString> optionalText(const QVariant& object, QStringView key, const QString& where) {
    const QVariant v = jsonMember(object, key);
    if (isMissing(v)) return std::nullopt;
    if (!isText(v)) throwTypeError(where + u'.' + key.toString(), "metin", v);
    return v.toString();
}

qint64 optionalCount(const QVariant& object, QStringView key, const QString& where,
                     const QString& rangeMessage) {
    const QVariant v = jsonMember(object, key);
    // Tested before the kind, so JSON null gives 0 and no type error. Negative numbers are
    // returned as they are.
    if (isMissing(v)) return 0;
    if (!isStoredNumber(v)) throwTypeError(where + u'.' + key.toString(), "sayı", v);
    const std::optional<qint64> n = truncatedInt64(v);
    if (!n) throw DataPackFormatError(rangeMessage);
    return *n;
}

}  // namespace davo
