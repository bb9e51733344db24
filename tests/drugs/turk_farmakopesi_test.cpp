/*
 * Checks how the Turkish pharmacopoeia table is read, matched and searched. Text rows become
 * TfKayit records; turkFarmakopesiFor splits a substance text into its parts and matches each
 * against the monographs, while turkFarmakopesiAra picks records by words and kind. The table is
 * shared state, replaced through setTurkFarmakopesiTableForTests, so a test has to install the
 * rows it needs before it looks anything up.
 */
#include "drugs/turk_farmakopesi.h"

#include <gtest/gtest.h>

#include "support/davo_test.h"

using namespace davo;

namespace {

// The rows the matching cases need, in the table's own form.
const char* kFixture =
    "TFB|TFB-01/2018:00001|Abakavir sülfat|Abacavir sulfate|Abacaviri sulfas|EP-01/2017:2589|Ek 7.1 s. 383 "
    "(TFB-01/2018:00001);TF 2017 Cilt III s. 1495 (TFB-01/2016:00001)\n"
    "TFA|TFA-01/2017:20098|2-etil hekzanoik asit|2-ethylhexanoic acid (2.4.28)||EP-01/2008:20428|TF 2017 "
    "Cilt I s. "
    "177 (TFA-01/2017:20098)\n"
    "TFM|TFM-01/2017:14002|Adasoğanı şurubu, pediyatrik, afyon|Paediatric opiate squill linctus||BP|TF 2017 "
    "Cilt VI "
    "s. 4566 (TFM-01/2017:14002)\n"
    "TFM|TFM-01/2017:14010|Demir sülfat şurubu|Ferrous sulfate syrup|||\n"
    "TFB|TFB-1|Amoksisilin trihidrat|Amoxicillin trihydrate|||\n"
    "TFB|TFB-2|Diklofenak potasyum|Diclofenac potassium|||\n"
    "TFB|TFB-3|Diklofenak sodyum|Diclofenac sodium|||\n"
    "TFB|TFB-4|Metformin hidroklorür||||\n"
    "TFB|TFB-5|Glukoz||||\n"
    "TFB|TFB-6|Sodyum hidrojen karbonat||||\n"
    "TFB|TFB-7|Hidroklorotiyazit||||\n"
    "TFB|TFB-8|Parasetamol||||\n"
    "TFB|TFB-9|Metiyonin||||\n"
    "TFB|TFB-10|Metiyonin-DL||||\n"
    "TFB|TFB-11|Dipotasyum fosfat||||\n"
    "TFB|TFB-12|Amlodipin besilat||||\n"
    "TFB|TFB-13|Valsartan||||\n"
    "TFB|TFB-14|Demir sülfat||||\n"
    "TFA|TFA-9|Glukoz tayini||||\n"
    "\n"
    "TFB|too|few|columns\n";

// Puts the fixture rows back before each test, so a test that swaps in another table does not
// affect the next one.
struct TurkFarmakopesiTest : DavoTest {
    void SetUp() override {
        DavoTest::SetUp();
        setTurkFarmakopesiTableForTests(QString::fromUtf8(kFixture));
    }
    static QStringList names(const TfIlacEslesmesi& m) {
        QStringList out;
        for (const TfKayit& k : m.kayitlar) out << k.turkce;
        return out;
    }
};

}  // namespace

TEST_F(TurkFarmakopesiTest, ParsesRowsAndSkipsShortOnes) {
    const QList<TfKayit>& all = turkFarmakopesiKayitlari();
    // The fixture has 19 rows of seven columns. The empty line and the four-column row at its end
    // are skipped and do not become partial records.
    ASSERT_EQ(all.size(), 19);
    const TfKayit& first = all[0];
    EXPECT_EQ(first.tur, TfTur::monograf);
    EXPECT_EQ(first.tfNo, "TFB-01/2018:00001");
    EXPECT_EQ(first.latince, "Abacaviri sulfas");
    // The last column is split at semicolons into places of publication, in their written order.
    EXPECT_EQ(first.yayinYerleri, QStringList({"Ek 7.1 s. 383 (TFB-01/2018:00001)",
                                               "TF 2017 Cilt III s. 1495 (TFB-01/2016:00001)"}));
    EXPECT_EQ(all[1].tur, TfTur::genel);
    EXPECT_EQ(all[2].tur, TfTur::majistral);
    // An empty last column gives no place at all, not a single blank one.
    EXPECT_TRUE(all[4].yayinYerleri.isEmpty());
    // The short form drops the bracketed number at the end.
    EXPECT_EQ(yayinYeriKisa(first.yayinYerleri[1]), "TF 2017 Cilt III s. 1495");
}

