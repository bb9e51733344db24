/*
 * Tests the extra indicators (weight for length, arm circumference and head circumference) against
 * the shipped tables. Input goes in as text, as a form would pass it, and calculateExtraGrowth
 * gives back either a message or a result with z-score, classification and note. Small builders
 * fill the input and outcome() turns both kinds of answer into one text, so refusals and classes
 * can be compared alike. Interpolated values are checked against neighbouring rows read straight
 * from the tables.
 */
#include "calculators/who_growth_extra.h"

#include <gtest/gtest.h>

#include "calculators/who_lms_tables.h"
#include "utils/platform/asset_bundle.h"

using namespace davo;

namespace {

// The shipped tables, loaded afresh for each test.
class WhoGrowthExtra : public ::testing::Test {
protected:
    // A failed assertion here keeps the test body from running, so the tests can read table rows
    // without checking the load themselves.
    void SetUp() override {
        WhoLms::resetForTests();
        AssetBundle::setRoot({});
        ASSERT_TRUE(WhoLms::load().loaded);
    }
    void TearDown() override { WhoLms::resetForTests(); }
};

// Returns the refusal message or, on success, the classification. The caller sees only the text
// and not which of the two it was.
QString outcome(const ExtraGrowthInput& in) {
    const auto r = calculateExtraGrowth(in);
    if (const auto* message = std::get_if<QString>(&r)) return *message;
    return std::get<ExtraGrowthResult>(r).classification;
}

// Sex is left at its default. The comparisons with WhoSex::girl further down rely on that default
// being girl.
ExtraGrowthInput wfl(bool lying, const QString& length, const QString& weight) {
    ExtraGrowthInput in;
    in.indicator = ExtraGrowthIndicator::weightForLength;
    in.lying = lying;
    in.length = length;
    in.weight = weight;
    return in;
}

ExtraGrowthInput circumference(ExtraGrowthIndicator indicator, const QString& months, const QString& cm) {
    ExtraGrowthInput in;
    in.indicator = indicator;
    in.months = months;
    in.measurement = cm;
    return in;
}

}  // namespace

