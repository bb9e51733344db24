/*
 * Checks a placement score built from service years and district coefficients, and the reference
 * data around it: a searchable table of district levels and lists of cut-off scores that a given
 * score is compared with. Score tests call calculateEysScore with numeric rows; form tests go
 * through calculateEysFromForm, which takes typed text and answers with a message or the same
 * score result. Search results and cut-off lists are often checked by position, so the order of
 * the shared tables matters. Totals of the shipped data are pinned, so a change in the data must
 * be matched here.
 */
#include <gtest/gtest.h>

#include <QSet>
#include <variant>

#include "calculators/eys_reference.h"
#include "calculators/eys_score.h"
#include "utils/tr_geo.h"

using namespace davo;

namespace {

const char* kPartialCutoffs = "Taban puan listeleri uygulamada eksik; ilan edilen sayılar sınanamaz";

// Keeps the order of the list, so index checks on the names also check the ranking.
QStringList districtsOf(const QList<SegeDistrict>& list) {
    QStringList names;
    for (const SegeDistrict& d : list) names << d.district;
    return names;
}

}  // namespace

TEST(EysScore, RowsDoctorateCoefficientZeroAndGivenTotal) {
    // A row earns years times coefficient, 7 × 4 = 28 points, and its years are then added once
    // more: 28 + 7 = 35.
    const EysScoreResult plain = calculateEysScore(false, {{7, 4, false, false}});
    EXPECT_EQ(plain.servicePoints, 28);
    EXPECT_EQ(plain.professionYears, 7);
    EXPECT_EQ(plain.subtotal, 35);
    EXPECT_EQ(plain.placementScore, 35);
    EXPECT_EQ(plain.transferDeduction, 0);

    // The doctorate flag is worth one more point for each year of the row: 28 + 7 = 35 service
    // points.
    const EysScoreResult doctorate = calculateEysScore(false, {{7, 4, true, false}});
    EXPECT_EQ(doctorate.servicePoints, 35);
    EXPECT_EQ(doctorate.subtotal, 42);

    // A coefficient of 0 is valid: the row earns no points, but its 3 years still count toward the
    // profession.
    const EysScoreResult zero = calculateEysScore(false, {{7, 4, false, false}, {3, 0, false, false}});
    EXPECT_EQ(zero.servicePoints, 28);
    EXPECT_EQ(zero.professionYears, 10);

    // Skipped rows add nothing, not even their years.
    const EysScoreResult skipped = calculateEysScore(false, {{0, 4, false, false}, {2, -1, false, false}});
    EXPECT_EQ(skipped.professionYears, 0);
    EXPECT_EQ(skipped.placementScore, 0);

    // A given total replaces the sum of the rows' years: 15 + 8 points and 12 years make 35, where
    // the rows' own 9 years would make 32.
    const EysScoreResult given = calculateEysScore(false, {{5, 3, false, false}, {4, 2, false, false}}, 12.0);
    EXPECT_EQ(given.professionYears, 12);
    EXPECT_EQ(given.servicePoints, 23);
    EXPECT_EQ(given.placementScore, 35);
}

TEST(EysScore, TransferHalvesTheEarlierPart) {
    // The marked row brings 5 years and 15 points. Half of that 20 is taken off, so 32 becomes 22.
    // When the first argument is false, the mark has no effect.
    const QList<EysServiceRow> rows{{5, 3, false, true}, {4, 2, false, false}};
    const EysScoreResult t = calculateEysScore(true, rows);
    EXPECT_EQ(t.servicePoints, 23);
    EXPECT_EQ(t.professionYears, 9);
    EXPECT_EQ(t.subtotal, 32);
    EXPECT_EQ(t.beforeTransferPortion, 20);
    EXPECT_EQ(t.transferDeduction, 10);
    EXPECT_EQ(t.placementScore, 22);

    const EysScoreResult kept = calculateEysScore(false, rows);
    EXPECT_EQ(kept.placementScore, 32);
    EXPECT_EQ(kept.transferDeduction, 0);
    EXPECT_EQ(kept.beforeTransferPortion, 0);

    // The years before the transfer never exceed the years in the profession.
    const EysScoreResult capped = calculateEysScore(true, {{10, 1, false, true}}, 0.0);
    EXPECT_EQ(capped.beforeTransferPortion, 10);  // 0 years + 10 points
}

