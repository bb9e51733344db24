/*
 * Checks the alcohol strength calculators: mixture density, volume to mass conversion,
 * alcoholmeter correction to 20 °C, dilution with water and mixing of two strengths. The first
 * three rest on the density coefficients, so their tests skip when that table is not complete;
 * dilution and mixing are plain proportions and run without it. The numeric functions report bad
 * input by throwing std::invalid_argument, while the functions that take field text return either
 * a message or a result.
 */
#include "calculators/alcohol_dilution.h"

#include <gtest/gtest.h>

#include <QString>
#include <cmath>
#include <functional>
#include <variant>

#include "calculators/oiml_r22_table.h"

using namespace davo;

namespace {

// This has to be a macro: GTEST_SKIP returns from the function it is expanded in, so inside a
// helper function it would leave only the helper and the test would carry on without coefficients.
#define SKIP_WITHOUT_TABLE() \
    if (!alcoholmeterTableComplete()) GTEST_SKIP() << alcoholmeterUnavailableMessage().toStdString()

// Brings a computed value to the four decimals of the expected literals, so 72.91666… can be
// compared with 72.9167 by EXPECT_DOUBLE_EQ, which tolerates only a few units in the last place.
double round4(double v) {
    return std::round(v * 1e4) / 1e4;
}

// Turns the outcome of a call into text that can be compared. The marker at the end keeps a call
// that did not throw from matching an expected message, and an exception of another type passes
// through and fails the test. The messages are Turkish, hence the UTF-8 decoding.
QString thrown(const std::function<void()>& call) {
    try {
        call();
    } catch (const std::invalid_argument& e) {
        return QString::fromUtf8(e.what());
    }
    return QStringLiteral("<nothing thrown>");
}

}  // namespace

// Exact equality is intended: the same decimal digits always give the same double, so one mistyped
// digit in these entries shows up here even when it would hardly move a density.
TEST(AlcoholDensity, CoefficientsAreTheStandardsDigits) {
    SKIP_WITHOUT_TABLE();
    EXPECT_EQ(oiml_r22::kA[0], 998.20123);
    EXPECT_EQ(oiml_r22::kA[1], -192.9769495);
    EXPECT_EQ(oiml_r22::kA[2], 389.1238958);
    EXPECT_EQ(oiml_r22::kA[11], -39032.85426);
    EXPECT_EQ(oiml_r22::kB[0], -0.20618513);
    EXPECT_EQ(oiml_r22::kB[1], -0.0052682542);
    EXPECT_EQ(oiml_r22::kB[5], -9.9739231e-11);
    EXPECT_EQ(oiml_r22::kC1[0], 0.1693443461530087);
    EXPECT_EQ(oiml_r22::kC1[10], 1285.617841998974);
    EXPECT_EQ(oiml_r22::kC2[0], -0.0119301300505701);
    EXPECT_EQ(oiml_r22::kC5[0], -2.788074354782409e-8);
    EXPECT_EQ(oiml_r22::kC5[1], 1.345612883493354e-8);
}

// The first argument is the mass fraction of ethanol, from 0 for water to 1 for pure ethanol, and
// the second the temperature in °C. Densities are in kg/m³.
TEST(AlcoholDensity, CheckValuesToFourDecimals) {
    SKIP_WITHOUT_TABLE();
    struct Case {
        double p, t, rho;
    };
    for (const Case& c : {Case{0, 20, 998.2012}, Case{0, 0, 999.8369}, Case{0, 25, 997.0429},
                          Case{0, 40, 992.2135}, Case{1, 20, 789.2391}, Case{1, 25, 784.9541},
                          Case{1, 40, 771.9323}, Case{1, -20, 823.1202}, Case{0.5, 20, 913.7706}}) {
        EXPECT_DOUBLE_EQ(round4(ethanolWaterDensity(c.p, c.t)), c.rho) << c.p << " at " << c.t;
    }
    // At zero ethanol and 20 °C the result is the leading coefficient kA[0] itself, so the full
    // 998.20123 is expected without rounding.
    EXPECT_DOUBLE_EQ(ethanolWaterDensity(0, 20), 998.20123);
}

