#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

#include "finance/investment.h"

namespace davo {

// One kind's part of the portfolio.
struct AllocationSlice {
    InvestmentKind kind = InvestmentKind::diger;
    double value = 0;
    int count = 0;
    double share = 0;  // 0 … 1
};

// The investments worth more than 0, summed per kind, largest first; kinds of equal value keep
// the order in which they first occur. Empty when nothing is worth more than 0.
QList<AllocationSlice> investmentAllocation(const QList<Investment>& investments);

// The ring's label of a slice: "%" and the share in whole percent, for shares from 0.07 on.
std::optional<QString> allocationRingLabel(double share);
// The legend's share: "%62.5".
QString allocationShareText(double share);

// What one investment with a purchase amount above 0 has gained.
struct InvestmentReturn {
    Investment investment;
    double purchase = 0;
    double current = 0;  // the current amount, else the purchase
    double gain = 0;
    std::optional<double> percent;
};

// Best gain first.
QList<InvestmentReturn> investmentReturns(const QList<Investment>& investments);

struct PortfolioReturn {
    double totalPurchase = 0;
    double totalCurrent = 0;
    double gain = 0;
    std::optional<double> percent;
    int counted = 0;  // investments with a purchase amount above 0
};

// Over the investments investmentReturns counts; the others take no part, not even in the
// current total.
PortfolioReturn portfolioReturn(const QList<Investment>& investments);

// "%50.0", "%-33.3": a percentage with one decimal.
QString percentText(double percent);

// Market-priced investments worth more than 0 whose value is older than exactly 7 days before
// `now` or was never dated; oldest first, undated ones first of all.
QList<Investment> staleValuations(const QList<Investment>& investments, const QDateTime& now);

}  // namespace davo
