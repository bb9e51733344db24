/*
 * Checks the albumin-corrected calcium calculation from typed fields to category, note and error
 * texts. Calcium, albumin and the reference albumin are read in that order and the first one that
 * fails decides the message. Albumin may be entered in g/L and is converted to g/dL before its
 * range check and the formula, so results and messages carry g/dL.
 */
#include "calculators/corrected_calcium.h"

#include <gtest/gtest.h>

#include "utils/money_format.h"

using namespace davo;

namespace {

// The flag changes the unit of albumin only; calcium stays in mg/dL and the reference in g/dL.
std::variant<QString, CalciumResult> calc(const char* calcium, const char* albumin,
                                          const char* reference = "4.0", bool si = false) {
    return calculateCorrectedCalcium(CalciumInput{calcium, albumin, si, reference});
}

}  // namespace

TEST(CorrectedCalcium, ResultsAndCategories) {
    struct Case {
        const char* calcium;
        const char* albumin;
        bool si;
        const char* corrected;
        CalciumCategory category;
    };
    // Corrected calcium is calcium + 0.8 × (reference - albumin): 8.0 + 0.8 × (4.0 - 2.5) = 9.20.
    // Albumin above the reference lowers the value, as in 8.0 - 0.4 = 7.60. Both 8.50 and 10.50
    // still count as normal, and 10.51 is the first value shown as high.
    const Case cases[] = {
        {"8.0", "2.5", false, "9.20", CalciumCategory::normal},
        {"7.0", "3.0", false, "7.80", CalciumCategory::hypocalcemia},
        {"10.2", "2.0", false, "11.80", CalciumCategory::hypercalcemia},
        {"7.7", "3.0", false, "8.50", CalciumCategory::normal},
        {"9.7", "3.0", false, "10.50", CalciumCategory::normal},
        {"9.71", "3.0", false, "10.51", CalciumCategory::hypercalcemia},
        {"8.0", "25", true, "9.20", CalciumCategory::normal},
        {"8.0", "4.5", false, "7.60", CalciumCategory::hypocalcemia},
    };
    for (const auto& c : cases) {
        const auto outcome = calc(c.calcium, c.albumin, "4.0", c.si);
        ASSERT_TRUE(std::holds_alternative<CalciumResult>(outcome)) << c.calcium;
        const CalciumResult r = std::get<CalciumResult>(outcome);
        EXPECT_EQ(formatFixed(r.corrected, 2), c.corrected) << c.calcium;
        EXPECT_EQ(r.category, c.category) << c.calcium;
    }
    EXPECT_EQ(std::get<CalciumResult>(calc("8.0", "25", "4.0", true)).albumin, 2.5);
    EXPECT_EQ(calciumCategoryDisplay(CalciumCategory::hypercalcemia).label,
              "Hiperkalsemi (Yüksek Kalsiyum, > 10.5 mg/dL)");
}

TEST(CorrectedCalcium, AlbuminNoteWhenNotBelowReference) {
    // The note appears once albumin reaches the reference, equality included, because the
    // correction is meant for low albumin. The result is still calculated.
    EXPECT_EQ(calciumAlbuminNote(std::get<CalciumResult>(calc("8.0", "2.5"))), "");
    const QString note =
        "Albumin (4.5 g/dL) referans değerin (4.0 g/dL) altında değil; düzeltme klinik anlam taşımaz, "
        "ölçülen "
        "kalsiyumu esas alın.";
    EXPECT_EQ(calciumAlbuminNote(std::get<CalciumResult>(calc("8.0", "4.5"))), note);
    EXPECT_EQ(calciumAlbuminNote(std::get<CalciumResult>(calc("8.0", "4.0"))),
              "Albumin (4.0 g/dL) referans değerin (4.0 g/dL) altında değil; düzeltme klinik anlam taşımaz, "
              "ölçülen kalsiyumu esas alın.");
}

TEST(CorrectedCalcium, ChecksInOrder) {
    const QString calciumMessage = "Serum kalsiyum, 0'dan büyük bir sayı olmalıdır (mg/dL, örn. 8.2).";
    // %1 takes the entered albumin after conversion, so 80 g/L is reported as 8.00 g/dL.
    const QString albuminRange =
        "Serum albumin 0.5-7 g/dL arasında olmalıdır. Girilen %1 g/dL olası değil; birimi "
        "kontrol edin (alanın sonundaki düğme).";
    const QString referenceRange =
        "Normal albumin referansı 3.0-5.5 g/dL arasında olmalıdır (genelde 4.0 veya 4.4).";
    struct Case {
        std::variant<QString, CalciumResult> outcome;
        QString message;
    };
    // The first and fourth rows have a bad albumin as well, yet must report calcium.
    const Case cases[] = {
        {calc("", "x"), calciumMessage},
        {calc("0", "2.5"), calciumMessage},
        {calc("nan", "2.5"), calciumMessage},
        {calc("21", "-1"),
         "Serum kalsiyum 4-20 mg/dL arasında olmalıdır. Girilen 21.0 mg/dL olası değil; birimi (mg/dL) "
         "kontrol "
         "edin."},
        {calc("8", ""), "Serum albumin, 0'dan büyük bir sayı olmalıdır (örn. 2.5 g/dL ya da 25 g/L)."},
        {calc("8", "0.4"), albuminRange.arg("0.40")},
        {calc("8", "80", "4.0", true), albuminRange.arg("8.00")},
        {calc("8", "2.5", ""), "Normal albumin referansı, 0'dan büyük bir sayı olmalıdır (g/dL, örn. 4.0)."},
        {calc("8", "2.5", "2.9"), referenceRange},
        {calc("8", "2.5", "5.6"), referenceRange},
    };
    for (const auto& c : cases) {
        // Stops before std::get, which would throw std::bad_variant_access if a row produced a
        // result.
        ASSERT_TRUE(std::holds_alternative<QString>(c.outcome)) << c.message.toStdString();
        EXPECT_EQ(std::get<QString>(c.outcome), c.message);
    }
}
