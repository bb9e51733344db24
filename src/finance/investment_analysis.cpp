/*
 * Computes the portfolio's allocation by kind, the gains per investment and in total, and the list
 * of market valuations that need refreshing. The functions work only on the list they are given
 * and store nothing. portfolioReturn builds on investmentReturns, so the rule for which
 * investments count stands in one place.
 */
#include "finance/investment_analysis.h"

#include <algorithm>

#include "utils/money_format.h"

namespace davo {

QList<AllocationSlice> investmentAllocation(const QList<Investment>& investments) {
    QList<AllocationSlice> slices;  // in order of first occurrence
    double total = 0;
    for (const Investment& i : investments) {
        const double v = i.value();
        // Written as a negation so that NaN is dropped as well; it would otherwise spoil every
        // share through the total.
        if (!(v > 0)) continue;
        auto it = std::find_if(slices.begin(), slices.end(),
                               [&](const AllocationSlice& s) { return s.kind == i.kind; });
        if (it == slices.end()) {
            slices.append({i.kind, 0, 0, 0});
            // Appending may move the list's storage, so the iterator is taken again.
            it = slices.end() - 1;
        }
        it->value += v;
        it->count += 1;
        total += v;
    }
    if (!(total > 0)) return {};
    // Shares have to wait until the total is complete: 300 and 100 give 0.75 and 0.25.
    for (AllocationSlice& s : slices) s.share = s.value / total;
    std::stable_sort(slices.begin(), slices.end(),
                     [](const AllocationSlice& a, const AllocationSlice& b) { return a.value > b.value; });
    return slices;
}

std::optional<QString> allocationRingLabel(double share) {
    // 0.07 gives "%7"; a smaller share, or NaN, gets no label.
    if (!(share >= 0.07)) return std::nullopt;
    return QLatin1Char('%') + formatFixed(share * 100.0, 0);
}

QString allocationShareText(double share) {
    return percentText(share * 100.0);
}

QString percentText(double percent) {
    return QLatin1Char('%') + formatFixed(percent, 1);
}

QList<InvestmentReturn> investmentReturns(const QList<Investment>& investments) {
    QList<InvestmentReturn> out;
    for (const Investment& i : investments) {
        if (!i.purchaseAmount || !(*i.purchaseAmount > 0)) continue;
        InvestmentReturn r;
        r.investment = i;
        r.purchase = *i.purchaseAmount;
        r.current = i.currentAmount.value_or(r.purchase);
        r.gain = r.current - r.purchase;
        r.percent = r.gain / r.purchase * 100.0;
        out.append(r);
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const InvestmentReturn& a, const InvestmentReturn& b) { return a.gain > b.gain; });
    return out;
}

PortfolioReturn portfolioReturn(const QList<Investment>& investments) {
    PortfolioReturn p;
    for (const InvestmentReturn& r : investmentReturns(investments)) {
        p.totalPurchase += r.purchase;
        p.totalCurrent += r.current;
        ++p.counted;
    }
    // The percentage comes from the sums, not from averaging: 100 grown to 150 and 300 fallen to
    // 290 gain 40 on 400, so 10 percent.
    p.gain = p.totalCurrent - p.totalPurchase;
    if (p.totalPurchase > 0) p.percent = p.gain / p.totalPurchase * 100.0;
    return p;
}

QList<Investment> staleValuations(const QList<Investment>& investments, const QDateTime& now) {
    // Counts 168 hours back, not calendar days; a valuation exactly at the limit is not yet stale.
    const QDateTime limit = now.addMSecs(-qint64(7) * 24 * 60 * 60 * 1000);
    QList<Investment> out;
    for (const Investment& i : investments)
        if (isMarketPriced(i.kind) && i.value() > 0 && (!i.valuedAt || *i.valuedAt < limit)) out.append(i);
    // Stands in for a missing date in the comparison only, placing undated investments ahead of
    // any valued after 1900.
    const QDateTime never(QDate(1900, 1, 1), QTime(0, 0));
    std::stable_sort(out.begin(), out.end(), [&](const Investment& a, const Investment& b) {
        return a.valuedAt.value_or(never) < b.valuedAt.value_or(never);
    });
    return out;
}

}  // namespace davo
