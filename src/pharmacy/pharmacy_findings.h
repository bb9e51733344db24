#pragma once

#include <QDateTime>
#include <QStringList>

#include "pharmacy/pharmacy_analysis.h"
#include "pharmacy/pharmacy_trends.h"

namespace davo {

// The short warnings of one analysed period, in a fixed order; empty when nothing needs care.
QStringList pharmacyFindings(const PharmacyAnalysis& analysis, const PharmacyTrends& trends,
                             const QDateTime& now);

}  // namespace davo