TEST(AlcoholDensity, RangesAndTheirMessages) {
    SKIP_WITHOUT_TABLE();
    // The minus sign in the message is U+2212, not an ASCII hyphen; typing a hyphen here would
    // make the comparison fail.
    const QString temperature = QStringLiteral("Sıcaklık \u221220 ile +40 °C arasında olmalıdır.");
    EXPECT_EQ(thrown([] { ethanolWaterDensity(1, 40.1); }), temperature);
    EXPECT_EQ(thrown([] { ethanolWaterDensity(1, -20.1); }), temperature);
    EXPECT_EQ(thrown([] { ethanolWaterDensity(1.01, 20); }), "Kütlece alkol oranı 0-1 arasında olmalıdır.");
    // NaN compares false with everything, so a test written as "below 0 or above 1" would let it
    // through; it must be refused like any other fraction out of range.
    EXPECT_EQ(thrown([] { ethanolWaterDensity(NAN, 20); }), "Kütlece alkol oranı 0-1 arasında olmalıdır.");
    EXPECT_EQ(thrown([] { volumePercentToMassFraction(100.5); }), "Alkol derecesi 0-100 arasında olmalıdır.");
    // Both temperature limits belong to the range.
    EXPECT_NO_THROW(ethanolWaterDensity(0.3, -20));
    EXPECT_NO_THROW(ethanolWaterDensity(0.3, 40));
}

// The mass fraction has to satisfy p = q/100 × 789.2391 / density(p). For 40 % by volume the
// mixture weighs about 948.05 kg/m³, which gives 315.696 / 948.05 = 0.332996. Since p stands on
// both sides it is found by halving the interval 0 to 1. For 0 % the last interval is 2⁻⁶⁰ wide
// and its middle, 2⁻⁶¹, is returned.
TEST(AlcoholDensity, VolumeAndMassFraction) {
    SKIP_WITHOUT_TABLE();
    EXPECT_NEAR(volumePercentToMassFraction(40), 0.332996, 5e-7);
    EXPECT_NEAR(volumePercentToMassFraction(70), 0.623861, 5e-7);
    EXPECT_NEAR(volumePercentToMassFraction(96), 0.938384, 5e-7);
    // Sixty halvings never reach 0 itself.
    EXPECT_EQ(volumePercentToMassFraction(0), std::ldexp(1.0, -61));
    EXPECT_NEAR(massFractionToVolumePercent(volumePercentToMassFraction(70)), 70, 1e-9);
}

TEST(Alcoholmeter, CorrectionsToTwentyDegrees) {
    SKIP_WITHOUT_TABLE();
    struct Case {
        double reading, temperature, truePercent;
    };
    // Above 20 °C the liquid is lighter and the instrument reads too high, so 96 at 25 °C corrects
    // down to 94.93. Below 20 °C it reads too low, so 40 at 10 °C corrects up to 43.98. The
    // tolerance is half a unit of the second decimal.
    for (const Case& c : {Case{96, 25, 94.93}, Case{96, 20, 96.00}, Case{96, 15, 97.01}, Case{70, 25, 68.35},
                          Case{40, 10, 43.98}, Case{100, 25, 99.17}}) {
        EXPECT_NEAR(correctAlcoholmeterReading(c.reading, c.temperature).truePercent, c.truePercent, 0.005)
            << c.reading << " at " << c.temperature;
    }
    const AlcoholmeterCorrection r = correctAlcoholmeterReading(96, 25);
    EXPECT_EQ(r.readingPercent, 96);
    EXPECT_EQ(r.temperatureC, 25);
    // The fields describe one mixture: 94.93 % by volume × 789.24 / 811.67 gives about 92.3 % by
    // mass.
    EXPECT_NEAR(r.massPercent, 92.30, 0.005);
    EXPECT_NEAR(r.density20, 811.67, 0.005);

    // At 20 °C nothing needs correcting, so the two ends of the scale must come back as pure water
    // and pure ethanol with their own densities.
    const AlcoholmeterCorrection water = correctAlcoholmeterReading(0, 20);
    EXPECT_NEAR(water.truePercent, 0, 1e-12);
    EXPECT_NEAR(water.density20, 998.20123, 1e-9);
    const AlcoholmeterCorrection ethanol = correctAlcoholmeterReading(100, 20);
    EXPECT_NEAR(ethanol.truePercent, 100, 1e-11);
    EXPECT_DOUBLE_EQ(round4(ethanol.density20), 789.2391);
}

