/*
 * Reads single values out of a stored record's map by checking the stored type first and
 * converting only afterwards, so nothing is coerced silently. The optional readers treat a missing
 * key and a null alike; a value of the wrong type ends in failField, which throws. The writers at
 * the end give the forms that the readers take back.
 */
#include "core/record_fields.h"


#include "core/safe_decode.h"
#include "utils/iso_date_time.h"

namespace davo::record_fields {

namespace {
bool isNull(const QVariantMap& map, const QString& key) {
    const auto it = map.constFind(key);
    return it == map.constEnd() || it->isNull();
}

// Goes by the stored type, not by whether a conversion would work: a text "5" or a bool falls to
// the default and is refused.
bool isWholeNumber(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::Short:
        case QMetaType::UShort:
            return true;
        default:
            return false;
    }
}
// Never returns, since failField throws; the readers rely on this and convert the value straight
// after the check.
void fail(const QString& kind, const QString& key, const QString& expected) {
    failField(kind, key, expected);
}
}  // namespace

void failField(const QString& kind, const QString& key, const QString& expected) {
    throw RecordFormatError(
        QStringLiteral("%1 kaydı okunamadı: \"%2\" alanı %3 olmalı.").arg(kind, key, expected));
}

bool isNumber(const QVariant& value) {
    return isWholeNumber(value) || value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
}

std::optional<double> optionalNumber(const QVariantMap& map, const QString& key, const QString& kind) {
    if (isNull(map, key)) return std::nullopt;
    const QVariant v = map.value(key);
    if (!isNumber(v)) fail(kind, key, QStringLiteral("sayı"));
    // Whole numbers are widened to double, which is exact up to 2^53.
    return v.toDouble();
}

QVariantList optionalList(const QVariantMap& map, const QString& key, const QString& kind) {
    if (isNull(map, key)) return {};
    const QVariant v = map.value(key);
    // A QStringList is a type of its own in QVariant, so it is rebuilt element by element to give
    // callers one list form.
    if (v.typeId() == QMetaType::QStringList) {
        QVariantList out;
        for (const QString& s : v.toStringList()) out << s;
        return out;
    }
    if (v.typeId() != QMetaType::QVariantList) fail(kind, key, QStringLiteral("liste"));
    return v.toList();
}

QStringList optionalTextList(const QVariantMap& map, const QString& key, const QString& kind) {
    QStringList out;
    for (const QVariant& item : optionalList(map, key, kind)) {
        // One element of another type, a null included, refuses the whole list instead of being
        // dropped.
        if (item.typeId() != QMetaType::QString) fail(kind, key, QStringLiteral("metin listesi"));
        out << item.toString();
    }
    return out;
}

QString requiredText(const QVariantMap& map, const QString& key, const QString& kind) {
    // A missing key gives an invalid QVariant, whose type is not text, so it fails here without a
    // separate null check.
    const QVariant v = map.value(key);
    if (v.typeId() != QMetaType::QString) fail(kind, key, QStringLiteral("metin"));
    return v.toString();
}

std::optional<QString> optionalText(const QVariantMap& map, const QString& key, const QString& kind) {
    if (isNull(map, key)) return std::nullopt;
    const QVariant v = map.value(key);
    if (v.typeId() != QMetaType::QString) fail(kind, key, QStringLiteral("metin"));
    return v.toString();
}

int optionalInt(const QVariantMap& map, const QString& key, int fallback, const QString& kind) {
    if (isNull(map, key)) return fallback;
    const QVariant v = map.value(key);
    if (!isWholeNumber(v)) fail(kind, key, QStringLiteral("tam sayı"));
    bool ok = false;
    const qlonglong n = v.toLongLong(&ok);
    // Range is checked before narrowing: a stored 3000000000 exceeds 2147483647 and is refused,
    // not wrapped to a negative int.
    if (!ok || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        fail(kind, key, QStringLiteral("tam sayı"));
    return static_cast<int>(n);
}

bool optionalBool(const QVariantMap& map, const QString& key, bool fallback, const QString& kind) {
    if (isNull(map, key)) return fallback;
    const QVariant v = map.value(key);
    // Numbers are not read as flags: a stored 0 or 1 throws.
    if (v.typeId() != QMetaType::Bool) fail(kind, key, QStringLiteral("doğru/yanlış"));
    return v.toBool();
}

QVariant nullable(const std::optional<QString>& value) {
    return value ? QVariant(*value) : QVariant();
}

// A value of 03:00 at offset +03:00 is written as 00:00 with "Z"; a local 03:00 stays 03:00
// without a suffix.
QString isoText(const QDateTime& value) {
    // Only local and UTC times have a written form; any other zone is stored as its UTC moment so
    // that it reads back as the same instant.
    if (value.timeSpec() == Qt::LocalTime) return value.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    return value.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z');
}

std::optional<QDateTime> parseIso(const QString& text) {
    return parseIsoDateTime(text);
}

}  // namespace davo::record_fields
