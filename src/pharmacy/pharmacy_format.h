#pragma once

#include <QDateTime>
#include <QString>

#include "utils/month_key.h"  // monthKey

namespace davo {

// The number and month forms every pharmacy analysis text, table and report shares.

// "%12,3" from 0.1234, "%-5,0" from -0.05.
QString pct(double ratio);
// Whole lira, halves away from zero, without kuruş: "1.235 TL", "-1.234 TL", "0 TL".
QString tl(double amount);
// Relative change of a against b: "+%10,0", "−%10,0" (minus sign U+2212); "" when b is 0.
QString change(double a, double b);
// Units with two decimals, the decimals dropped for whole counts: "1.234", "2,50", "-3".
QString formatUnits(double units);
// "Mart 2024" from "2024-03"; any other text unchanged.
QString monthLabel(const QString& key);

}  // namespace davo
