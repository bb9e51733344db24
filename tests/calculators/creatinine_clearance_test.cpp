/*
 * Checks the Cockcroft-Gault creatinine clearance, the choice of the weight it uses, the kidney
 * stage and the typed form around them. computeCrCl derives an ideal and an adjusted weight from
 * height, picks one of three weights, and also reports the clearance for each of them with two
 * eGFR estimates. calculateRenal checks the text fields, converts creatinine to mg/dL and returns
 * either a message or that result with warnings.
 */
#include "calculators/creatinine_clearance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "utils/money_format.h"

using namespace davo;

namespace {

QString one(double v) {
    return formatFixed(v, 1);
}

RenalInput input(const char* age, const char* height, const char* weight, const char* creatinine,
                 Sex sex = Sex::male, bool si = false) {
    return RenalInput{sex, age, height, weight, creatinine, si};
}

// The marker for success is not empty, so an unexpected result can't pass for a missing message.
QString errorOf(const RenalInput& in) {
    const auto outcome = calculateRenal(in);
    return std::holds_alternative<QString>(outcome) ? std::get<QString>(outcome) : QString("<sonuç>");
}

}  // namespace

TEST(CreatinineClearance, WorkedCases) {
    // Ideal weight is 50 + 0.91 × (170 - 152.4) = 66.016 kg, and the adjusted one adds 40 % of the
    // excess: 66.016 + 0.4 × 12.484 = 71.0. The actual weight is 119 % of ideal, so ideal is used:
    // (140 - 65) × 66.016 / (72 × 1.2) = 57.3 mL/min.
    const CrClResult man = computeCrCl(65, Sex::male, 78.5, 170, 1.2);
    EXPECT_EQ(one(man.idealWeight), "66.0");
    EXPECT_EQ(one(man.adjustedWeight), "71.0");
    EXPECT_EQ(man.basis, WeightBasis::ideal);
    EXPECT_EQ(one(man.crcl), "57.3");
    EXPECT_EQ(man.stage, RenalStage::moderate);
    EXPECT_EQ(renalStageDisplay(man.stage).label, "Orta Derece Yetmezlik (30 – 59 mL/dk)");
    EXPECT_EQ(one(man.crclActual), "68.1");
    EXPECT_EQ(one(man.crclIdeal), "57.3");
    EXPECT_EQ(one(man.crclAdjusted), "61.6");
    // The eGFR values use age, sex and creatinine but no weight. For MDRD, 175 × 1.2^-1.154 ×
    // 65^-0.203 = 60.8.
    EXPECT_EQ(one(man.egfrCkdEpi), "67.1");
    EXPECT_EQ(one(man.egfrMdrd), "60.8");
    EXPECT_EQ(basisReason(man),
              "Gerçek ağırlık, ideal ağırlığın %119'i (ideal – %120 aralığı) olduğu için ideal ağırlık "
              "kullanıldı.");

    const CrClResult thin = computeCrCl(45, Sex::male, 60, 180, 1.0);
    EXPECT_EQ(thin.basis, WeightBasis::actual);
    EXPECT_EQ(one(thin.crcl), "79.2");
    EXPECT_EQ(thin.stage, RenalStage::mild);
    EXPECT_EQ(
        basisReason(thin),
        "Gerçek ağırlık (60.0 kg) ideal ağırlıktan (75.1 kg) küçük olduğu için gerçek ağırlık kullanıldı.");

    // For a woman the ideal weight starts from 45.5, giving 52.4 kg here. At 181 % of it the
    // adjusted weight applies, and the clearance is multiplied by 0.85: 70 × 69.45 / 64.8 × 0.85 =
    // 63.8.
    const CrClResult woman = computeCrCl(70, Sex::female, 95, 160, 0.9);
    EXPECT_EQ(one(woman.idealWeight), "52.4");
    EXPECT_EQ(woman.basis, WeightBasis::adjusted);
    EXPECT_EQ(kgText(woman.adjustedWeight), "69.4 kg");
    EXPECT_EQ(one(woman.crcl), "63.8");
    EXPECT_EQ(woman.stage, RenalStage::mild);
    EXPECT_EQ(basisReason(woman),
              "Gerçek ağırlık, ideal ağırlığın %181'i (> %120, obezite) olduğu için düzeltilmiş ağırlık "
              "kullanıldı.");
}

