/*
 * Tests the growth calculation layer by layer: height correction, table lookup, z-score and
 * category, then the form that checks typed input and produces the texts, along with the calendar
 * age that both screens show. Tests that need tables create a WhoFixture and load from it, in that
 * order, because its simple medians let expected values be worked out by hand. Ages are passed to
 * the lookups in days, with a month counted as 30.4375 days. Errors surface as exceptions in the
 * lower layers and as message texts in the form.
 */
#include <gtest/gtest.h>

#include "calculators/age_calculator.h"
#include "calculators/who_bmi_for_age.h"
#include "calculators/who_growth_assessment.h"
#include "calculators/who_growth_form.h"
#include "calculators/who_lms_tables.h"
#include "support/who_fixture.h"

using namespace davo;
using davo::test::WhoFixture;

namespace {

// With the fixture's L = 1 and S = 0.1 a measurement of M × (1 + z / 10) lies at z.
double atZ(double median, double z) {
    // With L = 1 the z-score is (x / M − 1) / S. A median of 10 and z = −2.004 give 7.996, and
    // (0.7996 − 1) / 0.1 leads back to −2.004.
    return median * (1 + z / 10);
}

}  // namespace

TEST(WhoGrowth, MeasurementCorrectionAroundTwoYears) {
    WhoFixture fx;
    ASSERT_TRUE(WhoLms::load().loaded);
    // The border is 24 × 30.4375 = 730.5 days and belongs to the older side. Only a mode that does
    // not suit the age is corrected: standing below it adds 0.7 cm, lying from it on subtracts 0.7
    // cm.
    const struct {
        double days;
        MeasureMode mode;
        double correction;
    } cases[] = {{730.4, MeasureMode::standing, 0.7},
                 {730.4, MeasureMode::lying, 0},
                 {730.5, MeasureMode::lying, -0.7},
                 {730.5, MeasureMode::standing, 0}};
    for (const auto& c : cases) {
        const HeightAssessment h = computeHeightForAge(c.mode, WhoSex::girl, c.days, 85);
        EXPECT_DOUBLE_EQ(h.correctionCm, c.correction) << c.days;
        EXPECT_DOUBLE_EQ(h.usedCm, 85 + c.correction);
    }
    // The BMI uses the corrected height too.
    const GrowthAssessment g = computeGrowthAssessment(MeasureMode::standing, WhoSex::boy, 700, 80, 10);
    // A standing child of 700 days is below the border, so 80 becomes 80.7 cm. The BMI is then 10
    // / 0.807², about 15.36, and not the value for 80 cm.
    EXPECT_DOUBLE_EQ(g.height.usedCm, 80.7);
    EXPECT_DOUBLE_EQ(g.bmi, 10 / (0.807 * 0.807));
}

TEST(WhoGrowth, DailyStandardsUpTo1856DaysThenThe2007Reference) {
    WhoFixture fx;
    ASSERT_TRUE(WhoLms::load().loaded);
    // The fixture's daily medians are a base for the table plus the day, so the result shows which
    // table and which row were used.
    EXPECT_DOUBLE_EQ(whoHeightLmsForAge(WhoSex::boy, 1856).m,
                     WhoFixture::medianBase("hfa_boys_daily") + 1856);
    EXPECT_DOUBLE_EQ(whoBmiLms(WhoSex::girl, 1856).m, WhoFixture::medianBase("bmi_girls_daily") + 1856);
    // Day 1857 is month 61.0103, and the monthly table starts at 61. The median is therefore its
    // base plus 0.0103, interpolated between the first two rows.
    EXPECT_NEAR(whoHeightLmsForAge(WhoSex::boy, 1857).m,
                WhoFixture::medianBase("hfa_boys_5to19") + 1857 / 30.4375 - 61, 1e-9);
    // The BMI criteria must change on the same day as the tables; otherwise a z-score from one
    // reference would be rated by the other's limits.
    EXPECT_EQ(bmiAgeGroupOf(1856), BmiAgeGroup::under5);
    EXPECT_EQ(bmiAgeGroupOf(1857), BmiAgeGroup::from5to19);
    // 6969.75 days are 228.99 months. The limit counts completed months, so this is accepted,
    // while 229 full months below are refused.
    EXPECT_NO_THROW(whoHeightLmsForAge(WhoSex::girl, 228 * 30.4375 + 30));  // still 228 whole months
    // The message is compared as well as the type, which EXPECT_THROW cannot do. FAIL() is reached
    // only if nothing is thrown.
    try {
        whoBmiLms(WhoSex::girl, 229 * 30.4375);
        FAIL();
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "Yaş 0-228 ay arasında olmalıdır: 229.00 ay");
    }
    EXPECT_THROW(whoHeightLmsForAge(WhoSex::girl, -1), std::out_of_range);
}