TEST(Alcoholmeter, ImpossibleReadingsAndBounds) {
    SKIP_WITHOUT_TABLE();
    const QString impossible =
        QStringLiteral("Bu okuma bu sıcaklıkta su-etanol karışımı için mümkün değildir.");
    // A reading of 0 stands for a density of about 998.20, but even pure water has only 997.04 at
    // 25 °C, so no mixture is heavy enough. The reading of 100 at 15 °C fails the other way: it
    // stands for 789.24, and ethanol that cold is still denser.
    EXPECT_EQ(thrown([] { correctAlcoholmeterReading(0, 25); }), impossible);
    EXPECT_EQ(thrown([] { correctAlcoholmeterReading(100, 15); }), impossible);
    // The correction accepts 0 to 40 °C, a narrower range than the density function, which goes
    // down to -20.
    EXPECT_EQ(thrown([] { correctAlcoholmeterReading(50, 40.1); }),
              "Sıcaklık 0 ile 40 °C arasında olmalıdır.");
    EXPECT_EQ(thrown([] { correctAlcoholmeterReading(-0.1, 20); }),
              "Okunan derece 0-100 arasında olmalıdır.");
    // The reading is checked before the temperature.
    EXPECT_EQ(thrown([] { correctAlcoholmeterReading(101, 50); }), "Okunan derece 0-100 arasında olmalıdır.");
    EXPECT_NO_THROW(correctAlcoholmeterReading(50, 0));
    EXPECT_NO_THROW(correctAlcoholmeterReading(50, 40));
}

// Stock is target × total / stock strength, here 70 × 100 / 96 = 72.9167 mL, and water is the
// remainder to 100 mL. Shrinkage on mixing is not part of the figure.
TEST(AlcoholDilution, StockAndWater) {
    const AlcoholDilution d = computeAlcoholDilution(70, 100, 96);
    EXPECT_DOUBLE_EQ(round4(d.stockVolumeMl), 72.9167);
    EXPECT_DOUBLE_EQ(round4(d.waterVolumeMl), 27.0833);
    EXPECT_EQ(d.targetPercent, 70);
    EXPECT_EQ(d.totalVolumeMl, 100);
    EXPECT_EQ(d.stockPercent, 96);
    // Equal strengths are allowed and need no water; only a target above the stock is refused.
    const AlcoholDilution same = computeAlcoholDilution(70, 100, 70);
    EXPECT_EQ(same.stockVolumeMl, 100);
    EXPECT_EQ(same.waterVolumeMl, 0);

    // A stock strength of 0 would be the divisor in that proportion.
    EXPECT_EQ(thrown([] { computeAlcoholDilution(70, 100, 0); }),
              "Eldeki alkol derecesi 0-100 arasında olmalıdır.");
    EXPECT_EQ(thrown([] { computeAlcoholDilution(0, 100, 96); }),
              "İstenen alkol derecesi 0-100 arasında olmalıdır.");
    EXPECT_EQ(thrown([] { computeAlcoholDilution(70, 0, 96); }), "Hacim 0'dan büyük olmalıdır.");
    EXPECT_EQ(thrown([] { computeAlcoholDilution(97, 100, 96); }),
              "İstenen alkol derecesi, eldeki alkol derecesinden büyük olamaz.");
}