TEST(CreatinineClearance, StageFollowsTheShownValue) {
    struct Case {
        double crcl;
        RenalStage stage;
    };
    // The value is rounded to one decimal before it is classed, so a stage never contradicts the
    // number beside it: 59.94 shows as 59.9 and is moderate, while 59.95 counts as 60.0 and is
    // mild. A negative clearance falls in the last stage.
    const Case cases[] = {{89.96, RenalStage::normal},   {89.94, RenalStage::mild},
                          {59.94, RenalStage::moderate}, {59.95, RenalStage::mild},
                          {29.96, RenalStage::moderate}, {15.0, RenalStage::severe},
                          {14.94, RenalStage::endStage}, {-3.0, RenalStage::endStage}};
    for (const auto& c : cases) EXPECT_EQ(classifyRenal(c.crcl), c.stage) << c.crcl;
    EXPECT_EQ(one(89.96), "90.0");
    EXPECT_EQ(one(59.94), "59.9");
}

TEST(CreatinineClearance, WeightBasisEdges) {
    // 170 cm man: IBW 66.016 kg.
    const double ibw = 50 + (170 - 152.4) * 0.91;
    // Ideal weight is used from exactly 100 % up to and including 120 % of itself. std::nextafter
    // moves one representable double past each limit, so these checks fail if a comparison changes
    // between strict and inclusive, or if the formula rounds differently from ibw above.
    EXPECT_EQ(computeCrCl(60, Sex::male, ibw, 170, 1).basis, WeightBasis::ideal);
    EXPECT_EQ(computeCrCl(60, Sex::male, 1.2 * ibw, 170, 1).basis, WeightBasis::ideal);
    EXPECT_EQ(computeCrCl(60, Sex::male, std::nextafter(1.2 * ibw, 1000.0), 170, 1).basis,
              WeightBasis::adjusted);
    EXPECT_EQ(computeCrCl(60, Sex::male, std::nextafter(ibw, 0.0), 170, 1).basis, WeightBasis::actual);

    // A 101 cm woman has an ideal weight below 0: her actual weight is used, never an "adjusted"
    // weight built on a negative ideal weight.
    const CrClResult tiny = computeCrCl(40, Sex::female, 30, 101, 0.8);
    // Ideal weight is 45.5 + 0.91 × (101 - 152.4) = -1.27 kg. Since 30 kg exceeds 120 % of that,
    // the ratio test alone would choose an adjusted weight of about 11.2 kg.
    EXPECT_LT(tiny.idealWeight, 0);
    EXPECT_EQ(tiny.basis, WeightBasis::actual);
    EXPECT_EQ(tiny.usedWeight, 30);
    EXPECT_DOUBLE_EQ(tiny.crcl, tiny.crclActual);
    EXPECT_EQ(
        basisReason(tiny),
        "Bu boyda ideal ağırlık (-1.3 kg) 0 veya altında çıktığı için gerçek ağırlık (30.0 kg) kullanıldı.");
}

TEST(CreatinineClearance, FormulasRefuseCreatinineNotAboveZero) {
    // NaN is listed because a plain "creatinine <= 0" test is false for it and would let it
    // through.
    for (double scr : {0.0, -1.0, std::nan("")}) {
        try {
            cockcroftGault(60, Sex::male, scr, 70);
            ADD_FAILURE() << scr;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "Serum kreatinin 0'dan büyük olmalıdır.");
        }
        EXPECT_THROW(computeCrCl(60, Sex::male, 70, 170, scr), std::invalid_argument);
    }
    // A weight of 72 cancels the 72 in the divisor, leaving 140 - 60 = 80 times the female factor.
    EXPECT_DOUBLE_EQ(cockcroftGault(60, Sex::female, 1, 72), 80 * 0.85);
}

