#pragma once

#include <QDateTime>
#include <QList>
#include <optional>

#include "business/expense.h"
#include "finance/investment.h"

namespace davo {

// One month's totals of the net worth; `month` is the month's first day, 00:00 local time.
struct NetWorthSnapshot {
    QDateTime month;
    double assets = 0;
    double debts = 0;
    double net() const { return assets - debts; }
};

// The list without the snapshot of the new one's month, plus the new one (its month set to the
// month's first day), in ascending month order. The given list is not changed.
QList<NetWorthSnapshot> upsertSnapshot(const QList<NetWorthSnapshot>& snapshots,
                                       const NetWorthSnapshot& snapshot);

struct NetWorthChange {
    double change = 0;              // last net − first net
    std::optional<double> percent;  // of the first net; none unless that is above 0
    QDateTime firstMonth;
    QDateTime lastMonth;
};

// From the first to the last of snapshots in ascending order; none for fewer than two.
std::optional<NetWorthChange> overallChange(const QList<NetWorthSnapshot>& snapshots);

// How quickly an asset turns into cash.
enum class Liquidity { immediate, shortTerm, illiquid };
Liquidity liquidityOf(InvestmentKind kind);

// Fewer months of expenses than this are a thin cushion.
inline constexpr double kCushionMonths = 3.0;

struct LiquidityCushion {
    double immediate = 0;
    double shortTerm = 0;
    double monthlyExpense = 0;  // never below 0

    // How many months of expenses the liquid assets cover; none without a monthly expense.
    std::optional<double> months() const;
    bool isThin() const;
};

// Over the investments the net worth counts; illiquid kinds are left out.
LiquidityCushion computeLiquidityCushion(const QList<Investment>& investments, double monthlyExpense);

// The included expenses from the first day of the month five months before `now`'s (default the
// clock) on, summed per month and averaged over the months that have any.
double averageMonthlyExpense(const QList<Expense>& expenses, std::optional<QDateTime> now = std::nullopt);

}  // namespace davo