TEST_F(WhoGrowthExtra, WeightForLengthRangesAndWeights) {
    const QString lyingRange = "DSÖ boya göre ağırlık tablosu yatarak uzunluk için 45-110 cm arasını kapsar.";
    const QString standingRange = "DSÖ boya göre ağırlık tablosu ayakta boy için 65-120 cm arasını kapsar.";
    // The four range cases lie 0.1 cm outside one end of a table, so 110.1 fails lying and 64.9
    // fails standing although the other position covers them. Text that is not a number gets the
    // same message as an empty field.
    const struct {
        bool lying;
        QString length, weight, expected;
    } cases[] = {
        {true, "44.9", "3", lyingRange},
        {false, "120.1", "22", standingRange},
        {true, "110.1", "18", lyingRange},
        {false, "64.9", "7", standingRange},
        {true, "50", "0", "Girilen 0.0 kg olası değil; birimi (kg) kontrol edin."},
        {true, "100", "60.1", "Girilen 60.1 kg olası değil; birimi (kg) kontrol edin."},
        {true, "", "5", "Boy ve ağırlık girin."},
        {true, "abc", "5", "Boy ve ağırlık girin."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(outcome(wfl(c.lying, c.length, c.weight)), c.expected) << c.length.toStdString();

    // The ends of both tables compute; at the median the z-score is 0. Weight 60 is accepted.
    const struct {
        bool lying;
        double cm, median;
    } ends[] = {{true, 45, 2.4607}, {true, 110, 18.3324}, {false, 65, 7.2402}, {false, 120, 22.8173}};
    for (const auto& e : ends) {
        // QString::number keeps six significant digits, which is just enough for these medians. A
        // longer one would be rounded and its z-score would no longer be 0 within 1e-9.
        auto in = wfl(e.lying, QString::number(e.cm), QString::number(e.median));
        in.sex = WhoSex::girl;
        const auto r = calculateExtraGrowth(in);
        // Stops at a refusal, because std::get on the wrong alternative would throw and hide which
        // length failed.
        ASSERT_TRUE(std::holds_alternative<ExtraGrowthResult>(r)) << e.cm;
        EXPECT_NEAR(std::get<ExtraGrowthResult>(r).z, 0, 1e-9) << e.cm;
    }
    EXPECT_TRUE(std::holds_alternative<ExtraGrowthResult>(calculateExtraGrowth(wfl(true, "110", "60"))));
    // Comma as the decimal point; 45.05 cm lies halfway between the 45.0 and 45.1 rows.
    const double z = std::get<ExtraGrowthResult>(calculateExtraGrowth(wfl(true, "45,05", "2.5"))).z;
    // Reads the stored row itself: the table starts at 45 cm and has one row per 0.1 cm.
    const Lms a = lmsAtStep(WhoLms::wflGirls(), 45, 0.1, 45.0);
    const Lms b = lmsAtStep(WhoLms::wflGirls(), 45, 0.1, 45.1);
    EXPECT_NEAR(weightForLengthLms(true, WhoSex::girl, 45.05).m, (a.m + b.m) / 2, 1e-9);
    EXPECT_NEAR(z, whoWeightForLengthZ(true, WhoSex::girl, 45.05, 2.5), 1e-12);
}

TEST_F(WhoGrowthExtra, ArmCircumferenceAgeLimitsAndMuacCutOffs) {
    const auto arm = [](const QString& months, const QString& cm) {
        return outcome(circumference(ExtraGrowthIndicator::armCircumference, months, cm));
    };
    // 2.98 months are 90.70 days and 2.99 are 91.01. The first is refused although it would round
    // to 91, so the limit applies to the unrounded age.
    EXPECT_EQ(arm("2.98", "13"),
              "DSÖ kol çevresi referansı 3 aydan (91 gün) küçük bebekler için yayımlanmaz.");
    EXPECT_EQ(
        arm("2.99", "13"),
        "MUAC akut malnütrisyon eşikleri 6-59 ay için geçerlidir; bu yaşta yalnız Z-skoru değerlendirilir.");
    EXPECT_EQ(arm("1", "4.9"),
              "Girilen 4.9 cm olası değil; birimi (cm) kontrol edin.");  // the size comes first
    EXPECT_EQ(arm("61", "13"), "Bu gösterge DSÖ tarafından 0-60 ay (5 yaş) için yayımlanır.");
    EXPECT_EQ(arm("x", "13"), "Yaş (ay) ve ölçümü girin.");
    // A cut-off value belongs to the milder class: 11.49 is severe, 11.5 moderate, and 12.5
    // already normal.
    EXPECT_EQ(arm("12", "11.49"), "Ağır akut malnütrisyon (< 11,5 cm) — acil sevk");
    EXPECT_EQ(arm("12", "11.5"), "Orta akut malnütrisyon (11,5-12,5 cm)");
    EXPECT_EQ(arm("12", "12.5"), "Normal (≥ 12,5 cm)");
    // The cut-offs apply from exactly 6 months and stop before 60. At 4 and at 60 months the same
    // 11.4 cm gets only a z-score, although the reference itself still covers those ages.
    EXPECT_EQ(arm("6", "11.4"), "Ağır akut malnütrisyon (< 11,5 cm) — acil sevk");
    EXPECT_EQ(
        arm("4", "11.4"),
        "MUAC akut malnütrisyon eşikleri 6-59 ay için geçerlidir; bu yaşta yalnız Z-skoru değerlendirilir.");
    EXPECT_EQ(
        arm("60", "11.4"),
        "MUAC akut malnütrisyon eşikleri 6-59 ay için geçerlidir; bu yaşta yalnız Z-skoru değerlendirilir.");

    const auto r = std::get<ExtraGrowthResult>(calculateExtraGrowth(
        circumference(ExtraGrowthIndicator::armCircumference, "6,5", "14")));  // comma read as a point
    // 6.5 months become 197.84375 days and are looked up unrounded. The note shows two decimals
    // while the z field keeps full precision.
    EXPECT_NEAR(r.z, armCircumferenceZ(WhoSex::girl, 6.5 * 30.4375, 14), 1e-12);
    EXPECT_EQ(r.note, "Z-skoru: " + QString::number(r.z, 'f', 2) + " SD");
}

TEST_F(WhoGrowthExtra, HeadCircumferenceAndClasses) {
    const auto head = [](const QString& months, const QString& cm) {
        return outcome(circumference(ExtraGrowthIndicator::headCircumference, months, cm));
    };
    EXPECT_EQ(head("0", "19.9"), "Girilen 19.9 cm olası değil; birimi (cm) kontrol edin.");
    // Age 0 is accepted, but the slightest negative age is outside the range.
    EXPECT_EQ(head("-0.1", "40"), "Bu gösterge DSÖ tarafından 0-60 ay (5 yaş) için yayımlanır.");
    EXPECT_EQ(head("0", "33.8787"), "Referans aralığında (−2 ile +2 SD).");  // girls' median at birth
    // 60 months lies between days 1826 and 1827.
    const Lms a = lmsAtStep(WhoLms::hcfaBoys(), 0, 1, 1826);
    const Lms b = lmsAtStep(WhoLms::hcfaBoys(), 0, 1, 1827);
    // 60 × 30.4375 = 1826.25, so the median lies a quarter of the way from day 1826 to day 1827.
    // The last accepted age thus still needs the row after it.
    EXPECT_NEAR(headCircumferenceLms(WhoSex::boy, 1826.25).m, a.m + (b.m - a.m) * 0.25, 1e-12);

    // Both limits belong to the reference range. At −2.001 the class changes, so the z-score is
    // not rounded to two decimals first.
    EXPECT_EQ(headCircumferenceClass(-2), "Referans aralığında (−2 ile +2 SD).");
    EXPECT_EQ(headCircumferenceClass(2), "Referans aralığında (−2 ile +2 SD).");
    EXPECT_EQ(headCircumferenceClass(-2.001),
              "Referansın altında (< −2 SD) — hekim değerlendirmesi gerekir.");
    // An upper limit belongs to the class below it: 1 is still normal and 3 is still overweight,
    // while 1.01 and 3.01 move up one class.
    EXPECT_EQ(weightForLengthClass(1), "Normal (−2 ile +1 SD)");
    EXPECT_EQ(weightForLengthClass(1.01), "Kilo fazlası riski (+1 ile +2 SD)");
    EXPECT_EQ(weightForLengthClass(3), "Kilo fazlası (+2 ile +3 SD)");
    EXPECT_EQ(weightForLengthClass(3.01), "Obezite (> +3 SD)");
    EXPECT_EQ(weightForLengthClass(-2.5), "Orta derece zayıflık (−3 ile −2 SD)");
    EXPECT_EQ(weightForLengthClass(-3.5), "Ağır zayıflık (< −3 SD)");
}