TEST(WhoGrowth, RoundedZRatesWhileUnroundedZFlagsAndGivesThePercentile) {
    const Lms lms{1, 10, 0.1};
    // −2.004 is stored as −2.00 and so rated normal, because −2 itself still belongs to that
    // class. Unrounded it would count as underweight.
    const IndicatorResult weight = growthIndicator(true, lms, 5, -6, atZ(10, -2.004));
    EXPECT_DOUBLE_EQ(weight.z, -2.0);
    EXPECT_EQ(wfaCategoryOf(weight.z), WfaCategory::normal);
    // The percentile comes from −2.004, not from the stored −2.00. The next check makes sure that
    // the two can be told apart.
    EXPECT_NEAR(weight.percentile, normalCdf(-2.004) * 100, 1e-9);
    EXPECT_NE(weight.percentile, normalCdf(-2.0) * 100);

    // −6.01 passes the −6 limit and is flagged, yet it keeps its value and still gets a category.
    const IndicatorResult tiny = growthIndicator(false, lms, 6, -6, atZ(10, -6.01));
    EXPECT_TRUE(tiny.implausible);
    EXPECT_DOUBLE_EQ(tiny.z, -6.01);
    EXPECT_EQ(heightCategoryOf(tiny.z), HeightCategory::severeStunting);

    // 5.004 by the restricted rule: stored as 5.00 but beyond the +5 limit.
    const double sd3 = lmsValueAtZ(lms, 3);
    // With L = 1 the values at +2 and +3 SD are 12 and 13. The weight is 13 + 2.004 × 1 = 15.004,
    // which lies at 3 + 2.004 = 5.004.
    const double heavy = sd3 + 2.004 * (sd3 - lmsValueAtZ(lms, 2));
    const IndicatorResult high = growthIndicator(true, lms, 5, -6, heavy);
    EXPECT_DOUBLE_EQ(high.z, 5.0);
    // The flag looks at 5.004. Tested on the stored 5.00, the value would not count as beyond +5.
    EXPECT_TRUE(high.implausible);
}

TEST(WhoGrowth, CategoriesByAgeGroup) {
    // The age groups differ only above +1: 1.5 is a possible risk under five but overweight from
    // five on, and 2.5 is overweight or obese. At 1.0 and on the thin side both agree.
    const struct {
        double z;
        BmiCategory under5, from5;
    } cases[] = {{1.5, BmiCategory::possibleRisk, BmiCategory::overweight},
                 {2.5, BmiCategory::overweight, BmiCategory::obese},
                 {3.5, BmiCategory::obese, BmiCategory::obese},
                 {1.0, BmiCategory::normal, BmiCategory::normal},
                 {-2.01, BmiCategory::thinness, BmiCategory::thinness},
                 {-3.01, BmiCategory::severeThinness, BmiCategory::severeThinness}};
    for (const auto& c : cases) {
        EXPECT_EQ(bmiCategoryOf(c.z, BmiAgeGroup::under5), c.under5) << c.z;
        EXPECT_EQ(bmiCategoryOf(c.z, BmiAgeGroup::from5to19), c.from5) << c.z;
    }
    // A limit belongs to the class nearer the median, so 3.0 is still tall and, below, −3.0 is
    // still underweight and not severe.
    EXPECT_EQ(heightCategoryOf(3.0), HeightCategory::tall);
    EXPECT_EQ(heightCategoryOf(3.01), HeightCategory::veryTall);
    EXPECT_EQ(wfaCategoryOf(1.01), WfaCategory::aboveOne);
    EXPECT_EQ(wfaCategoryOf(-3.0), WfaCategory::underweight);
}

