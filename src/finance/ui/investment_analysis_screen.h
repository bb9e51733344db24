#pragma once

#include <QWidget>

#include "finance/investment.h"
#include "finance/net_worth_history.h"

class QVBoxLayout;

namespace davo {

class ScreenPage;

// "Yatırım Analizi": the liquidity cushion, the course of the net worth over the monthly
// snapshots, the spread over the kinds of asset, the returns since purchase and the market-priced
// assets whose price is older than a week. Reads once when opened.
class InvestmentAnalysisScreen : public QWidget {
    Q_OBJECT
public:
    explicit InvestmentAnalysisScreen(QWidget* parent = nullptr);

    const QList<Investment>& investments() const { return items_; }
    double monthlyExpense() const { return monthlyExpense_; }
    const QList<NetWorthSnapshot>& series() const { return series_; }

private:
    void rebuild();
    QWidget* cushionCard(QWidget* parent);
    QWidget* courseCard(QWidget* parent);
    void addAllocation(QWidget* parent);
    void addReturns(QWidget* parent);
    void addStale(QWidget* parent);

    ScreenPage* page_;
    QVBoxLayout* column_;
    QList<Investment> items_;
    double monthlyExpense_ = 0;
    QList<NetWorthSnapshot> series_;
};

// The colour of slice `index` of the ring and its legend: a fixed cycle of eight.
QColor allocationColor(int index);

}  // namespace davo