TEST(EysReference, NormalizeKeepsTurkishLettersApart) {
    EXPECT_EQ(eysNormalize("  İSTANBUL "), "istanbul");
    EXPECT_EQ(eysNormalize("IĞDIR"), "ığdır");
    EXPECT_EQ(eysNormalize("ÇANKAYA"), eysNormalize("çankaya"));
    EXPECT_EQ(eysNormalize("ÇANKAYA"), "çankaya");
    EXPECT_EQ(eysNormalize("Şehit\t  Kamil\n Ö"), "şehit kamil ö");
    EXPECT_EQ(eysNormalize("   "), "");
}

TEST(EysReference, LevelTableOrderAndTellingRows) {
    const QList<SegeDistrict>& all = segeDistricts();
    ASSERT_FALSE(all.isEmpty());
    // Provinces by key in UTF-16 order: "İSTANBUL" keys as "istanbul", "ŞIRNAK" as "şırnak" (after z).
    QStringList provinces;
    // A province is noted when it differs from the row before, so the list shows each one once
    // only if its rows stand together.
    for (const SegeDistrict& d : all)
        if (provinces.isEmpty() || provinces.last() != d.province) provinces << d.province;
    EXPECT_EQ(provinces.first(), "ADANA");
    EXPECT_EQ(provinces.last(), "ŞIRNAK");
    EXPECT_LT(provinces.indexOf("YOZGAT"), provinces.indexOf("ŞIRNAK"));
    // Within ADANA "Çukurova" sorts after "Yüreğir".
    const QStringList adana = districtsOf(searchDistricts("adana"));
    EXPECT_EQ(adana.size(), 15);
    // The key begins with ç (U+00E7), which lies above y (U+0079) in code order, unlike in the
    // Turkish alphabet.
    EXPECT_GT(adana.indexOf("Çukurova"), adana.indexOf("Yüreğir"));
    for (const SegeDistrict& d : all) {
        if (d.province == "BAYBURT" && d.district == "Aydıntepe") {
            EXPECT_EQ(d.level, 5);
        }
    }

    // Unreadable items are skipped, the rest kept.
    const QList<SegeDistrict> parsed = parseSegeLevels("X>A:1|B|C:x|D: 2 ;  ; junk; Y>E:6");
    ASSERT_EQ(parsed.size(), 3);
    EXPECT_EQ(parsed[1].district, "D");
    EXPECT_EQ(parsed[1].level, 2);
}

TEST(EysReference, SearchDistricts) {
    const QList<SegeDistrict> sorgun = searchDistricts("Sorgun");
    ASSERT_EQ(sorgun.size(), 1);
    EXPECT_EQ(sorgun[0].province, "YOZGAT");
    EXPECT_EQ(sorgun[0].level, 3);
    EXPECT_EQ(searchDistricts("Yozgat").size(), 14);
    EXPECT_EQ(districtsOf(searchDistricts("Ç")), districtsOf(searchDistricts("ç")));
    EXPECT_EQ(searchDistricts("ç").first().district, "Çukurova");
    EXPECT_TRUE(searchDistricts("   ").isEmpty());
    // A plain c does not find Çankaya; its own spelling does.
    EXPECT_FALSE(districtsOf(searchDistricts("cankaya")).contains("Çankaya"));
    const QList<SegeDistrict> cankaya = searchDistricts("çankaya");
    ASSERT_EQ(cankaya.size(), 1);
    EXPECT_EQ(cankaya[0].level, 1);
    // Prefix matches come first, by province: "ay" starts Ayaş (ANKARA), then AYDIN's districts.
    const QList<SegeDistrict> ay = searchDistricts("ay");
    // Thirty results means the cap was reached, so ranking has to come before the cut, or a prefix
    // match could be lost to a weaker one.
    ASSERT_EQ(ay.size(), 30);
    EXPECT_EQ(ay[0].district, "Ayaş");
    EXPECT_EQ(ay[1].province, "AYDIN");
    // The two names the study spells differently carry the province list's spelling.
    ASSERT_EQ(searchDistricts("19 Mayıs").size(), 1);
    EXPECT_EQ(searchDistricts("19 Mayıs")[0].province, "SAMSUN");
    ASSERT_EQ(searchDistricts("Bahşılı").size(), 1);
    EXPECT_EQ(searchDistricts("Bahşılı")[0].level, 3);
}

TEST(EysReference, SearchIsCappedAtThirty) {
    EXPECT_EQ(searchDistricts("a").size(), 30);
    EXPECT_EQ(searchDistricts("merkez").size(), 30);
    EXPECT_EQ(searchDistricts("istanbul").size(), 30);  // 39 districts
}

