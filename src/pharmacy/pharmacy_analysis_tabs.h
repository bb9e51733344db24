#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

#include "pharmacy/analysis_table.h"
#include "pharmacy/pharmacy_analysis.h"

namespace davo {

// The tables behind the analysis sections "Stok", "Satışlar", "Alımlar", "Depolar ve vade",
// "Alım–satım dengesi", "Hareketsiz ve fazla stok" and "Kayıt sorunları": built from one analysis
// when its tile is tapped. They order, scale and word what the analysis computed; nothing more.

using ProductNumber = std::function<double(const ProductStat&)>;
using ProductText = std::function<QString(const ProductStat&)>;

struct RankOptions {
    bool ascending = false;
    ProductText extra;  // the end of the subtitle; none when unset
    bool warn = false;
};

// Every product as a row, ordered by key (descending unless ascending). The bar is the key's
// magnitude over the first row's; no bars when that is 0.
QList<AnalysisRow> rankRows(const QList<ProductStat>& products, const ProductNumber& key,
                            const ProductText& valueText, const RankOptions& options = {});
// A product row's second line: firm, type, barcode and extra, the empty ones left out.
QString productSubtitle(const ProductStat& product, const QString& extra);
// Group totals as rows in the given order, with their share of the sum and a bar against the
// largest; monthTitles turns "2024-03" labels into "Mart 2024".
QList<AnalysisRow> groupRows(const QList<GroupTotal>& groups,
                             const std::function<QString(const GroupTotal&)>& caption,
                             bool monthTitles = false);

QList<AnalysisTab> stockTabs(const PharmacyAnalysis& analysis);
QList<AnalysisTab> salesTabs(const PharmacyAnalysis& analysis);
QList<AnalysisTab> purchaseTabs(const PharmacyAnalysis& analysis);
QList<AnalysisTab> depotTabs(const PharmacyAnalysis& analysis, const QDateTime& now);
QList<AnalysisTab> balanceTabs(const PharmacyAnalysis& analysis);
QList<AnalysisTab> idleTabs(const PharmacyAnalysis& analysis);
QList<AnalysisTab> issueTabs(const PharmacyAnalysis& analysis);

}  // namespace davo
