#include "core/record_dates.h"

#include "core/record_fields.h"
#include "utils/clock.h"
#include "utils/iso_date_time.h"

namespace davo::record_dates {

std::optional<QDateTime> optionalDateTime(const QVariantMap& map, const QString& key, const QString& kind) {
    const std::optional<QString> text = record_fields::optionalText(map, key, kind);
    if (!text) return std::nullopt;
    return parseIsoLocal(*text);
}

QDateTime requiredDateTime(const QVariantMap& map, const QString& key, const QString& kind) {
    // The clock is read only when the date is missing: it costs a time-zone lookup.
    if (std::optional<QDateTime> date = optionalDateTime(map, key, kind)) return *date;
    return Clock::now();
}

QVariant stored(const QDateTime& value) {
    return isoLocalText(value);
}

QVariant stored(const std::optional<QDateTime>& value) {
    return value ? stored(*value) : QVariant();
}

}  // namespace davo::record_dates
