/*
 * Checks how a purchase condition becomes a net unit price, how several conditions are ranked, and
 * how typed text turns into a condition. Numeric conditions come from cond and go straight to the
 * calculation, while text goes through read, which ends in either a condition or a Turkish
 * message. The message texts are compared word for word, so rewording one in the code under test
 * breaks these tests. Validation is exercised both directly and through the exceptions of
 * netUnitCost and compareNetCosts.
 */
#include "pharmacy/net_cost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

using namespace davo;

namespace {

// The defaults are neutral: 1+0 goods, no discount and no term leave the net cost equal to the
// price, so a test names just the part it is about.
PurchaseCondition cond(double price, qint64 a = 1, qint64 b = 0, double discount = 0, qint64 term = 0) {
    return {price, a, b, discount, term};
}

// Gives the message of an invalid_argument, or a null string when f returns normally, which can't
// equal an expected non-empty message. Another exception type isn't caught here and makes
// GoogleTest fail the test.
QString thrown(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::invalid_argument& e) {
        return QString::fromStdString(e.what());
    }
    return {};
}

std::variant<QString, PurchaseCondition> read(const QString& price, const QString& mf = {},
                                              const QString& discount = {}, const QString& term = {}) {
    // The first field stays empty throughout these tests, and the fixed label "Koşul 2" is what
    // the expected messages must start with.
    return readPurchaseCondition({QString(), price, mf, discount, term}, QStringLiteral("Koşul 2"));
}

}  // namespace

TEST(NetCost, DiscountFreeGoodsAndTerm) {
    // 100 less 10% is 90; paying for 10 boxes and getting 12 makes it 90 × 10 / 12 = 75. Without a
    // rate the net stays at that value.
    const NetCostResult r = netUnitCost(cond(100, 10, 2, 10), std::nullopt);
    EXPECT_DOUBLE_EQ(r.discountedPrice, 90);
    EXPECT_DOUBLE_EQ(r.afterMf, 75);
    EXPECT_DOUBLE_EQ(r.net, 75);

    // 90 days count as 3 months, and the rate is simple, not compound: 3 × 3% gives a divisor of
    // 1.09. Compounding would give about 91.51 instead of 91.74.
    const NetCostResult termed = netUnitCost(cond(100, 1, 0, 0, 90), 3);
    EXPECT_DOUBLE_EQ(termed.net, 100 / 1.09);
    EXPECT_NEAR(termed.net, 91.74, 0.005);

    // No rate, a rate of 0, or no term: the term changes nothing.
    EXPECT_DOUBLE_EQ(netUnitCost(cond(100, 1, 0, 0, 90), std::nullopt).net, 100);
    EXPECT_DOUBLE_EQ(netUnitCost(cond(100, 1, 0, 0, 90), 0).net, 100);
    EXPECT_DOUBLE_EQ(netUnitCost(cond(100, 1, 0, 0, 0), 3).net, 100);
}

