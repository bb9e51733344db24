#pragma once

#include <QDateTime>
#include <QList>

#include "pharmacy/analysis_table.h"
#include "pharmacy/pharmacy_analysis.h"
#include "pharmacy/pharmacy_profit.h"
#include "pharmacy/pharmacy_trends.h"

namespace davo {

// The tables of the analysis' time series, product classes and net profit. Each is built from
// its inputs when its tile is tapped, holds no state and writes nothing. Period series stand
// newest first; products are titled with their name, else their key.

// "Yıllar", "Aylar", then "Haftanın günü" and "Saat" when they have data.
QList<AnalysisTab> salesTrendTabs(const PharmacyAnalysis& analysis, const PharmacyTrends& trends);
// "Mutabakat".
QList<AnalysisTab> reconciliationTabs(const PharmacyTrends& trends);
// "Ürünler", "Aylara göre"; now decides which months are past.
QList<AnalysisTab> expiryTabs(const PharmacyAnalysis& analysis, const PharmacyTrends& trends,
                              const QDateTime& now);
// "Takas (yıllar)", "Takas (aylar)", "Takas ürünleri", "Çıkış faturaları", each when it has rows.
QList<AnalysisTab> transferTabs(const PharmacyAnalysis& analysis, const PharmacyTrends& trends);
// "Aylar", "Yıllar" of the counter sales' cash and card.
QList<AnalysisTab> cashTabs(const PharmacyTrends& trends);
// "Veresiye (aylar)", "Veresiye (yıllar)".
QList<AnalysisTab> creditTabs(const PharmacyTrends& trends);
// "ABC sınıfları", then "Yükselen ve düşen", "Mevsimlik", "Nadir satan" when they have rows.
QList<AnalysisTab> productClassTabs(const PharmacyAnalysis& analysis, const PharmacyTrends& trends);
// "Net kâr".
QList<AnalysisTab> profitTabs(const NetProfit& profit);

}  // namespace davo