TEST(WhoGrowth, ArgumentErrorsAndWeightBeyondTenYears) {
    WhoFixture fx;
    ASSERT_TRUE(WhoLms::load().loaded);
    try {
        // Height and weight are both invalid here, so the message shows which one is checked
        // first.
        computeGrowthAssessment(MeasureMode::lying, WhoSex::boy, 100, 0, 0);
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Boy 0'dan büyük olmalıdır.");  // height is checked first
    }
    EXPECT_THROW(computeWeightForAgeAssessment(WhoSex::boy, 100, -1), std::invalid_argument);
    EXPECT_THROW(computeWeightForAge(WhoSex::boy, 60.5, 10), std::out_of_range);
    // 3682.9375 days are 121 months. Past the weight table the assessment returns an empty result
    // instead of throwing, so height and BMI can still be given for older children.
    EXPECT_FALSE(computeWeightForAgeAssessment(WhoSex::boy, 3682.9375, 30));
    const GrowthAssessment g =
        computeGrowthAssessment(MeasureMode::standing, WhoSex::boy, 150 * 30.4375, 140, 35);
    EXPECT_FALSE(g.weight);
    EXPECT_EQ(g.ageGroup, BmiAgeGroup::from5to19);

    // No measuring mode is passed, so the height is used as given: 12 / 0.85² is about 16.61.
    const BmiResult bmi = computeBmiForAge(WhoSex::girl, 800, 85, 12);
    EXPECT_DOUBLE_EQ(bmi.bmi, 12 / (0.85 * 0.85));
    const Lms lms = whoBmiLms(WhoSex::girl, 800);
    // The SD line is a BMI value, taken from the same LMS row that rates the child.
    EXPECT_DOUBLE_EQ(bmi.minus2Sd, lmsValueAtZ(lms, -2));
}

TEST(ClinicalAgeTest, CalendarCases) {
    // A month is complete on the birth day's number or, if the month is too short, on its last
    // day. From 31 January that is 28 or 29 February, and 27 February is still 0 months. From 31
    // March the first month ends on 30 April, so 1 May adds one day. A birthday on 29 February
    // falls on 28 February in common years.
    const struct {
        QDate birth, measured;
        QString text;
        int totalMonths;
        qint64 totalDays;
    } cases[] = {
        {{2024, 1, 31}, {2024, 2, 29}, "0 Yıl, 1 Ay, 0 Gün", 1, 29},
        {{2023, 1, 31}, {2023, 2, 28}, "0 Yıl, 1 Ay, 0 Gün", 1, 28},
        {{2023, 1, 31}, {2023, 2, 27}, "0 Yıl, 0 Ay, 27 Gün", 0, 27},
        {{2023, 3, 31}, {2023, 4, 30}, "0 Yıl, 1 Ay, 0 Gün", 1, 30},
        {{2023, 3, 31}, {2023, 5, 1}, "0 Yıl, 1 Ay, 1 Gün", 1, 31},
        {{2020, 2, 29}, {2021, 2, 28}, "1 Yıl, 0 Ay, 0 Gün", 12, 365},
        {{2020, 2, 29}, {2021, 2, 27}, "0 Yıl, 11 Ay, 29 Gün", 11, 364},
        {{2020, 2, 29}, {2021, 3, 1}, "1 Yıl, 0 Ay, 1 Gün", 12, 366},
        {{2020, 2, 29}, {2024, 2, 29}, "4 Yıl, 0 Ay, 0 Gün", 48, 1461},
        {{2000, 5, 15}, {2025, 5, 14}, "24 Yıl, 11 Ay, 29 Gün", 299, 9130},
        {{2025, 1, 1}, {2025, 7, 20}, "0 Yıl, 6 Ay, 19 Gün", 6, 200},
        {{2025, 1, 1}, {2025, 1, 1}, "0 Yıl, 0 Ay, 0 Gün", 0, 0},
    };
    for (const auto& c : cases) {
        const ClinicalAge a = calculateClinicalAge(c.birth, c.measured);
        EXPECT_EQ(a.text(), c.text) << c.measured.toString().toStdString();
        EXPECT_EQ(a.totalMonths, c.totalMonths);
        // The total is the plain calendar difference and is not touched by the month-end rule: 31
        // January to 29 February is one month but 29 days.
        EXPECT_EQ(a.totalDays, c.totalDays);
    }
    // 190 = 27 × 7 + 1 is the last day count described in weeks. From 191 on the general note is
    // used.
    EXPECT_EQ(infantDaysNote(190), "Yenidoğan ve ilk 6 ay değerlendirmesi için: 27 hafta 1 gün.");
    EXPECT_EQ(infantDaysNote(0), "Yenidoğan ve ilk 6 ay değerlendirmesi için: 0 hafta 0 gün.");
    EXPECT_EQ(infantDaysNote(191), "Doğumdan ölçüm tarihine geçen takvim günü.");
    // 1900 is divisible by 100 but not by 400 and so is no leap year, while 2000 is one.
    EXPECT_EQ(daysInMonth(1900, 2), 28);
    EXPECT_EQ(daysInMonth(2000, 2), 29);
}

