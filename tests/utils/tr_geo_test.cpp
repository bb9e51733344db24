/*
 * Reads the province and district list, both from the shipped file and from small JSON texts, and
 * searches the list of pharmacy faculties. TrGeo::load keeps one shared object, so tests that
 * depend on a fresh read call resetForTests first. The faculty tests use positions in the full
 * list as expected results, so they depend on its order.
 */
#include "utils/tr_geo.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <stdexcept>

#include "accounts/pharmacy_faculties.h"
#include "utils/platform/asset_bundle.h"

using namespace davo;

TEST(TrGeo, ShippedFileHoldsEveryProvinceAndDistrict) {
    // Drops what an earlier test may have loaded, so the file is really read here.
    TrGeo::resetForTests();
    const TrGeo& geo = TrGeo::load();
    const QStringList provinces = geo.provinces();
    ASSERT_EQ(provinces.size(), 81);
    int districts = 0;
    for (const QString& p : provinces) {
        EXPECT_FALSE(geo.districts(p).isEmpty()) << p.toStdString();
        districts += static_cast<int>(geo.districts(p).size());
    }
    EXPECT_EQ(districts, 973);
    // Turkish alphabetical order: the dotless and dotted i, Ç and Ş sort as Turkish letters.
    EXPECT_EQ(provinces.first(), "Adana");
    EXPECT_EQ(provinces.mid(1, 3), (QStringList{"Adıyaman", "Afyonkarahisar", "Ağrı"}));
    EXPECT_EQ(provinces.last(), "Zonguldak");
    EXPECT_LT(provinces.indexOf("Çorum"), provinces.indexOf("Denizli"));
    EXPECT_LT(provinces.indexOf("Isparta"), provinces.indexOf("İstanbul"));
    EXPECT_LT(provinces.indexOf("İzmir"), provinces.indexOf("Kahramanmaraş"));
    EXPECT_EQ(geo.districts("İstanbul").size(), 39);
    EXPECT_EQ(geo.districts("Ankara").size(), 25);
    EXPECT_TRUE(geo.isValid("İzmir", "Karşıyaka"));
    EXPECT_TRUE(geo.isValid("Ankara", "Çankaya"));
    EXPECT_TRUE(geo.isValid("Düzce", "Akçakoca"));
    EXPECT_FALSE(geo.isValid("Ankara", "Kadıköy"));
    EXPECT_TRUE(geo.districts(std::nullopt).isEmpty());
    EXPECT_TRUE(geo.districts("Atlantis").isEmpty());
    // A second load hands back the same object, not a new copy.
    EXPECT_EQ(&TrGeo::load(), &geo);
}

TEST(TrGeo, KeepsTheFileOrderAndRefusesOtherShapes) {
    // The names are deliberately out of alphabetical order, so a parser that sorted its keys would
    // fail. An empty district list is accepted, and escapes are decoded.
    const TrGeo geo = TrGeo::fromJson(R"({"Zeta": ["b", "a"], "Alfa": [], "Orta\"": ["x\\y"]})");
    EXPECT_EQ(geo.provinces(), (QStringList{"Zeta", "Alfa", "Orta\""}));
    EXPECT_EQ(geo.districts("Zeta"), (QStringList{"b", "a"}));
    EXPECT_EQ(geo.districts("Orta\""), (QStringList{"x\\y"}));
    // In turn: not an object, a district value that is no list, a list item that is no text, a
    // missing closing brace, no content, and text after the end.
    for (const char* bad : {"[]", "{\"A\": \"b\"}", "{\"A\": [1]}", "{\"A\": [\"b\"]", "", "{} x"})
        EXPECT_THROW(TrGeo::fromJson(bad), std::runtime_error) << bad;
}

TEST(TrGeo, AFailedLoadIsRetried) {
    QTemporaryDir dir;
    // Without this reset load could return the object it already holds and never look in the empty
    // directory.
    TrGeo::resetForTests();
    AssetBundle::setRoot(dir.path());
    EXPECT_THROW(TrGeo::load(), std::runtime_error);
    // Brings back the default root. No reset follows, so the next load succeeds only if the
    // failure was not remembered.
    AssetBundle::setRoot({});
    EXPECT_EQ(TrGeo::load().provinces().size(), 81);
}

TEST(PharmacyFaculties, SearchAndCanonicalFormFollowTurkishCapitals) {
    const QStringList& all = pharmacyFaculties();
    ASSERT_EQ(all.size(), 54);
    // Typed with a plain i, the word must match the capital İ; the eight hits stand side by side
    // in the list.
    EXPECT_EQ(searchPharmacyFaculties("istanbul"), all.mid(27, 8));
    EXPECT_EQ(searchPharmacyFaculties("fırat"), QStringList{all.at(21)});
    EXPECT_EQ(searchPharmacyFaculties("  ankara   medipol "), QStringList{all.at(6)});
    EXPECT_EQ(searchPharmacyFaculties("   "), all);
    EXPECT_EQ(canonicalPharmacyFaculty("  hacettepe   üniversitesi eczacılık\tfakültesi "),
              "HACETTEPE ÜNİVERSİTESİ ECZACILIK FAKÜLTESİ");
    // The canonical form needs the full name, whereas a search is content with some of its words.
    EXPECT_EQ(canonicalPharmacyFaculty("Hacettepe Eczacılık"), std::nullopt);
    // A no-break space from a pasted name is white space like any other.
    EXPECT_EQ(canonicalPharmacyFaculty(QString::fromUtf8("ege\u00a0üniversitesi eczacılık fakültesi")),
              "EGE ÜNİVERSİTESİ ECZACILIK FAKÜLTESİ");
    EXPECT_EQ(searchPharmacyFaculties(QString::fromUtf8("ankara\u00a0medipol")), QStringList{all.at(6)});
}
