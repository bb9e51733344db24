/*
 * Checks the risk score of a pharmacy preparation: majistralRisk multiplies five factors, and its
 * result turns the product into a high or low verdict, a readable multiplication text and the
 * guide to follow. One test runs a table of complete inputs through all of these, another tries
 * quantities outside the accepted range, and the last pins the option lists that carry codes,
 * labels and factors.
 */
#include "calculators/majistral_risk.h"

#include <gtest/gtest.h>

using namespace davo;

namespace {

// A row holds the five inputs in the order majistralRisk takes them, then the expected score,
// verdict and product text. Rows are filled by position, so moving a field changes what the
// table's values mean.
struct RiskCase {
    MrPreparatTuru preparat;
    int miktar;
    MrFarmakolojikEtki etki;
    MrHazirlamaIslemi islem;
    MrTedarik tedarik;
    int puan;
    bool yuksek;
    const char* carpim;
};

}  // namespace

TEST(MajistralRisk, ProductThresholdAndTexts) {
    using P = MrPreparatTuru;
    using E = MrFarmakolojikEtki;
    using I = MrHazirlamaIslemi;
    using T = MrTedarik;
    const RiskCase cases[] = {
        {P::parenteral, 1, E::cokGuclu, I::aseptikDolum, T::yalnizIc, 125, true, "5 × 1 × 5 × 5 × 1"},
        {P::parenteral, 1, E::guclu, I::aseptikDolum, T::cogunlukIc, 150, true, "5 × 1 × 3 × 5 × 2"},
        {P::parenteral, 1, E::guclu, I::aseptikDolum, T::yalnizIc, 75, false, "5 × 1 × 3 × 5 × 1"},
        // Exactly 100 is still low risk.
        {P::kutanTransdermal, 5, E::cokGuclu, I::yalnizDolum, T::yalnizIc, 100, false, "4 × 5 × 5 × 1 × 1"},
        {P::gozSaglam, 1, E::hafif, I::yalnizDolum, T::yalnizIc, 1, false, "1 × 1 × 1 × 1 × 1"},
        {P::parenteral, 5, E::cokGuclu, I::aseptikDolum, T::yalnizDis, 3125, true, "5 × 5 × 5 × 5 × 5"},
    };
    for (const RiskCase& c : cases) {
        const MajistralRiskSonucu r = majistralRisk(c.preparat, c.miktar, c.etki, c.islem, c.tedarik);
        // Names the row in a failure message, since all rows share the same expectations.
        SCOPED_TRACE(c.carpim);
        EXPECT_EQ(r.puan(), c.puan);
        EXPECT_EQ(r.yuksekRisk(), c.yuksek);
        EXPECT_EQ(r.carpim(), QString::fromUtf8(c.carpim));
        EXPECT_EQ(r.kaliteSistemi(),
                  c.yuksek ? QStringLiteral("GMP Kılavuzu (iyi üretim uygulamaları) esas alınmalı.")
                           : QStringLiteral(
                                 "PIC/S GPP Kılavuzu (PE 010, iyi hazırlama uygulamaları) esas alınmalı."));
    }
    // The join is the multiplication sign, not the letter x.
    EXPECT_TRUE(majistralRisk(P::parenteral, 1, E::hafif, I::yalnizDolum, T::yalnizIc)
                    .carpim()
                    .contains(QChar(0x00D7)));
}

TEST(MajistralRisk, QuantityOutsideOneToFiveIsARangeError) {
    for (int miktar : {0, 6, -1}) {
        // Only MrRangeError is caught: an exception of another type escapes and fails the test as
        // well.
        try {
            majistralRisk(MrPreparatTuru::sindirim, miktar, MrFarmakolojikEtki::hafif,
                          MrHazirlamaIslemi::seyreltme, MrTedarik::icVeDis);
            ADD_FAILURE() << miktar << " accepted";
        } catch (const MrRangeError& e) {
            EXPECT_EQ(e.name, "miktar");
            EXPECT_EQ(e.min, 1);
            EXPECT_EQ(e.max, 5);
            EXPECT_EQ(e.value, miktar);
            EXPECT_EQ(QString::fromUtf8(e.what()), "Yıllık miktar faktörü 1-5 arasında olmalı");
        }
    }
    // Both ends of the range are accepted and the quantity is itself a factor. With sindirim at 3
    // and hafif at 1, the last two factors multiply to 6, so 3 × 1 × 1 × 6 = 18, and quantity 5
    // gives 90.
    EXPECT_EQ(majistralRisk(MrPreparatTuru::sindirim, 1, MrFarmakolojikEtki::hafif,
                            MrHazirlamaIslemi::seyreltme, MrTedarik::icVeDis)
                  .puan(),
              18);
    EXPECT_EQ(majistralRisk(MrPreparatTuru::sindirim, 5, MrFarmakolojikEtki::hafif,
                            MrHazirlamaIslemi::seyreltme, MrTedarik::icVeDis)
                  .puan(),
              90);
}

TEST(MajistralRisk, CriterionListsKeepTheirOrderAndFactors) {
    // The enumerator's value is its row: a reordered list would score the wrong choice.
    EXPECT_EQ(mrPreparatTurleri().size(), 8);
    EXPECT_EQ(mrSecenek(MrPreparatTuru::sindirim).kod, "f");
    // The factor is independent of the code letter and has to be pinned separately: code f goes
    // with factor 3.
    EXPECT_EQ(mrSecenek(MrPreparatTuru::sindirim).faktor, 3);
    EXPECT_EQ(mrSecenek(MrPreparatTuru::kutanSterilDegil).kod, "h");
    EXPECT_EQ(mrSecenek(MrFarmakolojikEtki::guclu).faktor, 3);
    EXPECT_EQ(mrSecenek(MrHazirlamaIslemi::terminalSterilizasyon).faktor, 4);
    EXPECT_EQ(mrSecenek(MrHazirlamaIslemi::seyreltme).kod, "d");
    EXPECT_EQ(mrSecenek(MrTedarik::cogunlukDis).faktor, 4);
    EXPECT_EQ(mrSecenek(MrTedarik::cogunlukDis).etiket, "Çoğunlukla dış (iç:dış ≈ 1:2)");
}
