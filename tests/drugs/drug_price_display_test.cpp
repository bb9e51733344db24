/*
 * Checks the texts and marks a price card shows, computed from hand-made records without a store
 * or a file. Tiers, margins and unit prices depend on the record alone; the age warning also
 * depends on today, so that test fixes the clock. The marks on equivalent rows follow the unit
 * price difference when the comparison is per unit, and the box price difference otherwise.
 */
#include "drugs/drug_price_display.h"

#include <gtest/gtest.h>

#include "utils/clock.h"

using namespace davo;

// Both edges of the middle tier belong to it: 440.66 and 882.66 give 2, and one hundredth outside
// them gives 1 or 3.
TEST(DrugPriceDisplay, TiersAtTheirEdges) {
    EXPECT_EQ(priceTier(440.65), 1);
    EXPECT_EQ(priceTier(440.66), 2);
    EXPECT_EQ(priceTier(882.66), 2);
    EXPECT_EQ(priceTier(882.67), 3);
    EXPECT_EQ(priceTierLabel(2), "2. dilim");
}

TEST(DrugPriceDisplay, MarginsAndUnitPrice) {
    DrugPrice p;
    p.firm = 100;
    p.depot = 109;
    p.pharmacist = 125;
    // A margin is taken over the buying price: (125 - 109) / 109 = 14.68 percent, shown as %14.7,
    // and (109 - 100) / 100 gives %9.0.
    EXPECT_EQ(marginPercentText(*p.pharmacyMarginPercent()), "%14.7");
    EXPECT_EQ(marginPercentText(*p.depotMarginPercent()), "%9.0");

    p.form = "TABLET";
    p.retail = 25;
    p.unitCount = 20;
    p.unitStrength = 100;  // 25 / 2000 = 0.0125
    p.substanceUnit = "MG";
    EXPECT_EQ(unitPriceLine(p), QString("Birim başına: 0.0125 TL / mg"));
    p.substanceUnit.clear();
    EXPECT_EQ(unitPriceLine(p), QString("Birim başına: 0.0125 TL / birim"));
    p.form = "ŞURUP";
    EXPECT_FALSE(unitPriceLine(p));
}

TEST(DrugPriceDisplay, ListWarnings) {
    ScopedClock clock(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
    auto meta = [](int daysOld, bool computed) {
        DrugPriceMeta m;
        m.builtAt = QDateTime(QDate(2026, 12, 14).addDays(-daysOld), QTime(9, 0));
        m.computed = computed;
        return std::optional<DrugPriceMeta>(m);
    };
    EXPECT_EQ(priceListWarning(meta(30, false))->text,
              "Fiyat listeniz 30 günlük. Liste her cuma yayımlanıyor.");
    EXPECT_FALSE(priceListWarning(meta(30, false))->computed);
    // A list exactly 21 days old still gives no warning.
    EXPECT_FALSE(priceListWarning(meta(21, false)));
    const auto computed = priceListWarning(meta(30, true));
    ASSERT_TRUE(computed);
    EXPECT_TRUE(computed->computed);
    EXPECT_TRUE(computed->text.startsWith("Bu fiyat kararnameye göre HESAPLANDI"));
    EXPECT_FALSE(priceListWarning(std::nullopt));
}

TEST(DrugPriceDisplay, EquivalentRowMarks) {
    auto row = [](double diff, std::optional<double> unitDiff) {
        EquivalentPriceRow r;
        r.diffToCheapest = diff;
        r.unitDiffPercent = unitDiff;
        return r;
    };
    struct Case {
        EquivalentPriceRow row;
        bool perUnit;
        bool dearer;
        bool savings;
        std::optional<QString> diff;
    };
    // Per unit, 0.3 percent would round to 0, so it gives no text and no dearer mark, while 0.6
    // rounds to 1 and gives both. Without a unit difference the box price decides, and 0.01 is
    // already dearer.
    const QList<Case> cases{
        {row(3, 12.4), true, true, false, QString("+%12 birim")},
        {row(0, 0), true, false, true, std::nullopt},
        {row(2, 0.3), true, false, false, std::nullopt},  // cheaper per unit, dearer box
        {row(0, 0.6), true, true, false, QString("+%1 birim")},
        {row(0, -5), true, false, true, QString("%-5 birim")},
        {row(0, std::nullopt), false, false, true, std::nullopt},
        {row(-1, std::nullopt), false, false, true, std::nullopt},
        {row(0.01, std::nullopt), false, true, false, std::nullopt},
    };
    for (int i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(isDearer(c.row, c.perUnit), c.dearer);
        EXPECT_EQ(showsSavings(c.row, c.perUnit), c.savings);
        EXPECT_EQ(unitDiffText(c.row), c.diff);
    }
    EXPECT_TRUE(comparedPerUnit({row(0, std::nullopt), row(0, 0)}));
    EXPECT_FALSE(comparedPerUnit({row(0, std::nullopt)}));
}
