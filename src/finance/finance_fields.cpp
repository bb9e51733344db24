/*
 * Reads whole numbers and amounts from stored maps, using the fallback for absent values and
 * reporting unusable ones through failField().
 */
#include "finance/finance_fields.h"

#include <cmath>
#include <limits>

#include "core/record_fields.h"
#include "utils/number_range.h"

namespace davo::finance_fields {

// An absent or null value gives the fallback; a fraction is truncated, so 12.7 reads as 12.
int wholeNumber(const QVariantMap& map, const QString& key, int fallback, const QString& kind) {
    const auto it = map.constFind(key);
    if (it == map.constEnd() || it->isNull()) return fallback;
    const std::optional<qint64> n = record_fields::isNumber(*it) ? truncatedInt64(*it) : std::nullopt;
    // The range is checked in 64 bits, before the cast could change the value. failField() must
    // not return, as n is read right after it.
    if (!n || *n < std::numeric_limits<int>::min() || *n > std::numeric_limits<int>::max())
        record_fields::failField(kind, key, QStringLiteral("tam sayı"));
    return static_cast<int>(*n);
}

std::optional<double> optionalAmount(const QVariantMap& map, const QString& key, const QString& kind) {
    const std::optional<double> v = record_fields::optionalNumber(map, key, kind);
    // One NaN or infinity would spoil every sum it enters.
    if (v && !std::isfinite(*v)) record_fields::failField(kind, key, QStringLiteral("sonlu bir sayı"));
    return v;
}

double amountOrZero(const QVariantMap& map, const QString& key, const QString& kind) {
    return optionalAmount(map, key, kind).value_or(0.0);
}

}  // namespace davo::finance_fields