TEST(NetCost, ValidationInRuleOrder) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The first broken rule decides the message, in the order price, paid boxes, free boxes,
    // discount, term. cond(0, 0, -1) breaks three rules and still reports the price. The NaN rows
    // matter because comparisons with NaN are false, so a check like price <= 0 would let it
    // through.
    const std::pair<PurchaseCondition, const char*> cases[] = {
        {cond(0), "Birim fiyat 0'dan büyük olmalı."},
        {cond(nan), "Birim fiyat 0'dan büyük olmalı."},
        {cond(inf), "Birim fiyat 0'dan büyük olmalı."},
        {cond(0, 0, -1), "Birim fiyat 0'dan büyük olmalı."},
        {cond(10, 0, 5), "Mal fazlasında bedelli adet (a+b'nin a'sı) en az 1 olmalı."},
        {cond(10, 1, -1), "Mal fazlası adedi eksi olamaz."},
        {cond(10, 1, 0, 100), "İskonto 0 ile 100 arasında olmalı."},
        {cond(10, 1, 0, -0.1), "İskonto 0 ile 100 arasında olmalı."},
        {cond(10, 1, 0, nan), "İskonto 0 ile 100 arasında olmalı."},
        {cond(10, 1, 0, 0, -1), "Vade eksi olamaz."},
    };
    for (const auto& [c, message] : cases) {
        EXPECT_EQ(validatePurchaseCondition(c), QString::fromUtf8(message)) << message;
        // The init-capture is needed because C++17 lambdas can't capture a structured binding by
        // name.
        EXPECT_EQ(thrown([&c = c] { netUnitCost(c, std::nullopt); }), QString::fromUtf8(message));
    }
    EXPECT_EQ(validatePurchaseCondition(cond(10, 1, 0, 99.9)), std::nullopt);
    // A discount just under the limit still leaves a price: 10 × 0.001 = 0.01. The tolerance
    // absorbs the rounding of 99.9%.
    EXPECT_NEAR(netUnitCost(cond(10, 1, 0, 99.9), std::nullopt).net, 0.01, 1e-12);
}

TEST(NetCost, FreeGoodsEntries) {
    using Mf = std::optional<std::pair<qint64, qint64>>;
    // A blank entry means 1+0, no free goods, while nullopt means the text can't be read. Callers
    // need the two apart, since one is a valid condition and the other an error.
    const std::pair<const char*, Mf> cases[] = {
        {"10+3", Mf({10, 3})},
        {" 10 + 3 ", Mf({10, 3})},
        {"", Mf({1, 0})},
        {"   ", Mf({1, 0})},
        {"0+5", Mf({0, 5})},  // parses; the validation refuses it
        {"10", std::nullopt},
        {"10+", std::nullopt},
        {"10-3", std::nullopt},
        {"10+3+1", std::nullopt},
        {"a+b", std::nullopt},
        {"١٠+٣", std::nullopt},                    // digits other than ASCII
        {"99999999999999999999+1", std::nullopt},  // beyond 64 bits
    };
    for (const auto& [text, mf] : cases) EXPECT_EQ(parseMf(QString::fromUtf8(text)), mf) << text;
    EXPECT_EQ(validatePurchaseCondition(cond(10, 0, 5)),
              QString::fromUtf8("Mal fazlasında bedelli adet (a+b'nin a'sı) en az 1 olmalı."));
}

TEST(NetCost, ComparisonPicksTheFirstCheapest) {
    // On equal net costs the earlier condition wins, so the choice doesn't depend on chance.
    const NetCostComparison same =
        compareNetCosts({cond(100, 10, 2, 10), cond(100, 10, 2, 10)}, std::nullopt);
    EXPECT_EQ(same.bestIndex, 0);
    EXPECT_EQ(same.differenceRatio(1), 0);

    // The ratio is measured against the cheapest cost: (100 - 80) / 80 = 0.25 and (120 - 80) / 80
    // = 0.5. The second 80 has ratio 0 without being the best index.
    const NetCostComparison c = compareNetCosts({cond(100), cond(80), cond(80), cond(120)}, std::nullopt);
    EXPECT_EQ(c.bestIndex, 1);
    EXPECT_DOUBLE_EQ(c.differenceRatio(0), 0.25);
    EXPECT_EQ(c.differenceRatio(1), 0);
    EXPECT_EQ(c.differenceRatio(2), 0);
    EXPECT_DOUBLE_EQ(c.differenceRatio(3), 0.5);

    EXPECT_EQ(compareNetCosts({cond(5)}, 2).bestIndex, 0);
    EXPECT_EQ(thrown([] { compareNetCosts({}, std::nullopt); }),
              QString::fromUtf8("En az bir koşul gerekli."));
    // One invalid condition fails the whole comparison, even beside a valid one.
    EXPECT_EQ(thrown([] {
                  compareNetCosts({cond(5), cond(5, 1, 0, 0, -2)}, std::nullopt);
              }),
              QString::fromUtf8("Vade eksi olamaz."));
}