TEST_F(TurkFarmakopesiTest, MatchesSubstancesLevelByLevel) {
    struct Case {
        const char* text;
        TfEslesme level;
        QStringList names;
    };
    // The levels run from strict to loose: tam once spellings and synonyms are evened out, hidrat
    // when the hydrate word is ignored, tuz when the salt is ignored. "Diklofenak" then reaches
    // both its potassium and its sodium salt.
    const QList<Case> cases{
        {"Amoksisilin trihidrat", TfEslesme::tam, {"Amoksisilin trihidrat"}},
        {"Amoksisilin", TfEslesme::hidrat, {"Amoksisilin trihidrat"}},
        {"Diklofenak", TfEslesme::tuz, {"Diklofenak potasyum", "Diklofenak sodyum"}},
        {"Metformin HCl", TfEslesme::tam, {"Metformin hidroklorür"}},
        {"Dekstroz", TfEslesme::tam, {"Glukoz"}},
        {"Sodyum bikarbonat", TfEslesme::tam, {"Sodyum hidrojen karbonat"}},
        {"Hidroklorotiyazid", TfEslesme::tam, {"Hidroklorotiyazit"}},
        {"Asetaminofen (parasetamol)", TfEslesme::tam, {"Parasetamol"}},
        {"DL-Metiyonin", TfEslesme::tam, {"Metiyonin", "Metiyonin-DL"}},
        {"Dibazik potasyum fosfat", TfEslesme::tam, {"Dipotasyum fosfat"}},
        {"  Demir  sülfat ", TfEslesme::tam, {"Demir sülfat"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QList<TfIlacEslesmesi> m = turkFarmakopesiFor(QString::fromUtf8(c.text));
        // One substance gives one match, however many records that match holds. Fatal, because
        // m[0] is read next.
        ASSERT_EQ(m.size(), 1);
        // The searched text is kept as typed apart from its outer blanks: "Demir  sülfat" keeps
        // the double space inside.
        EXPECT_EQ(m[0].arama, QString::fromUtf8(c.text).trimmed());
        EXPECT_EQ(m[0].eslesme, c.level);
        EXPECT_EQ(names(m[0]), c.names);
    }
}

TEST_F(TurkFarmakopesiTest, CombinationsKeepOrderAndNameEachRecordOnce) {
    // The comma and the slash both separate substances, and the matches follow the order of the
    // text.
    const QList<TfIlacEslesmesi> m =
        turkFarmakopesiFor(QString("Amlodipin besilat, Valsartan / Hidroklorotiyazid"));
    ASSERT_EQ(m.size(), 3);
    EXPECT_EQ(names(m[0]), QStringList{"Amlodipin besilat"});
    EXPECT_EQ(names(m[1]), QStringList{"Valsartan"});
    EXPECT_EQ(names(m[2]), QStringList{"Hidroklorotiyazit"});

    // Three parts but one match: the second parasetamol finds a record that is already named, and
    // Kafein is not in the table.
    const QList<TfIlacEslesmesi> twice = turkFarmakopesiFor(QString("Parasetamol + parasetamol; Kafein"));
    ASSERT_EQ(twice.size(), 1);
    EXPECT_EQ(names(twice[0]), QStringList{"Parasetamol"});
}

TEST_F(TurkFarmakopesiTest, NoMatchForBlankTextUnknownNamesOrShortSaltlessWords) {
    EXPECT_TRUE(turkFarmakopesiFor(std::nullopt).isEmpty());
    EXPECT_TRUE(turkFarmakopesiFor(QString("  ")).isEmpty());
    EXPECT_TRUE(turkFarmakopesiFor(QString("Kafein")).isEmpty());
    // Without the salt words only "bor" is left, too short to match on.
    setTurkFarmakopesiTableForTests(QString("TFB|X|Bor sülfat||||\nTFB|Y|Bor||||\n"));
    EXPECT_TRUE(turkFarmakopesiFor(QString("Bor fosfat")).isEmpty());
    // Compounding records and general chapters are never matched.
    setTurkFarmakopesiTableForTests(QString("TFM|X|Glukoz||||\nTFA|Y|Parasetamol||||\n"));
    // Glukoz and Parasetamol both match as monographs under the fixture rows; here their kind
    // alone keeps them out.
    EXPECT_TRUE(turkFarmakopesiFor(QString("Glukoz")).isEmpty());
    EXPECT_TRUE(turkFarmakopesiFor(QString("Parasetamol")).isEmpty());
}

TEST_F(TurkFarmakopesiTest, SearchFoldsWordsAndFiltersByKind) {
    auto numbers = [](const QList<TfKayit>& list) {
        QStringList out;
        for (const TfKayit& k : list) out << k.tfNo;
        return out;
    };
    // A search without words excludes nothing, so the kind is the sole limit in the next line: the
    // fixture has two TFA rows.
    EXPECT_EQ(turkFarmakopesiAra(QString()).size(), turkFarmakopesiKayitlari().size());
    EXPECT_EQ(turkFarmakopesiAra(QString("   "), TfTur::genel).size(), 2);
    EXPECT_EQ(numbers(turkFarmakopesiAra(QString("sülfat"), TfTur::majistral)),
              QStringList{"TFM-01/2017:14010"});
    // Folding lets "SULFAT" meet "sülfat". Without a kind, monographs and compounding records come
    // together in table order.
    EXPECT_EQ(numbers(turkFarmakopesiAra(QString("SULFAT"))),
              QStringList({"TFB-01/2018:00001", "TFM-01/2017:14010", "TFB-14"}));
    // Every word must be found, in any of the names or the number.
    EXPECT_EQ(numbers(turkFarmakopesiAra(QString("abacaviri 2018"))), QStringList{"TFB-01/2018:00001"});
    EXPECT_EQ(numbers(turkFarmakopesiAra(QString("ethylhexanoic"))), QStringList{"TFA-01/2017:20098"});
    // Both words occur in the table, but no single record holds the two.
    EXPECT_TRUE(turkFarmakopesiAra(QString("abakavir sodyum")).isEmpty());
}

TEST(TfKayit, SourceNames) {
    // The beginning of the source decides the name. A bare number such as 01/2011:1881 counts as
    // European, outer blanks are ignored, and an unknown source such as "EANM" is returned as it
    // stands.
    const QList<QPair<QString, QString>> cases{
        {"EP-01/2008:20428", "Avrupa Farmakopesi · EP-01/2008:20428"},
        {"USP", "ABD Farmakopesi (USP)"},
        {"BP", "İngiliz Farmakopesi (BP)"},
        {"NF", "ABD Ulusal Formüleri (NF)"},
        {" TF ", "Türk Farmakopesi (özgün)"},
        {"01/2011:1881", "Avrupa Farmakopesi · 01/2011:1881"},
        {"IP-2.2.13", "Uluslararası Farmakope · IP-2.2.13"},
        {"EANM", "EANM"},
        {"", ""},
    };
    for (const auto& [kaynak, ad] : cases) {
        TfKayit k;
        k.kaynak = kaynak;
        EXPECT_EQ(k.kaynakAdi(), ad) << kaynak.toStdString();
    }
    TfKayit english;
    english.ingilizce = "Glucose";
    // Without a Turkish name the English one stands in.
    EXPECT_EQ(english.ad(), "Glucose");
}

TEST(TurkFarmakopesiTable, ShippedTableHoldsTheTellingRows) {
    // Asks for the shipped table explicitly: this test does not use the fixture class, and an
    // earlier test may have left its own rows in place.
    setTurkFarmakopesiTableForTests(std::nullopt);
    const QList<TfKayit>& all = turkFarmakopesiKayitlari();
    // Fatal, because the first three records are read by index below.
    ASSERT_GE(all.size(), 3);
    EXPECT_EQ(all[0].turkce, "Abakavir sülfat");
    EXPECT_EQ(all[0].kaynakAdi(), "Avrupa Farmakopesi · EP-01/2017:2589");
    EXPECT_EQ(all[1].ingilizce, "2-ethylhexanoic acid (2.4.28)");
    EXPECT_EQ(all[2].tur, TfTur::majistral);
    EXPECT_EQ(all[2].yayinYerleri, QStringList{"TF 2017 Cilt VI s. 4566 (TFM-01/2017:14002)"});
    // The sample rows name real monographs and leave numbers and pages empty.
    for (int i = 3; i < all.size(); ++i) {
        EXPECT_TRUE(all[i].tfNo.isEmpty() && all[i].yayinYerleri.isEmpty()) << all[i].turkce.toStdString();
        EXPECT_FALSE(all[i].turkce.isEmpty());
    }
    EXPECT_EQ(turkFarmakopesiFor(QString("Parasetamol")).size(), 1);
    setTurkFarmakopesiTableForTests(std::nullopt);
}
