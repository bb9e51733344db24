#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

#include "pharmacy/pharmacy_data.h"
#include "pharmacy/pharmacy_settings.h"
#include "utils/text_index.h"

namespace davo {

// The key the analysis matches rows to products by: the barcode, or "ad:" and the name.
QString productKey(const QString& barcode, const QString& name);

// Everything one sales period says about one product.
struct ProductStat {
    QString key;
    QString barcode;
    QString name;
    QString firm;
    QString type;
    double labelPrice = 0;
    double soldUnits = 0;
    double netSales = 0;
    double salesCost = 0;
    double profit = 0;
    double rxUnits = 0;
    double rxNet = 0;
    double rxProfit = 0;
    double retailUnits = 0;
    double retailNet = 0;
    double retailProfit = 0;
    double boughtUnits = 0;  // period purchases including free goods, pass-through share removed
    double freeUnits = 0;
    double boughtValue = 0;
    double stock = 0;  // may be negative
    std::optional<double> unitCost;
    std::optional<QDateTime> lastPurchase;

    // The per-box price boxes are valued at: the last purchase cost, else the label price.
    double costPrice() const { return unitCost.value_or(labelPrice); }
    // Stock on hand at cost price; 0 without stock.
    double stockValue() const { return stock > 0 ? stock * costPrice() : 0; }
};

// One group of a grouping (depot, month, product type ...).
struct GroupTotal {
    QString label;
    double value = 0;
    double units = 0;
    double profit = 0;
    int count = 0;
};

// The statistics of one loaded sales period. Built once and never changed; reads no store. Every
// getter recomputes its answer, so callers keep a result they need twice.
class PharmacyAnalysis {
public:
    PharmacyAnalysis(PharmacyData data, PharmacySettings settings);

    const PharmacyData& data() const { return data_; }
    const PharmacySettings& settings() const { return settings_; }
    // Months the sales period spans; none without a period start or end.
    std::optional<double> periodMonths() const { return periodMonths_; }
    // Every purchase line with the pass-through share removed, and those inside the period.
    const QList<PurchaseRow>& purchases() const { return purchases_; }
    const QList<PurchaseRow>& periodPurchases() const { return periodPurchases_; }
    double passThroughValue() const { return passThroughValue_; }
    double passThroughUnits() const { return passThroughUnits_; }

    // All statistics in order of first appearance, and one by product key (null when absent).
    const QList<ProductStat>& products() const { return stats_; }
    const ProductStat* stat(const QString& key) const;

    bool hasSales() const;
    bool hasStock() const;
    bool hasPurchases() const;
    bool hasChannels() const;

    double netSales() const;
    double grossProfit() const;
    double salesCost() const;
    double soldUnits() const;
    double rxNet() const;
    double rxProfit() const;
    double retailNet() const;
    double retailProfit() const;
    double margin() const;

    QList<ProductStat> inStock() const;
    double stockValue() const;
    double stockLabelValue() const;
    int stockWithoutCost() const;
    QList<ProductStat> sold() const;
    QList<ProductStat> soldRx() const;
    QList<ProductStat> soldRetail() const;
    QList<ProductStat> bought() const;
    QList<ProductStat> traded() const;

    QList<ProductStat> deadStock() const;
    double excessUnits(const ProductStat& p) const;
    double excessValue(const ProductStat& p) const;
    QList<ProductStat> overStock() const;
    QList<ProductStat> negativeStock() const;
    QList<ProductStat> lossMakers() const;
    QList<ProductStat> zeroCostSales() const;
    static double balanceUnits(const ProductStat& p);
    static double balanceValue(const ProductStat& p);

    double purchaseTotal() const;
    double purchaseUnits() const;
    double purchaseMfUnits() const;
    double stockBuildUp() const;
    QList<GroupTotal> depots() const;
    QList<GroupTotal> monthlyPurchases() const;
    double averageMonthlyPurchase() const;
    QList<GroupTotal> upcomingDues(const QDateTime& now) const;
    QList<GroupTotal> duesOfMonth(const QString& monthKey) const;
    QList<GroupTotal> monthlyHistory() const;
    QList<GroupTotal> salesByType() const;
    QList<GroupTotal> stockByType() const;

private:
    // The position of the key's statistic in stats_, made when there is none.
    qsizetype statNumber(const QString& key);

    PharmacyData data_;
    PharmacySettings settings_;
    QList<ProductStat> stats_;
    TextIndex index_;  // stats_ by key
    std::optional<double> periodMonths_;
    QList<PurchaseRow> purchases_;
    QList<PurchaseRow> periodPurchases_;
    double passThroughValue_ = 0;
    double passThroughUnits_ = 0;
};

}  // namespace davo