TEST(ClinicalAgeTest, DateErrors) {
    try {
        calculateClinicalAge({2025, 1, 2}, {2025, 1, 1});
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Ölçüm tarihi doğum tarihinden önce olamaz.");
    }
    // Today is passed in, so no clock has to be fixed. The first birth date is one day ahead of
    // it, and its measurement is later still, so only the birth date can be at fault.
    const QDate today(2026, 12, 14);
    EXPECT_EQ(ageScreenState(QDate(2026, 12, 15), QDate(2030, 1, 1), today).error,
              "Doğum tarihi gelecekte olamaz.");
    EXPECT_EQ(ageScreenState(QDate(2026, 1, 15), QDate(2026, 1, 14), today).error,
              "Ölçüm tarihi doğum tarihinden daha eski olamaz.");
    // Without a birth date there is neither an error nor an age. Callers have to treat this as a
    // third state.
    const AgeScreenState none = ageScreenState(std::nullopt, today, today);
    EXPECT_TRUE(none.error.isEmpty());
    EXPECT_FALSE(none.age);
    // The age screen accepts a measurement date in the future, whereas calculateWhoGrowth refuses
    // it.
    EXPECT_TRUE(ageScreenState(QDate(2026, 1, 15), QDate(2036, 12, 31), today).age);  // future measurement
}