TEST(EysReference, FullTableTotals) {
    EXPECT_EQ(segeDistricts().size(), 973);
    int counts[7] = {};
    QSet<QString> provinces;
    for (const SegeDistrict& d : segeDistricts()) {
        // These have to be ASSERTs: they leave the test before a level outside 1 to 6 can index
        // past counts. Slot 0 stays unused so that a level is its own index.
        ASSERT_GE(d.level, 1);
        ASSERT_LE(d.level, 6);
        ++counts[d.level];
        provinces.insert(d.province);
    }
    EXPECT_EQ(provinces.size(), 81);
    // The six counts add up to the 973 rows checked above.
    EXPECT_EQ(counts[1], 67);
    EXPECT_EQ(counts[2], 173);
    EXPECT_EQ(counts[3], 175);
    EXPECT_EQ(counts[4], 215);
    EXPECT_EQ(counts[5], 222);
    EXPECT_EQ(counts[6], 121);
    int istanbul = 0, istanbulFirst = 0;
    for (const SegeDistrict& d : segeDistricts())
        if (d.province == "İSTANBUL") {
            ++istanbul;
            if (d.level == 1) ++istanbulFirst;
        }
    EXPECT_EQ(istanbul, 39);
    EXPECT_EQ(istanbulFirst, 29);
}

// Every district of the shipped province list is found, by its own name or by its province
// (a "Merkez" is reached through its province; İstanbul's 39 through their names).
TEST(EysReference, EveryDistrictOfTheProvinceListIsFound) {
    TrGeo::resetForTests();
    const TrGeo& geo = TrGeo::load();
    int checked = 0;
    for (const QString& province : geo.provinces()) {
        for (const QString& district : geo.districts(province)) {
            // The district must match letter for letter, but provinces are compared by their
            // normalized key because the level table writes them in capitals.
            auto holds = [&](const QList<SegeDistrict>& found) {
                for (const SegeDistrict& d : found)
                    if (d.district == district && eysNormalize(d.province) == eysNormalize(province))
                        return true;
                return false;
            };
            // One search is not enough because results stop at 30: "merkez" and "istanbul" both
            // have more matches than that.
            EXPECT_TRUE(holds(searchDistricts(district)) || holds(searchDistricts(province)))
                << province.toStdString() << " / " << district.toStdString();
            ++checked;
        }
    }
    // Without this count an empty or shortened province list would pass the loop unnoticed.
    EXPECT_EQ(checked, 973);
}

TEST(EysReference, CutoffListsSortedAndReached) {
    const QList<EysCutoffPeriod>& periods = eysCutoffPeriods();
    ASSERT_EQ(periods.size(), 2);
    EXPECT_EQ(periods[0].label, "2026 yılı 1. dönem");
    EXPECT_EQ(periods[1].label, "12.06.2025 – 11.07.2025 dönemi");
    EXPECT_EQ(periods[0].announcedCount, 135);
    EXPECT_EQ(periods[1].announcedCount, 118);

    const QList<EysCutoff>& first = cutoffsOf(periods[0]);
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(first.first().score, 2);
    EXPECT_EQ(first.last().place, "Hatay Belen");
    EXPECT_EQ(first.last().score, 87.3452);
    // Equal neighbours are allowed because places can share a cut-off; five are reached at a score
    // of 2.
    for (qsizetype i = 1; i < first.size(); ++i) EXPECT_LE(first[i - 1].score, first[i].score);
    EXPECT_EQ(&cutoffsOf(periods[0]), &first);  // parsed once
    const QList<EysCutoff>& second = cutoffsOf(periods[1]);
    EXPECT_EQ(second.first().place, "Elazığ Baskil");
    EXPECT_EQ(second.last().place, "İstanbul Arnavutköy");
    EXPECT_EQ(second.last().score, 147.312);

    EXPECT_TRUE(placesWithin(periods[0], 1).isEmpty());
    // A score equal to a cut-off reaches it.
    EXPECT_EQ(placesWithin(periods[0], 2).size(), 5);
    EXPECT_EQ(placesWithin(periods[1], 1.3315).size(), 1);
    EXPECT_EQ(placesWithin(periods[0], 87.3452).size(), first.size());
}

TEST(EysReference, FullCutoffCounts) {
    const QList<EysCutoffPeriod>& periods = eysCutoffPeriods();
    // A partial list cannot satisfy these totals, so the test is skipped with a reason instead of
    // failing.
    if (periods[0].partial() || periods[1].partial()) GTEST_SKIP() << kPartialCutoffs;
    EXPECT_EQ(placesWithin(periods[0], 35).size(), 117);
    EXPECT_EQ(cutoffsOf(periods[0]).size(), 135);
    EXPECT_EQ(placesWithin(periods[1], 35).size(), 108);
    EXPECT_EQ(cutoffsOf(periods[1]).size(), 118);
}

