#include "finance/investment_analysis.h"

#include <gtest/gtest.h>

#include "utils/money_format.h"

using namespace davo;

namespace {

Investment item(const QString& id, InvestmentKind kind, std::optional<double> purchase,
                std::optional<double> current, std::optional<QDateTime> valuedAt = std::nullopt) {
    Investment i;
    i.id = id;
    i.title = id;
    i.kind = kind;
    i.purchaseAmount = purchase;
    i.currentAmount = current;
    i.valuedAt = valuedAt;
    return i;
}

QStringList ids(const QList<Investment>& list) {
    QStringList out;
    for (const Investment& i : list) out << i.id;
    return out;
}

}  // namespace

TEST(InvestmentAllocation, EqualValuesKeepTheOrderTheirKindsFirstOccur) {
    const QList<Investment> listed{item("a", InvestmentKind::tasinmaz, std::nullopt, 600000),
                                   item("b", InvestmentKind::tasinmaz, std::nullopt, 400000),
                                   item("c", InvestmentKind::mevduat, std::nullopt, 1000000),
                                   item("zero", InvestmentKind::altin, std::nullopt, 0),
                                   item("minus", InvestmentKind::diger, std::nullopt, -5)};
    const QList<AllocationSlice> slices = investmentAllocation(listed);
    ASSERT_EQ(slices.size(), 2);
    EXPECT_EQ(slices[0].kind, InvestmentKind::tasinmaz);
    EXPECT_EQ(slices[0].count, 2);
    EXPECT_EQ(slices[1].count, 1);
    EXPECT_DOUBLE_EQ(slices[0].share, 0.5);
    // The screen's list starts with the largest value, so there the deposit comes first.
    const QList<AllocationSlice> screen = investmentAllocation({listed[2], listed[0], listed[1]});
    EXPECT_EQ(screen[0].kind, InvestmentKind::mevduat);
    EXPECT_EQ(allocationRingLabel(0.5), "%50");
    EXPECT_TRUE(investmentAllocation({listed[3], listed[4]}).isEmpty());
}

TEST(InvestmentAllocation, RingLabelsFromSevenPercent) {
    EXPECT_FALSE(allocationRingLabel(0.069));
    EXPECT_EQ(allocationShareText(0.069), "%6.9");
    EXPECT_EQ(allocationRingLabel(0.07), "%7");
    EXPECT_EQ(allocationRingLabel(0.625), "%63");
    EXPECT_EQ(allocationShareText(0.625), "%62.5");
}

TEST(InvestmentReturns, BestGainFirstAndOnlyWithAPurchase) {
    const QList<Investment> items{item("loss", InvestmentKind::hisse, 3000, 2000),
                                  item("gain", InvestmentKind::fon, 1000, 1500),
                                  item("unbought", InvestmentKind::tasinmaz, std::nullopt, 90000),
                                  item("free", InvestmentKind::diger, 0, 50)};
    const QList<InvestmentReturn> returns = investmentReturns(items);
    ASSERT_EQ(returns.size(), 2);
    EXPECT_EQ(returns[0].investment.id, "gain");
    EXPECT_DOUBLE_EQ(returns[0].gain, 500);
    EXPECT_EQ(percentText(*returns[0].percent), "%50.0");
    EXPECT_EQ(formatMoneyDisplay(returns[1].gain), "-1.000,00 TL");
    EXPECT_EQ(percentText(*returns[1].percent), "%-33.3");
    const PortfolioReturn p = portfolioReturn(items);
    EXPECT_DOUBLE_EQ(p.totalPurchase, 4000);
    EXPECT_DOUBLE_EQ(p.totalCurrent, 3500);
    EXPECT_DOUBLE_EQ(p.gain, -500);
    EXPECT_EQ(percentText(*p.percent), "%-12.5");
    EXPECT_EQ(p.counted, 2);
    // Without a current amount the purchase stands for it.
    EXPECT_DOUBLE_EQ(investmentReturns({item("held", InvestmentKind::altin, 700, std::nullopt)})[0].gain, 0);
}

TEST(StaleValuations, MarketPricedAndOlderThanAWeek) {
    const QDateTime now(QDate(2025, 6, 10), QTime(12, 0, 0, 500));
    const QList<Investment> items{
        item("hisse", InvestmentKind::hisse, std::nullopt, 100, now.addDays(-8)),
        item("doviz", InvestmentKind::doviz, 50, std::nullopt),
        item("tasinmaz", InvestmentKind::tasinmaz, std::nullopt, 10, now.addYears(-2)),
        item("fon", InvestmentKind::fon, std::nullopt, 10, now.addMSecs(-7LL * 24 * 3600 * 1000)),
        item("altin-bos", InvestmentKind::altin, std::nullopt, std::nullopt),
        item("altin", InvestmentKind::altin, std::nullopt, 5, now.addMSecs(-7LL * 24 * 3600 * 1000 - 1)),
    };
    EXPECT_EQ(ids(staleValuations(items, now)), QStringList({"doviz", "hisse", "altin"}));
}