TEST(WhoGrowthForm, ChecksInOrder) {
    WhoFixture fx;
    ASSERT_TRUE(WhoLms::load().loaded);
    // Turns both kinds of answer into one text: the message, or "ok" for any calculation, even one
    // that carries warnings.
    auto run = [](WhoGrowthInput in) {
        const auto out = calculateWhoGrowth(in);
        return std::holds_alternative<QString>(out) ? std::get<QString>(out) : QStringLiteral("ok");
    };
    WhoGrowthInput in;
    in.today = in.measurement = QDate(2026, 12, 14);
    in.heightText = "85";
    // The rows follow the order of the checks: age, at least one measurement, height, weight, and
    // last the age limit for weight alone. A blank height counts as not given, but "abc" is an
    // error even with a valid weight. The "ok" rows lie exactly on the limits of 30 and 250 cm,
    // 0.5 and 300 kg, and 120 months.
    const struct {
        QString months, height, weight, expected;
    } cases[] = {
        {"12.5", "85", "", "Yaş, 0 veya daha büyük bir tam sayı (ay) olmalıdır."},
        {"-1", "85", "", "Yaş, 0 veya daha büyük bir tam sayı (ay) olmalıdır."},
        {"229", "85", "", "Bu araç 0-19 yaş (0-228 ay) arası içindir."},
        {"24", " ", "", "Boy ve/veya ağırlık girin (en az biri gerekir)."},
        {"24", "abc", "12", "Boy, 0'dan büyük bir sayı olmalıdır (cm, örn. 85.5)."},
        {"24", "29.9", "12",
         "Boy 30-250 cm arasında olmalıdır. Girilen 29.9 cm olası değil; birimi (cm) kontrol edin."},
        {"24", "85", "0", "Ağırlık, 0'dan büyük bir sayı olmalıdır (kg, örn. 16.4)."},
        {"24", "85", "300.5",
         "Ağırlık 0.5-300 kg arasında olmalıdır. Girilen 300.5 kg olası değil; birimi (kg) kontrol edin."},
        {"24", "30", "0.5", "ok"},
        {"24", "250", "300", "ok"},
        {"121", "", "30",
         "Yaşa göre ağırlık, DSÖ referansında 10 yaşa (120 ay) kadar tanımlıdır. Bu yaşta ağırlık "
         "değerlendirmesi "
         "için boyu da girin (yaşa göre VKİ hesaplanır)."},
        {"120", "", "30", "ok"},
    };
    for (const auto& c : cases) {
        // All three texts are overwritten on each turn, so no case depends on the one before it.
        in.monthsText = c.months;
        in.heightText = c.height;
        in.weightText = c.weight;
        EXPECT_EQ(run(in), c.expected) << c.months.toStdString() << " " << c.height.toStdString();
    }

    // The last case leaves 120 in the months text. The missing birth date is still reported, so
    // this mode takes the age from the dates alone.
    in.ageMode = WhoAgeMode::birthDate;
    in.heightText = "85";
    EXPECT_EQ(run(in), "Doğum tarihini seçin.");
    in.birth = QDate(2026, 12, 15);
    EXPECT_EQ(run(in), "Doğum tarihi gelecekte olamaz.");
    // The birth date is valid again, so that the measurement, one day after today, is the only
    // fault.
    in.birth = QDate(2025, 1, 1);
    in.measurement = QDate(2026, 12, 15);
    EXPECT_EQ(run(in), "Ölçüm tarihi gelecekte olamaz.");
    in.measurement = QDate(2024, 12, 31);
    EXPECT_EQ(run(in), "Doğum tarihi ölçüm tarihinden sonra olamaz.");
    // 1 January 2000 to 1 March 2019 is 230 whole months, so the limit of 228 holds for dates as
    // it does for typed months.
    in.birth = QDate(2000, 1, 1);
    in.measurement = QDate(2019, 3, 1);
    EXPECT_EQ(run(in), "Bu araç 0-19 yaş (0-228 ay) arası içindir.");
    // Two years and one month end on 9 December 2026, and five days remain until the 14th.
    in.birth = QDate(2024, 11, 9);
    in.measurement = QDate(2026, 12, 14);
    const auto ok = calculateWhoGrowth(in);
    ASSERT_TRUE(std::holds_alternative<WhoGrowthCalculation>(ok));
    EXPECT_EQ(std::get<WhoGrowthCalculation>(ok).ageText, "2 yıl 1 ay 5 gün");
}

