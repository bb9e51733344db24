#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>
#include <utility>

#include "pharmacy/pharmacy_analysis.h"

namespace davo {

// One running cost of the pharmacy, as the expense register hands it over.
struct PharmacyExpense {
    double amount = 0;
    QString category;  // may be empty
    QDateTime date;
};

// Gross profit of a sales period against the running costs of the same period.
struct NetProfit {
    double netSales = 0;
    double grossProfit = 0;
    double expenses = 0;
    double months = 0;                             // 0 when the period has no months factor
    QList<std::pair<QString, double>> categories;  // by amount, largest first
    std::optional<double> sgkReceivable;

    // (gross profit − expenses) / net sales; 0 without sales.
    double netMargin() const;
    // Monthly net sales that just cover the monthly expenses; none without a positive gross
    // margin or without expenses.
    std::optional<double> breakEvenMonthlySales() const;
    // How far monthly sales lie above the break-even, as a share of them.
    std::optional<double> safetyMargin() const;
};

NetProfit computeNetProfit(const PharmacyAnalysis& analysis, const QList<PharmacyExpense>& expenses,
                           std::optional<double> sgkReceivable);

}  // namespace davo
