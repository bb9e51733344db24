/*
 * Sets the gross profit of an analysed period against the expenses that fall in it.
 * computeNetProfit gathers the figures once, and the NetProfit methods derive ratios from them,
 * treating a zero divisor as zero or as no answer.
 */
#include "pharmacy/pharmacy_profit.h"

#include <QHash>
#include <algorithm>

namespace davo {

double NetProfit::netMargin() const {
    return netSales == 0 ? 0 : (grossProfit - expenses) / netSales;
}

std::optional<double> NetProfit::breakEvenMonthlySales() const {
    const double m = netSales == 0 ? 0 : grossProfit / netSales;
    if (!(m > 0 && expenses > 0)) return std::nullopt;
    const double monthly = months == 0 ? 0 : expenses / months;
    // Net sales of 3000 with gross profit 600 give m = 0.2; expenses of 300 over 3 months are 100
    // a month, so break-even is 500.
    return monthly / m;
}

std::optional<double> NetProfit::safetyMargin() const {
    const std::optional<double> breakEven = breakEvenMonthlySales();
    if (!breakEven) return std::nullopt;
    const double monthly = months == 0 ? 0 : netSales / months;
    if (monthly == 0) return std::nullopt;
    // Monthly sales of 1000 against a break-even of 500 give 0.5; below break-even the result is
    // negative.
    return (monthly - *breakEven) / monthly;
}

NetProfit computeNetProfit(const PharmacyAnalysis& analysis, const QList<PharmacyExpense>& expenses,
                           std::optional<double> sgkReceivable) {
    const PharmacyData& data = analysis.data();
    const bool windowed = data.periodStart && data.periodEnd;
    // Stretched to the day's last second so that expenses later on the closing day still count.
    const QDateTime end = windowed ? QDateTime(data.periodEnd->date(), QTime(23, 59, 59)) : QDateTime();

    NetProfit result;
    // Maps a category to its place in result.categories; valid only until the sort below.
    QHash<QString, qsizetype> index;
    for (const PharmacyExpense& e : expenses) {
        if (windowed && (e.date < *data.periodStart || e.date > end)) continue;
        result.expenses += e.amount;
        const QString key = e.category.isEmpty() ? QStringLiteral("Kategorisiz") : e.category;
        const auto it = index.constFind(key);
        if (it == index.constEnd()) {
            index.insert(key, result.categories.size());
            result.categories.append({key, e.amount});
        } else {
            result.categories[*it].second += e.amount;
        }
    }
    std::stable_sort(result.categories.begin(), result.categories.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    result.netSales = analysis.netSales();
    result.grossProfit = analysis.grossProfit();
    result.months = analysis.periodMonths().value_or(0);
    result.sgkReceivable = sgkReceivable;
    return result;
}

}  // namespace davo
