/*
 * Checks the rule that gives a calculator its source status, the tally and Turkish wording built
 * from a list of such statuses, the one-line form of a source list, and the catalog itself. The
 * first three tests feed hand-made values to the functions, so they hold whatever the catalog
 * contains. The last one pins the catalog's order, titles and source counts, so an edit to any of
 * those has to be made here as well.
 */
#include "calculators/source_coverage.h"

#include <gtest/gtest.h>

#include "calculators/calculator_catalog.h"

using namespace davo;

// The arguments have a fixed precedence: not being ready beats a reason and sources, a reason
// beats sources, and the source list decides between cited and missing when neither applies.
TEST(SourceCoverage, StatusRule) {
    const QStringList some{"a"};
    EXPECT_EQ(sourceStatusOf(true, some, std::nullopt), SourceStatus::cited);
    EXPECT_EQ(sourceStatusOf(true, {}, std::nullopt), SourceStatus::missing);
    EXPECT_EQ(sourceStatusOf(true, some, QString("saf aritmetik")), SourceStatus::notNeeded);
    EXPECT_EQ(sourceStatusOf(true, {}, QString("saf aritmetik")), SourceStatus::notNeeded);
    EXPECT_EQ(sourceStatusOf(false, some, std::nullopt), SourceStatus::notReady);
    EXPECT_EQ(sourceStatusOf(false, {}, QString("x")), SourceStatus::notReady);
}

TEST(SourceCoverage, PercentAndTexts) {
    auto coverage = [](int cited, int missing, int other) {
        QList<SourceStatus> s;
        for (int i = 0; i < cited; ++i) s << SourceStatus::cited;
        for (int i = 0; i < missing; ++i) s << SourceStatus::missing;
        // Each count of `other` adds two entries, one of either kind, so coverage(14, 1, 2) holds
        // 19 statuses of which 15 need a source.
        for (int i = 0; i < other; ++i) s << SourceStatus::notNeeded << SourceStatus::notReady;
        return SourceCoverage::of(s);
    };
    // 14 / 15 is 93.3; were the four other entries in the divisor, it would be 14 / 19 and show
    // %74.
    EXPECT_EQ(coverage(14, 1, 2).percentText(), "%93");
    EXPECT_DOUBLE_EQ(coverage(14, 1, 0).percent(), 1400.0 / 15);
    EXPECT_EQ(coverage(1, 7, 0).percentText(), "%13");  // 12.5 away from zero
    // With nothing that needs a source the division would be 0 / 0, so this case is defined as
    // fully covered.
    EXPECT_EQ(coverage(0, 0, 3).percent(), 100.0);
    EXPECT_EQ(coverage(0, 0, 3).percentText(), "%100");
    EXPECT_EQ(coverage(0, 0, 3).summaryText(),
              "Kaynak gerektiren 0 hesaplayıcının 0 tanesinde ekranda kaynak belirtilmiş.");
    EXPECT_EQ(coverage(0, 2, 0).percentText(), "%0");
    EXPECT_EQ(coverage(14, 1, 0).summaryText(),
              "Kaynak gerektiren 15 hesaplayıcının 14 tanesinde ekranda kaynak belirtilmiş.");
}

TEST(SourceCoverage, FirstSourceLine) {
    EXPECT_EQ(firstSourceLine({"A"}), "A");
    EXPECT_EQ(firstSourceLine({"A", "B", "C"}), "A (+2 kaynak daha)");
    EXPECT_EQ(firstSourceLine({}), "");
}

TEST(CalculatorCatalog, SeventeenInHubOrderWithTheirSources) {
    const QStringList titles{"Yaşa Göre Büyüme (Boy, Ağırlık, VKİ)",
                             "Baş Çevresi, Kol Çevresi (MUAC) ve Boya Göre Ağırlık",
                             "Enteral Beslenme - Tıbbi Mama Kalori Hesaplama",
                             "Yaş Hesaplama",
                             "VKİ/BMI Hesabı",
                             "Alkol Hesabı",
                             "Albumin ile Düzeltilmiş Serum Kalsiyum Hesaplama",
                             "Pediatrik doz hesaplayıcı",
                             "Kreatinin Klirensi (Cockcroft-Gault) Hesaplama",
                             "Doz Ayarı Asistanı (böbrek / karaciğer)",
                             "Kredi Hesaplama",
                             "Ovulasyon Hesaplama",
                             "EYS Yerleştirme Puanı (eczane açma/nakil)",
                             "Majistral fiyat hesabı (satış fiyatı)",
                             "Majistral risk değerlendirmesi (Avrupa Konseyi)",
                             "Kıdem ve İhbar Tazminatı",
                             "Emeklilik Yaşı ve Şartları"};
    // Paired with the titles by index; the two zeros, at 3 and 7, belong to the calculators whose
    // reason text is checked at the end.
    const QList<int> sourceCounts{2, 2, 8, 0, 1, 2, 1, 0, 4, 5, 3, 4, 7, 7, 3, 6, 9};
    const auto& catalog = calculatorCatalog();
    // An ASSERT, because the loop indexes both expected lists by catalog position and a longer
    // catalog would run past their ends.
    ASSERT_EQ(catalog.size(), 17);
    QStringList icons;
    for (int i = 0; i < catalog.size(); ++i) {
        // The enum value doubles as the position in the catalog, so both have to be reordered
        // together.
        EXPECT_EQ(static_cast<int>(catalog[i].id), i);
        EXPECT_EQ(catalog[i].title, titles[i]);
        EXPECT_EQ(catalog[i].sources.size(), sourceCounts[i]) << catalog[i].title.toStdString();
        EXPECT_FALSE(icons.contains(catalog[i].icon)) << catalog[i].icon.toStdString();
        icons << catalog[i].icon;
    }
    EXPECT_EQ(calculatorInfo(CalculatorId::yasHesaplama).noSourceReason,
              "Saf takvim hesabı (yıl/ay/gün farkı).");
    EXPECT_EQ(calculatorInfo(CalculatorId::pediatrikDoz).noSourceReason,
              "Aritmetik: doz değeri kullanıcıdan gelir (ilacın KÜB/prospektüsü esastır).");
}