// Each strength gets as many parts as the other one lies away from the target: 70 - 40 = 30 parts
// of the 96 and 96 - 70 = 26 parts of the 40. Of 100 mL the stronger one takes 100 × 30 / 56 =
// 53.5714.
TEST(AlcoholAlligation, PartsVolumesAndEnds) {
    const AlcoholAlligation a = computeAlcoholAlligation(96, 40, 70, 100);
    EXPECT_EQ(a.highParts, 30);
    EXPECT_EQ(a.lowParts, 26);
    EXPECT_DOUBLE_EQ(round4(a.highVolumeMl), 53.5714);
    EXPECT_DOUBLE_EQ(round4(a.lowVolumeMl), 46.4286);

    // A target equal to either strength is valid and uses that liquid alone.
    const AlcoholAlligation atLow = computeAlcoholAlligation(96, 40, 40, 100);
    EXPECT_EQ(atLow.highVolumeMl, 0);
    EXPECT_EQ(atLow.lowVolumeMl, 100);
    const AlcoholAlligation atHigh = computeAlcoholAlligation(96, 40, 96, 100);
    EXPECT_EQ(atHigh.highVolumeMl, 100);
    EXPECT_EQ(atHigh.lowVolumeMl, 0);
    const AlcoholAlligation water = computeAlcoholAlligation(96, 0, 48, 100);
    EXPECT_EQ(water.highParts, 48);
    EXPECT_EQ(water.lowParts, 48);
    EXPECT_EQ(water.lowVolumeMl, 50);

    EXPECT_EQ(thrown([] { computeAlcoholAlligation(96, -1, 50, 100); }),
              "Alkol dereceleri 0-100 arasında olmalıdır.");
    EXPECT_EQ(thrown([] { computeAlcoholAlligation(96, 40, 70, 0); }), "Hacim 0'dan büyük olmalıdır.");
    // With equal strengths both parts would be 0, leaving nothing to divide the volume by.
    EXPECT_EQ(thrown([] { computeAlcoholAlligation(40, 40, 40, 100); }),
              "Yüksek derece, düşük dereceden büyük olmalıdır.");
    // A target of 30 would make the parts of the stronger alcohol 30 - 40 = -10.
    EXPECT_EQ(thrown([] { computeAlcoholAlligation(96, 40, 30, 100); }),
              "İstenen derece, iki alkolün dereceleri arasında olmalıdır.");
}

// Strengths keep up to two decimals here and volumes one, and zeros at the end are dropped, so 70
// does not become "70.0".
TEST(AlcoholTexts, PercentAndVolume) {
    EXPECT_EQ(alcoholPercentText(70), "70");
    EXPECT_EQ(alcoholPercentText(70.5), "70.5");
    EXPECT_EQ(alcoholPercentText(72.25), "72.25");
    EXPECT_EQ(alcoholPercentText(0), "0");
    EXPECT_EQ(alcoholVolumeText(100), "100");
    EXPECT_EQ(alcoholVolumeText(72.9167), "72.9");
    EXPECT_EQ(alcoholVolumeText(27.08), "27.1");
    EXPECT_EQ(alcoholVolumeText(0), "0");
}

