/*
 * Reads the pharmacy thresholds from a stored map and writes them back as an ordered record. Each
 * number is checked on its own, then abcB is also compared with abcA, so one bad entry does not
 * discard the rest.
 */
#include "pharmacy/pharmacy_settings.h"

#include <cmath>

#include "core/ordered_record.h"
#include "core/stored_number.h"

namespace davo {

const PharmacySettings PharmacySettings::kDefaults{};

namespace {

double inRange(const std::optional<QVariantMap>& map, const char* key, double low, double high,
               double fallback) {
    // Without a map, every field ends up at its default through this line.
    if (!map) return fallback;
    const QVariant v = map->value(QString::fromLatin1(key));
    if (!isStoredNumber(v)) return fallback;
    const double d = v.toDouble();
    // NaN fails both comparisons, so it takes the fallback as well.
    return d >= low && d <= high ? d : fallback;
}

// Halves away from zero, as the stored whole-number thresholds are read.
int roundedHalfAway(double v) {
    return int(std::round(v));
}

}  // namespace

PharmacySettings PharmacySettings::fromMap(const std::optional<QVariantMap>& map) {
    const PharmacySettings& d = kDefaults;
    PharmacySettings s;
    s.overStockMonths = inRange(map, "overStockMonths", 1, 36, d.overStockMonths);
    s.reconcileGapPct = inRange(map, "reconcileGapPct", 1, 100, d.reconcileGapPct);
    s.dueSpikeFactor = inRange(map, "dueSpikeFactor", 1.1, 10, d.dueSpikeFactor);
    // The range is tested before rounding: a stored 0.6 gives the default 3, not 1.
    s.expiryMonths = roundedHalfAway(inRange(map, "expiryMonths", 1, 24, d.expiryMonths));
    s.abcA = inRange(map, "abcA", 50, 95, d.abcA);
    const double b = inRange(map, "abcB", 60, 99, d.abcB);
    // With abcA 85 and abcB 70, each in its own range, abcB becomes 95.
    s.abcB = b > s.abcA ? b : d.abcB;
    s.dataReminderDays = roundedHalfAway(inRange(map, "dataReminderDays", 0, 365, d.dataReminderDays));
    return s;
}

QVariant PharmacySettings::toMap() const {
    OrderedRecord r;
    r.set(QStringLiteral("overStockMonths"), overStockMonths);
    r.set(QStringLiteral("reconcileGapPct"), reconcileGapPct);
    r.set(QStringLiteral("dueSpikeFactor"), dueSpikeFactor);
    r.set(QStringLiteral("expiryMonths"), qint64(expiryMonths));
    r.set(QStringLiteral("abcA"), abcA);
    r.set(QStringLiteral("abcB"), abcB);
    r.set(QStringLiteral("dataReminderDays"), qint64(dataReminderDays));
    return QVariant::fromValue(r);
}

}  // namespace davo