TEST(NetCostFields, PriceNotations) {
    // With both signs present the dot groups thousands and the comma is the decimal sign. A lone
    // dot is a decimal point, so "1.234" is 1.234 and not 1234. Spaces are dropped, inside the
    // number too.
    const std::pair<const char*, double> cases[] = {
        {"1.234,50", 1234.5}, {"412.50", 412.5}, {"1.234", 1.234}, {" 412,5 ", 412.5}, {"1 234,50", 1234.5},
    };
    for (const auto& [text, price] : cases) {
        const auto r = read(QString::fromUtf8(text));
        ASSERT_TRUE(std::holds_alternative<PurchaseCondition>(r)) << text;
        EXPECT_DOUBLE_EQ(std::get<PurchaseCondition>(r).unitPrice, price) << text;
    }
}

TEST(NetCostFields, MessagesCarryTheConditionsLabel) {
    // Two kinds of message share the label. Text that can't be read gets a hint with an example,
    // while a readable value that breaks a rule gets the validation's own sentence after the
    // label.
    const std::pair<std::variant<QString, PurchaseCondition>, const char*> cases[] = {
        {read(""), "Koşul 2: birim fiyatı girin (örn. 412,50)."},
        {read("abc"), "Koşul 2: birim fiyatı girin (örn. 412,50)."},
        {read("10", "10-3"), "Koşul 2: mal fazlasını a+b biçiminde girin (örn. 10+3) ya da boş bırakın."},
        {read("10", "", "yedi"), "Koşul 2: iskontoyu yüzde olarak girin (örn. 7,5) ya da boş bırakın."},
        {read("10", "", "", "9,5"),
         "Koşul 2: vadeyi gün olarak, tam sayı girin (örn. 90) ya da boş bırakın."},
        {read("10", "", "100"), "Koşul 2: İskonto 0 ile 100 arasında olmalı."},
        {read("0"), "Koşul 2: Birim fiyat 0'dan büyük olmalı."},
        {read("10", "0+5"), "Koşul 2: Mal fazlasında bedelli adet (a+b'nin a'sı) en az 1 olmalı."},
    };
    for (const auto& [result, message] : cases) {
        ASSERT_TRUE(std::holds_alternative<QString>(result)) << message;
        EXPECT_EQ(std::get<QString>(result), QString::fromUtf8(message));
    }
    const auto ok = read("100", " 10+2 ", "7,5", " 90 ");
    ASSERT_TRUE(std::holds_alternative<PurchaseCondition>(ok));
    const PurchaseCondition c = std::get<PurchaseCondition>(ok);
    EXPECT_EQ(c.mfPaid, 10);
    EXPECT_EQ(c.mfFree, 2);
    EXPECT_DOUBLE_EQ(c.discountPct, 7.5);
    EXPECT_EQ(c.termDays, 90);
}

TEST(NetCostFields, MonthlyRate) {
    using Rate = std::optional<double>;
    // The variant holds either a message or an optional rate. Blank gives an empty optional and
    // "0" a real 0, so the two stay distinguishable.
    EXPECT_EQ(std::get<Rate>(readMonthlyRate("  ")), std::nullopt);
    EXPECT_EQ(std::get<Rate>(readMonthlyRate("0")), 0.0);
    EXPECT_EQ(std::get<Rate>(readMonthlyRate("3,5")), 3.5);
    // "1.234,5" is refused here although the price field accepts that notation.
    for (const char* bad : {"-1", "üç", "1.234,5"})
        EXPECT_EQ(
            std::get<QString>(readMonthlyRate(QString::fromUtf8(bad))),
            QString::fromUtf8("Aylık finansman maliyetini sayı olarak girin (örn. 3,5) ya da boş bırakın."))
            << bad;
}