TEST(CreatinineClearance, ScreenChecksInOrder) {
    struct Case {
        RenalInput in;
        const char* message;
    };
    // Fields are checked as age, height, weight, creatinine, and the rows leave later fields empty
    // or wrong to prove it. Creatinine has separate messages for unreadable, zero, negative and
    // out of range. The range applies after conversion: 2000 µmol/L is reported as 2000 / 88.4 =
    // 22.62 mg/dL.
    const Case cases[] = {
        {input("", "", "", ""), "Yaş, yıl cinsinden bir tam sayı olmalıdır (örn. 65)."},
        {input("65.5", "170", "70", "1"), "Yaş, yıl cinsinden bir tam sayı olmalıdır (örn. 65)."},
        {input("17", "x", "x", "x"),
         "Cockcroft-Gault formülü yetişkinler (≥ 18 yaş) için doğrulanmıştır. Çocuklarda böbrek fonksiyonu "
         "için "
         "Schwartz formülü kullanılmalıdır."},
        {input("121", "", "", ""), "Yaş 120'den büyük olamaz. Girilen 121 yaş olası değil."},
        {input("65", "", "", ""),
         "Boy, 0'dan büyük bir sayı olmalıdır (cm, örn. 170). İdeal kilo için zorunludur."},
        {input("65", "-170", "", ""),
         "Boy, 0'dan büyük bir sayı olmalıdır (cm, örn. 170). İdeal kilo için zorunludur."},
        {input("65", "50", "", ""),
         "Boy 100-250 cm arasında olmalıdır. Girilen 50.0 cm olası değil; birimi (cm) kontrol edin."},
        {input("65", "1e999", "", ""),
         "Boy, 0'dan büyük bir sayı olmalıdır (cm, örn. 170). İdeal kilo için zorunludur."},
        {input("65", "170", "0", ""), "Ağırlık, 0'dan büyük bir sayı olmalıdır (kg, örn. 78.5)."},
        {input("65", "170", "401", ""),
         "Ağırlık 20-400 kg arasında olmalıdır. Girilen 401.0 kg olası değil; birimi (kg) kontrol edin."},
        {input("65", "170", "70", "1.2.3"),
         "Serum kreatinin bir sayı olmalıdır (örn. 1.2 mg/dL ya da 106 µmol/L)."},
        {input("65", "170", "70", "0"),
         "Serum kreatinin 0 olamaz (sıfıra bölme). Lütfen mg/dL cinsinden geçerli bir değer girin."},
        {input("65", "170", "70", "0", Sex::male, true),
         "Serum kreatinin 0 olamaz (sıfıra bölme). Lütfen mg/dL cinsinden geçerli bir değer girin."},
        {input("65", "170", "70", "-1"), "Serum kreatinin negatif olamaz."},
        {input("65", "170", "70", "0.05"),
         "Serum kreatinin 0.1-20 mg/dL arasında olmalıdır. Girilen 0.05 mg/dL olası değil; birimi kontrol "
         "edin "
         "(alanın sonundaki düğme)."},
        {input("65", "170", "70", "2000", Sex::male, true),
         "Serum kreatinin 0.1-20 mg/dL arasında olmalıdır. Girilen 22.62 mg/dL olası değil; birimi kontrol "
         "edin "
         "(alanın sonundaki düğme)."},
    };
    for (const auto& c : cases) EXPECT_EQ(errorOf(c.in), c.message) << c.in.age.toStdString();
}

TEST(CreatinineClearance, ScreenResultUnitsAndWarnings) {
    // If the input is refused, std::get throws and the test fails here.
    auto calc = [](const RenalInput& in) { return std::get<RenalCalculation>(calculateRenal(in)); };
    const RenalCalculation plain = calc(input(" 65 ", "170", "78,5", "1.2"));
    EXPECT_EQ(one(plain.result.crcl), "57.3");
    EXPECT_TRUE(plain.warnings.isEmpty());

    // At 170 cm and 78.5 kg the ideal weight is the basis, so it is the weight to pass for
    // comparison.
    const RenalCalculation si = calc(input("65", "170", "78.5", "106", Sex::male, true));
    EXPECT_NEAR(si.result.crcl, cockcroftGault(65, Sex::male, 106 / 88.4, si.result.idealWeight), 1e-12);

    const RenalCalculation both = calc(input("80", "170", "70", "0.5", Sex::female));
    // Must hold before the list is indexed. The order is fixed too: low creatinine first, then
    // advanced age.
    ASSERT_EQ(both.warnings.size(), 2);
    EXPECT_TRUE(both.warnings[0].startsWith("Serum kreatinin düşük (< 0.6 mg/dL)."));
    EXPECT_TRUE(both.warnings[1].startsWith("İleri yaşta CrCl tahmini belirsizdir"));
}
