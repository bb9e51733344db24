#pragma once

#include <QVariantMap>
#include <optional>

namespace davo {

// The seven thresholds of the pharmacy analysis and the stale-data reminder, stored as one map
// under "ayarlar". Reading never fails: a value that is missing, not a number or out of its range
// (bounds included) takes its default.
struct PharmacySettings {
    double overStockMonths = 6;   // 1..36
    double reconcileGapPct = 10;  // 1..100
    double dueSpikeFactor = 1.5;  // 1.1..10
    int expiryMonths = 3;         // 1..24
    double abcA = 80;             // 50..95
    double abcB = 95;             // 60..99, above abcA after reading
    int dataReminderDays = 35;    // 0..365, 0 switches the reminder off

    static const PharmacySettings kDefaults;

    static PharmacySettings fromMap(const std::optional<QVariantMap>& map);
    // The stored form, keys in field order (an ordered record).
    QVariant toMap() const;

    bool operator==(const PharmacySettings&) const = default;
};

}  // namespace davo
