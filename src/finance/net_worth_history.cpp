/*
 * Works out monthly net worth history and how long liquid assets would last, from lists the caller
 * passes in. upsertSnapshot keeps one snapshot per month in ascending order, the order
 * overallChange relies on when it takes the first and last entries. averageMonthlyExpense yields a
 * monthly figure of the kind computeLiquidityCushion takes, and the cushion divides the liquid
 * sums by it. Nothing is stored here, and the clock is read only when no time is given.
 */
#include "finance/net_worth_history.h"

#include <algorithm>

#include "utils/clock.h"
#include "utils/month_key.h"

namespace davo {

namespace {
QDateTime firstOfMonth(const QDate& date) {
    return QDateTime(QDate(date.year(), date.month(), 1), QTime(0, 0));
}
}  // namespace

QList<NetWorthSnapshot> upsertSnapshot(const QList<NetWorthSnapshot>& snapshots,
                                       const NetWorthSnapshot& snapshot) {
    const QString key = monthKey(snapshot.month);
    QList<NetWorthSnapshot> out;
    // Months are compared by key, so a snapshot taken on any day of the same month is replaced.
    for (const NetWorthSnapshot& s : snapshots)
        if (monthKey(s.month) != key) out.append(s);
    NetWorthSnapshot added = snapshot;
    // A snapshot taken on 17 March at 14:30 is kept as 1 March 00:00, which makes the sort below
    // compare whole months.
    added.month = firstOfMonth(snapshot.month.date());
    out.append(added);
    std::stable_sort(out.begin(), out.end(),
                     [](const NetWorthSnapshot& a, const NetWorthSnapshot& b) { return a.month < b.month; });
    return out;
}

std::optional<NetWorthChange> overallChange(const QList<NetWorthSnapshot>& snapshots) {
    if (snapshots.size() < 2) return std::nullopt;
    const double first = snapshots.first().net();
    const double last = snapshots.last().net();
    NetWorthChange c;
    c.change = last - first;
    // A percentage of a zero or negative start would mislead: going from -100 to 50 reports a
    // change of 150 and no percent.
    if (first > 0) c.percent = c.change / first * 100.0;
    c.firstMonth = snapshots.first().month;
    c.lastMonth = snapshots.last().month;
    return c;
}

Liquidity liquidityOf(InvestmentKind kind) {
    // There is no default case; the kinds that only break, and any value not listed, end up
    // illiquid.
    switch (kind) {
        case InvestmentKind::mevduat:
        case InvestmentKind::doviz:
        case InvestmentKind::altin:
            return Liquidity::immediate;
        case InvestmentKind::hisse:
        case InvestmentKind::fon:
            return Liquidity::shortTerm;
        case InvestmentKind::tasinmaz:
        case InvestmentKind::arac:
        case InvestmentKind::diger:
            break;
    }
    return Liquidity::illiquid;
}

std::optional<double> LiquidityCushion::months() const {
    if (!(monthlyExpense > 0)) return std::nullopt;
    // With 20000 immediate, 10000 short-term and 12000 a month this gives 2.5 months, which is
    // below kCushionMonths and so thin.
    return (immediate + shortTerm) / monthlyExpense;
}

bool LiquidityCushion::isThin() const {
    const std::optional<double> m = months();
    // An unknown number of months is not thin, nor is exactly 3.
    return m && *m < kCushionMonths;
}

LiquidityCushion computeLiquidityCushion(const QList<Investment>& investments, double monthlyExpense) {
    LiquidityCushion c;
    for (const Investment& i : investments) {
        if (!i.includeInNetWorth) continue;
        switch (liquidityOf(i.kind)) {
            case Liquidity::immediate:
                c.immediate += i.value();
                break;
            case Liquidity::shortTerm:
                c.shortTerm += i.value();
                break;
            case Liquidity::illiquid:
                break;
        }
    }
    c.monthlyExpense = std::max(0.0, monthlyExpense);
    return c;
}

double averageMonthlyExpense(const QList<Expense>& expenses, std::optional<QDateTime> now) {
    const QDate today = now.value_or(Clock::now()).date();
    // Going back from the first of the month keeps the day valid: any day in August gives 1 March,
    // so six calendar months are covered including the current one.
    const QDateTime start = firstOfMonth(QDate(today.year(), today.month(), 1).addMonths(-5));
    QHash<QString, double> perMonth;
    for (const Expense& e : expenses)
        if (e.includeInTotal && e.date >= start) perMonth[monthKey(e.date)] += e.amount;
    if (perMonth.isEmpty()) return 0;
    double total = 0;
    for (double v : std::as_const(perMonth)) total += v;
    // Divides by the months that have expenses, not by six: 3000 in March and 1000 in May average
    // 2000.
    return total / perMonth.size();
}

}  // namespace davo