TEST(EysForm, RowChecksNameTheirRowAndTotals) {
    auto row = [](const char* district, const char* years, const char* coefficient,
                  bool beforeTransfer = false) {
        EysRowText r;
        r.district = district;
        r.years = years;
        r.coefficient = coefficient;
        r.beforeTransfer = beforeTransfer;
        return r;
    };
    // Returns the message on failure and the score with a leading = on success, so the two cannot
    // be confused in a comparison.
    auto run = [](const QList<EysRowText>& rows, bool yearsFromRows = true, const char* total = "",
                  bool transferred = false) {
        EysFormInput in;
        in.rows = rows;
        in.yearsFromRows = yearsFromRows;
        in.totalYears = total;
        in.transferred = transferred;
        const auto out = calculateEysFromForm(in);
        return std::holds_alternative<QString>(out)
                   ? std::get<QString>(out)
                   : "=" + eysFormatScore(std::get<EysScoreResult>(out).placementScore);
    };
    EXPECT_EQ(run({row("", "", "")}), "En az bir hizmet satırı girin: ilçe, süre (yıl) ve ilçe katsayısı.");
    EXPECT_EQ(run({row("Sorgun", "", "")}),
              "1. satır: hizmet süresi 0'dan büyük bir sayı olmalıdır (yıl, örn. 7 veya 7.5).");
    // A blank row keeps its number.
    EXPECT_EQ(run({row("A", "7", "4"), row(" ", "", ""), row("B", "75", "2")}),
              "3. satır: hizmet süresi 60 yıldan uzun olamaz. Girilen 75.0 yıl olası değil.");
    EXPECT_EQ(run({row("A", "62.5", "4")}),
              "1. satır: hizmet süresi 60 yıldan uzun olamaz. Girilen 62.5 yıl olası değil.");
    // The decimal comma is accepted: 7.5 × 4 + 7.5 = 37.5.
    EXPECT_EQ(run({row("", "7,5", "4")}), "=37,50");
    EXPECT_EQ(run({row("", "7", "0")}), "=7");
    EXPECT_EQ(run({row("", "7", "10")}), "=77");
    EXPECT_EQ(run({row("", "7", "10.5")}),
              "1. satır: ilçe katsayısı 10'dan büyük olamaz. Katsayıyı TİTCK'nın ilan ettiği listeden "
              "kontrol edin.");
    // Qt's number parsing accepts nan, and comparisons with it are false, so simple range checks
    // would let it through; it needs a refusal of its own.
    EXPECT_EQ(run({row("", "7", "nan")}),
              "1. satır: ilçe katsayısı 0 veya daha büyük bir sayı olmalıdır (örn. 4). En gelişmiş ilçelerde "
              "katsayı 0 olabilir.");
    // All 35 points lie before the transfer, so half of them are lost.
    EXPECT_EQ(run({row("", "7", "4", true)}, true, "", true), "=17,50");

    // These rows hold 9 years and 23 points. With yearsFromRows false the typed total is required
    // and may not be below 9; it may equal it (23 + 9 = 32) or exceed it (23 + 12 = 35).
    const QList<EysRowText> nine{row("", "5", "3"), row("", "4", "2")};
    EXPECT_EQ(
        run(nine, false, "8"),
        "Meslekte geçirilen toplam yıl (8), ilçe satırlarındaki sürelerin toplamından (9) küçük olamaz.");
    EXPECT_EQ(run(nine, false, "9"), "=32");
    EXPECT_EQ(run(nine, false, "12"), "=35");
    EXPECT_EQ(run(nine, false, ""),
              "Meslekte geçirilen toplam yıl 0'dan büyük bir sayı olmalıdır (örn. 12).");
    EXPECT_EQ(run(nine, false, "61"), "Meslekte geçirilen toplam yıl 60'tan büyük olamaz.");
}

TEST(EysForm, ScoreText) {
    // Whole scores print without decimals; others get two, rounded, after a comma.
    EXPECT_EQ(eysFormatScore(35), "35");
    EXPECT_EQ(eysFormatScore(17.5), "17,50");
    EXPECT_EQ(eysFormatScore(22.25), "22,25");
    EXPECT_EQ(eysFormatScore(87.3452), "87,35");
}