TEST(AlcoholFields, EachFieldGivesItsOwnMessage) {
    // Reduces the outcome to its message, or to a marker that matches no message when there is a
    // result.
    auto dilution = [](const char* w, const char* v, const char* s) {
        const auto out = dilutionFromFields(w, v, s);
        return std::holds_alternative<QString>(out) ? std::get<QString>(out) : QStringLiteral("<result>");
    };
    const QString wanted = "İstenen alkol derecesi, 0'dan büyük bir sayı olmalıdır (%, örn. 70).";
    EXPECT_EQ(dilution("", "100", "96"), wanted);
    EXPECT_EQ(dilution("yetmiş", "100", "96"), wanted);
    EXPECT_EQ(dilution("nan", "100", "96"), wanted);
    EXPECT_EQ(dilution("100.5", "100", "96"), "İstenen alkol derecesi 100'ü aşamaz.");
    EXPECT_EQ(dilution("70", "-5", "96"),
              "İstenen toplam hacim, 0'dan büyük bir sayı olmalıdır (mL, örn. 100). Negatif veya sıfır hacim "
              "girilemez.");
    // The volume limit is inclusive: 100000 passes and 100001 does not.
    EXPECT_EQ(dilution("70", "100000", "96"), "<result>");
    EXPECT_EQ(dilution("70", "100001", "96"),
              "İstenen toplam hacim 100000 mL'yi aşamaz; birimi (mL) kontrol edin.");
    EXPECT_EQ(dilution("70", "100", ""),
              "Eldeki alkol derecesi, 0'dan büyük bir sayı olmalıdır (%, örn. 96).");
    EXPECT_EQ(dilution("70", "100", "101"), "Eldeki alkol derecesi 100'ü aşamaz.");
    // Here the message names both strengths, unlike the shorter one computeAlcoholDilution throws
    // for the same condition.
    EXPECT_EQ(
        dilution("97", "100", "96"),
        "HATA: İstenen alkol derecesi (%97), eldeki alkol derecesinden (%96) büyük olamaz. Seyreltme ile "
        "derece yükseltilemez.");
    EXPECT_EQ(dilution("70,5", "100", "96"), "<result>");

    auto alligation = [](const char* h, const char* l, const char* t, const char* v) {
        const auto out = alligationFromFields(h, l, t, v);
        return std::holds_alternative<QString>(out) ? std::get<QString>(out) : QStringLiteral("<result>");
    };
    // 0 is refused as the higher strength but accepted as the lower one, where it means water. An
    // empty lower field is still an error and is not read as 0.
    EXPECT_EQ(alligation("0", "0", "0", "100"),
              "Yüksek dereceli alkol, 0-100 arasında bir sayı olmalıdır (%, örn. 90).");
    EXPECT_EQ(alligation("96", "", "70", "100"),
              "Düşük dereceli alkol, 0-100 arasında bir sayı olmalıdır (%, örn. 40; su için 0).");
    // The target 50 does lie between the two values, so this case shows that strengths entered the
    // wrong way round are reported and not swapped.
    EXPECT_EQ(alligation("40", "60", "50", "100"),
              "HATA: Yüksek dereceli alkol (%40), düşük dereceli alkolden (%60) büyük olmalıdır.");
    EXPECT_EQ(alligation("96", "40", "x", "100"),
              "İstenen derece, 0-100 arasında bir sayı olmalıdır (%, örn. 70).");
    EXPECT_EQ(alligation("96", "40.5", "30", "100"),
              "HATA: İstenen derece (%30), iki alkolün dereceleri (%40.5 – %96) arasında olmalıdır.");
    EXPECT_EQ(alligation("96", "40", "70", "0"),
              "İstenen toplam hacim, 0'dan büyük bir sayı olmalıdır (mL, örn. 100).");
    EXPECT_EQ(alligation("96", "0", "70", "100"), "<result>");

    auto meter = [](const char* r, const char* c) {
        const auto out = alcoholmeterFromFields(r, c);
        return std::holds_alternative<QString>(out) ? std::get<QString>(out) : QStringLiteral("<result>");
    };
    // The two field checks come before the table is needed, so their messages are the same with or
    // without it.
    EXPECT_EQ(meter("", "25"), "Alkolmetrede okunan derece, 0-100 arasında bir sayı olmalıdır (%, örn. 96).");
    EXPECT_EQ(meter("96", "40.1"), "Sıcaklık, 0-40 °C arasında bir sayı olmalıdır (örn. 25).");
    // With valid fields the outcome depends on the table: an impossible reading is reported with
    // its own numbers, and without the coefficients the reader is told that the correction is
    // unavailable.
    if (alcoholmeterTableComplete()) {
        EXPECT_EQ(meter("0", "25"),
                  "HATA: %0 okuması 25 °C'de su-alkol karışımı için mümkün değildir. Okumayı ve "
                  "sıcaklığı kontrol edin.");
    } else {
        EXPECT_EQ(meter("96", "25"), alcoholmeterUnavailableMessage());
    }
}