TEST(WhoGrowthForm, DefaultModeAndWarnings) {
    WhoFixture fx;
    ASSERT_TRUE(WhoLms::load().loaded);
    EXPECT_EQ(whoEffectiveMode(std::nullopt, 24 * 30.4375), MeasureMode::standing);
    EXPECT_EQ(whoEffectiveMode(std::nullopt, 23 * 30.4375), MeasureMode::lying);
    // Whole days cannot hit 730.5, so 730 is the last day with lying as the default and 731 the
    // first with standing.
    EXPECT_EQ(whoEffectiveMode(std::nullopt, 730.0), MeasureMode::lying);
    EXPECT_EQ(whoEffectiveMode(std::nullopt, 731.0), MeasureMode::standing);
    // An unknown age falls back to standing. A mode chosen by the user, as in the next check, wins
    // over the age.
    EXPECT_EQ(whoEffectiveMode(std::nullopt, std::nullopt), MeasureMode::standing);
    EXPECT_EQ(whoEffectiveMode(MeasureMode::lying, 1000.0), MeasureMode::lying);
    // The notice uses the same border as the correction, so it appears exactly when a height would
    // be changed.
    EXPECT_TRUE(whoCorrectionNotice(MeasureMode::standing, 730.5).isEmpty());
    EXPECT_EQ(
        whoCorrectionNotice(MeasureMode::lying, 730.5),
        "Ölçüm şekli yaşa uygun değil (24 ay ve üzeri, yatarak): boydan 0.7 cm çıkarılarak hesaplanacak.");

    WhoGrowthInput in;
    in.today = in.measurement = QDate(2026, 12, 14);
    in.monthsText = "36";
    // 30 cm against the fixture's medians of thousands of centimetres: far below −6.
    in.heightText = "30";
    const auto out = calculateWhoGrowth(in);
    ASSERT_TRUE(std::holds_alternative<WhoGrowthCalculation>(out));
    const auto& calc = std::get<WhoGrowthCalculation>(out);
    // The whole list is compared, so a second warning would fail the test too.
    EXPECT_EQ(
        calc.warnings,
        QStringList{
            "Bu sonuç biyolojik olarak olası görünmüyor (DSÖ: yaşa göre boy Z < -6 veya Z > +6). Yaş ve "
            "boy girişini kontrol edin."});

    in.weightText = "12";  // both: one warning for all implausible indicators, once
    // 12 / 0.3² = 133.3 triggers the BMI warning, which comes first. The implausible indicators
    // then share one joint warning instead of adding one each.
    const auto both = std::get<WhoGrowthCalculation>(calculateWhoGrowth(in));
    // Stops the test on a wrong count, since the checks below index into the list.
    ASSERT_EQ(both.warnings.size(), 2);
    EXPECT_EQ(both.warnings[0],
              "Hesaplanan VKİ (133.3 kg/m²) olağan dışı; boy ve kilo girişini kontrol edin.");
    EXPECT_TRUE(both.warnings[1].startsWith("Bir veya daha fazla sonuç"));
}

TEST(WhoGrowthForm, ResultTexts) {
    // Both ends are shown as bounds, so the text never claims a percentile of 0.0 or 100.0.
    EXPECT_EQ(whoPercentileText(0.05), "< 0.1");
    EXPECT_EQ(whoPercentileText(99.95), "> 99.9");
    EXPECT_EQ(whoPercentileText(50.0), "50.0");
    // Positive scores get an explicit plus sign and zero gets none.
    EXPECT_EQ(whoZText(1.25), "+1.25 SD");
    EXPECT_EQ(whoZText(-0.4), "-0.40 SD");
    EXPECT_EQ(whoZText(0), "0.00 SD");
    // Only zeros at the end are dropped, and the point goes with them when nothing follows it. The
    // zero inside 10.05 stays.
    EXPECT_EQ(whoWeightText(16.40), "16.4 kg");
    EXPECT_EQ(whoWeightText(16.00), "16 kg");
    EXPECT_EQ(whoWeightText(10.05), "10.05 kg");
    EXPECT_EQ(whoWeightText(10.50), "10.5 kg");
    HeightAssessment h;
    h.enteredCm = 80;
    h.correctionCm = 0.7;
    h.usedCm = 80.7;
    EXPECT_EQ(whoHeightCorrectionNote(h), "Ölçüm düzeltmesi: 80.0 cm + 0.7 cm → 80.7 cm kullanıldı.");
    h.correctionCm = -0.7;
    h.usedCm = 79.3;
    // The note uses the true minus sign (−), while whoZText writes a plain hyphen. The comparison
    // is exact, so the two must not be swapped.
    EXPECT_EQ(whoHeightCorrectionNote(h), "Ölçüm düzeltmesi: 80.0 cm − 0.7 cm → 79.3 cm kullanıldı.");
}
