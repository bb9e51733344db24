/*
 * Follows the WHO growth tables from file to z-score: loading binary tables of L, M and S, finding
 * a row by day, month or fixed step, the built-in weight-for-age numbers, and the arithmetic on
 * one triple. Loaded tables are static state behind WhoLms, so a test that needs a known start
 * builds a WhoFixture or resets WhoLms itself. In the fixture's files a row's median is the
 * table's base plus the row number, so an expected M tells which row, or which point between two
 * rows, was read.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <cmath>

#include "calculators/who_growth_assessment.h"
#include "calculators/who_lms_lookup.h"
#include "calculators/who_lms_tables.h"
#include "calculators/who_weight_for_age.h"
#include "calculators/who_wfa_tables.h"
#include "support/who_fixture.h"
#include "utils/platform/asset_bundle.h"

using namespace davo;
using davo::test::WhoFixture;

namespace {

void expectLms(const Lms& got, double l, double m, double s) {
    EXPECT_DOUBLE_EQ(got.l, l);
    EXPECT_DOUBLE_EQ(got.m, m);
    EXPECT_DOUBLE_EQ(got.s, s);
}

// Gives the text of the range error, or "no error" when nothing is thrown, so a missing throw
// shows up as a plain text mismatch.
std::string rangeMessage(double months) {
    try {
        whoWfaLms(WhoSex::boy, months);
    } catch (const std::out_of_range& e) {
        return e.what();
    }
    return "no error";
}

}  // namespace

TEST(WhoLmsTables, LoadsOnceAndReadsNoFileAgain) {
    WhoFixture fx;
    EXPECT_THROW(WhoLms::of("hfa_boys_daily"), std::logic_error);
    try {
        WhoLms::hcfaGirls();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "DSÖ LMS tablosu yüklenmedi (hcfa_girls). Önce WhoLms.load() bekleyin.");
    }
    EXPECT_TRUE(WhoLms::load().loaded);
    EXPECT_TRUE(WhoLms::isLoaded());
    // 65 to 120 cm in steps of 0.1 makes 551 rows, and the flat span holds three numbers for each.
    EXPECT_EQ(WhoLms::wfhGirls().size(), 551u * 3);
    // With every file gone a second load still answers loaded: it reads nothing.
    for (const QString& name : WhoLms::names()) fx.remove(name);
    EXPECT_TRUE(WhoLms::load().loaded);
    // Rows are stored as L, M, S, so index 1 is the median of row 0. It is still readable because
    // the numbers live in memory.
    EXPECT_DOUBLE_EQ(WhoLms::wfhGirls()[1], WhoFixture::medianBase("wfh_girls"));
}

TEST(WhoLmsTables, MissingAndShortFilesAreNamedAndEarlierTablesKept) {
    WhoFixture fx;
    fx.remove("hcfa_boys");
    // Loading goes file by file and stops at the first bad one, so what can be read afterwards
    // depends on the table order.
    WhoLoadResult r = WhoLms::load();
    EXPECT_FALSE(r.loaded);
    EXPECT_EQ(r.message(), "DSÖ tabloları yüklenemedi (assets/who/hcfa_boys.bin): dosya bulunamadı");
    EXPECT_NO_THROW(WhoLms::hfaGirls5to19());  // read before the failure, kept
    EXPECT_THROW(WhoLms::hcfaBoys(), std::logic_error);
    EXPECT_THROW(WhoLms::wfhGirls(), std::logic_error);  // after it, not read yet

    fx.write("hcfa_boys", 1857, WhoLms::names().indexOf("hcfa_boys"));
    fx.write("acfa_girls", 1765);  // one row short
    r = WhoLms::load();
    // A row is three 8-byte doubles, 24 bytes: 1766 rows make 42384 bytes and 1765 make 42360.
    EXPECT_EQ(r.message(),
              "DSÖ tabloları yüklenemedi (assets/who/acfa_girls.bin): beklenen 42384 bayt, dosyada "
              "42360 bayt");
    EXPECT_NO_THROW(WhoLms::hcfaBoys());
    EXPECT_THROW(WhoLms::acfaGirls(), std::logic_error);  // nothing stored for the bad file
    EXPECT_FALSE(WhoLms::isLoaded());

    fx.write("acfa_girls", 1766, WhoLms::names().indexOf("acfa_girls"));
    // After a failure load tries the files again; only a complete load turns later calls into
    // no-ops.
    EXPECT_TRUE(WhoLms::load().loaded);
    EXPECT_TRUE(WhoLms::isLoaded());
}

TEST(WhoLmsTables, RejectsANumberThatIsNotFinite) {
    WhoFixture fx;
    QFile f(fx.fileOf("wfl_boys"));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.seek(8 * 4);  // row 2, M
    // The bit pattern of a quiet NaN. It overwrites 8 bytes in place, so the file keeps its length
    // and only the check of the values can refuse it. The message counts rows from 1.
    const quint64 nan = 0x7FF8000000000000ull;
    f.write(reinterpret_cast<const char*>(&nan), 8);
    f.close();
    EXPECT_EQ(WhoLms::load().reason, "2. satırda sayı olmayan değer");
}

TEST(WhoLmsLookup, DailySeamAndClamps) {
    WhoFixture fx;
    ASSERT_TRUE(WhoLms::load().loaded);
    const auto table = WhoLms::hfaBoysDaily();
    const double base = WhoFixture::medianBase("hfa_boys_daily");
    // Between days 730 and 731 the nearest row is taken instead of a blend: 730.2 gives row 730
    // and 730.5 gives row 731. WHO measures length lying down before two years and height standing
    // after, so a mix of both rows would mean nothing. Elsewhere the lookup interpolates, and days
    // outside the table take its first or last row.
    const struct {
        double days;
        double row;
    } cases[] = {{730.2, 730}, {730.5, 731}, {730.9, 731},    {731.5, 731.5},
                 {5000, 1856}, {-3, 0},      {100.25, 100.25}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(whoDailyLmsLookup(table, c.days).m, base + c.row) << c.days;
}

TEST(WhoLmsLookup, MonthlyClampsAndInterpolates) {
    WhoFixture fx;
    ASSERT_TRUE(WhoLms::load().loaded);
    const auto table = WhoLms::bmiGirls5to19();
    const double base = WhoFixture::medianBase("bmi_girls_5to19");
    // Row 0 is month 61, so month 228 is row 167 and 100.25 lands at row 39.25. Months outside
    // take the end rows.
    const struct {
        double months;
        double row;
    } cases[] = {{40, 0}, {61, 0}, {228, 167}, {300, 167}, {100.25, 39.25}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(whoMonthlyLmsLookup(table, 228, c.months).m, base + c.row) << c.months;
}

TEST(WhoLmsLookup, StepTableAndItsRange) {
    WhoFixture fx;
    ASSERT_TRUE(WhoLms::load().loaded);
    const auto table = WhoLms::wflBoys();
    const double base = WhoFixture::medianBase("wfl_boys");
    // The row is (x - 45) / 0.1: 45.05 falls halfway between rows 0 and 1, while 120 is past the
    // end and stays on row 650, which is 110 cm.
    EXPECT_DOUBLE_EQ(lmsAtStep(table, 45, 0.1, 44.0).m, base);
    EXPECT_DOUBLE_EQ(lmsAtStep(table, 45, 0.1, 120).m, base + 650);
    EXPECT_NEAR(lmsAtStep(table, 45, 0.1, 45.05).m, base + 0.5, 1e-9);
    const auto [low, high] = rangeOf(table, 45);
    EXPECT_DOUBLE_EQ(low, 45);
    EXPECT_NEAR(high, 110, 1e-9);
    EXPECT_NEAR(rangeOf(WhoLms::wfhGirls(), 65).second, 120, 1e-9);
}

TEST(WhoWeightForAge, BuiltInRangeAndSwitchPoints) {
    expectLms(whoWfaLms(WhoSex::boy, 60), -0.1506, 18.3366, 0.13517);
    EXPECT_EQ(rangeMessage(60.01), "Yaş 0-60 ay arasında olmalıdır: 60.01");
    EXPECT_EQ(rangeMessage(-0.5), "Yaş 0-60 ay arasında olmalıdır: -0.5");
    EXPECT_EQ(rangeMessage(61), "Yaş 0-60 ay arasında olmalıdır: 61.0");
    // Halfway between months 59 and 60.
    const Lms m59 = whoWfaLms(WhoSex::girl, 59);
    const Lms m60 = whoWfaLms(WhoSex::girl, 60);
    // Months between two rows are interpolated linearly.
    EXPECT_NEAR(whoWfaLms(WhoSex::girl, 59.5).m, (m59.m + m60.m) / 2, 1e-12);

    // Days become months by dividing by 30.4375, so 1856.6875 days are exactly 61 months. Between
    // 60 and 61 months the row of month 60 is held, not blended into the next table. Month 120 is
    // held the same way up to 121, where the result becomes empty.
    expectLms(*whoWeightLmsForAge(WhoSex::boy, 1850), -0.1506, 18.3366, 0.13517);       // 60.78 months
    expectLms(*whoWeightLmsForAge(WhoSex::boy, 1856.6875), -0.2026, 18.5057, 0.12988);  // 61 months
    expectLms(*whoWeightLmsForAge(WhoSex::girl, 3682), -0.5958, 31.8578, 0.17262);      // 120.97 months
    expectLms(*whoWeightLmsForAge(WhoSex::girl, 3652.5), -0.5958, 31.8578, 0.17262);    // 120 months
    EXPECT_FALSE(whoWeightLmsForAge(WhoSex::boy, 3682.9375));                           // 121 months
    EXPECT_THROW(whoWeightLmsForAge(WhoSex::boy, -1), std::out_of_range);
}

TEST(WhoLmsArithmetic, ZScoresValuesAndRestrictedRule) {
    const Lms linear{1, 10, 0.1};
    EXPECT_DOUBLE_EQ(lmsZScore(linear, 11), 1.0);
    EXPECT_DOUBLE_EQ(lmsValueAtZ(linear, -2), 8.0);
    // With L = 0 the power formula would divide by zero, so the logarithm is used: ln(e^0.15) /
    // 0.1 = 1.5.
    const Lms logForm{0, 10, 0.1};
    EXPECT_NEAR(lmsZScore(logForm, 10 * std::exp(0.15)), 1.5, 1e-12);
    EXPECT_DOUBLE_EQ(lmsValueAtZ(logForm, 1.5), 10 * std::exp(0.15));

    const Lms skewed{-0.3521, 2.441, 0.09182};
    for (double z : {-3.0, -1.2, 0.0, 2.7, 3.0})
        EXPECT_NEAR(whoAdjustedZ(skewed, lmsValueAtZ(skewed, z)), lmsZScore(skewed, lmsValueAtZ(skewed, z)),
                    1e-12);
    // Past +3 the distance from +2 to +3 counts as one unit of z, so one more such distance above
    // sd3 gives exactly 4. The lower side mirrors this with the distance from -3 to -2.
    const double sd3 = lmsValueAtZ(skewed, 3);
    const double sd2 = lmsValueAtZ(skewed, 2);
    EXPECT_NEAR(whoAdjustedZ(skewed, sd3), 3.0, 1e-12);
    EXPECT_NEAR(whoAdjustedZ(skewed, sd3 + (sd3 - sd2)), 4.0, 1e-12);
    // Beyond +3 the skewed curve would give less than the restricted rule.
    EXPECT_GT(whoAdjustedZ(skewed, sd3 + (sd3 - sd2)), lmsZScore(skewed, sd3 + (sd3 - sd2)));
    const double m3 = lmsValueAtZ(skewed, -3);
    const double m2 = lmsValueAtZ(skewed, -2);
    EXPECT_NEAR(whoAdjustedZ(skewed, m3 - (m2 - m3)), -4.0, 1e-12);

    EXPECT_NEAR(normalCdf(0), 0.5, 1e-9);
    EXPECT_NEAR(normalCdf(1.96), 0.975002, 1e-6);
    EXPECT_NEAR(normalCdf(-3), 0.001350, 1e-6);
    EXPECT_NEAR(normalCdf(-1.3) + normalCdf(1.3), 1.0, 1e-12);
}

// The shipped files and the built-in constants against the telling rows of the WHO tables.
TEST(WhoShippedTables, SizesAndTellingRows) {
    // Load reads nothing once the tables are in, so the state is cleared first to make the numbers
    // below come from the shipped files.
    WhoLms::resetForTests();
    AssetBundle::setRoot({});
    for (const QString& name : WhoLms::names())
        EXPECT_EQ(QFile(AssetBundle::path("assets/who/" + name + ".bin")).size(),
                  WhoLms::expectedRows(name) * 24)
            << name.toStdString();
    ASSERT_TRUE(WhoLms::load().loaded);
    expectLms(whoDailyLmsLookup(WhoLms::bmiBoysDaily(), 0), -0.3053, 13.4069, 0.0956);
    expectLms(whoDailyLmsLookup(WhoLms::hfaGirlsDaily(), 0), 1, 49.1477, 0.0379);
    expectLms(whoMonthlyLmsLookup(WhoLms::hfaBoys5to19(), 228, 61), 1, 110.2647, 0.04164);
    expectLms(whoMonthlyLmsLookup(WhoLms::bmiGirls5to19(), 228, 228), -0.7496, 21.4269, 0.14441);
    // This table starts at day 91, so its 1766 rows end at day 1856.
    expectLms(lmsAtStep(WhoLms::acfaBoys(), 91, 1, 91), 0.3933, 13.4779, 0.07474);
    expectLms(lmsAtStep(WhoLms::wflBoys(), 45, 0.1, 110), -0.3521, 18.2689, 0.08755);
    expectLms(lmsAtStep(WhoLms::wfhGirls(), 65, 0.1, 120), -0.3833, 22.8173, 0.09828);
    WhoLms::resetForTests();

    const struct {
        const double* table;
        int row;
        double l, m, s;
    } rows[] = {
        {kWfaBoys0to60, 0, 0.3487, 3.3464, 0.14602},      {kWfaBoys0to60, 60, -0.1506, 18.3366, 0.13517},
        {kWfaGirls0to60, 0, 0.3809, 3.2322, 0.14171},     {kWfaGirls0to60, 60, -0.3518, 18.2193, 0.14821},
        {kWfaBoys61to120, 0, -0.2026, 18.5057, 0.12988},  {kWfaBoys61to120, 59, -0.6764, 31.1586, 0.16305},
        {kWfaGirls61to120, 0, -0.4681, 18.2579, 0.14295}, {kWfaGirls61to120, 59, -0.5958, 31.8578, 0.17262},
    };
    // The second table of each sex starts at month 61, so its row 59 is month 120. These constants
    // go through no arithmetic, hence the exact comparison.
    for (const auto& r : rows) {
        EXPECT_EQ(r.table[r.row * 3], r.l);
        EXPECT_EQ(r.table[r.row * 3 + 1], r.m);
        EXPECT_EQ(r.table[r.row * 3 + 2], r.s);
    }
}
