// The drug records converted from the published product lists (tools/make_drug_data.py): what
// each list brings, how the lists join, and what no list fills stays empty.
#include "support/drug_data.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QSet>

#include "drugs/paid_drug.h"

using namespace davo;
using davo::test::drugData;

namespace {

const QHash<QString, QVariantMap>& byBarcode() {
    static const QHash<QString, QVariantMap> map = [] {
        QHash<QString, QVariantMap> m;
        for (const QVariantMap& d : drugData().drugs) m.insert(d.value("barcode").toString(), d);
        return m;
    }();
    return map;
}

int countOf(const char* source, const char* what) {
    return drugData().counts.value(source).toMap().value(what).toInt();
}

}  // namespace

TEST(DrugDataTest, CountsPerSourceAndJoined) {
    const QList<QVariantMap>& drugs = drugData().drugs;
    int onEk4a = 0, active = 0, passive = 0, withSubstance = 0;
    for (const QVariantMap& d : drugs) {
        onEk4a += d.value("inEk4a").toBool();
        active += d.value("eRxStatus").toString() == "Aktif";
        passive += d.value("eRxStatus").toString() == "Pasif";
        withSubstance += d.contains("activeSubstance");
    }
    // Rows of each list, the rows skipped for a bad barcode, and the duplicates folded into one.
    const struct {
        const char* source;
        int rows, invalid, duplicates, products;
    } lists[] = {
        {"skrs", 7837 + 9699, 35, 0, 17501}, {"licensed", 22205, 155, 54, 21996}, {"ek4a", 8078, 0, 0, 8078}};
    for (const auto& l : lists) {
        SCOPED_TRACE(l.source);
        EXPECT_EQ(countOf(l.source, "rows"), l.rows);
        EXPECT_EQ(countOf(l.source, "invalidBarcodes"), l.invalid);
        EXPECT_EQ(countOf(l.source, "duplicates"), l.duplicates);
        EXPECT_EQ(countOf(l.source, "products"), l.products);
    }
    EXPECT_EQ(drugData().counts.value("ek4aAndLicensed").toInt(), 7556);
    EXPECT_EQ(drugData().counts.value("licensedOnly").toInt(), 10713);
    EXPECT_EQ(drugData().counts.value("ek4aOnly").toInt(), 231);
    EXPECT_EQ(drugs.size(), 17501 + 10713 + 231);
    EXPECT_EQ(drugs.size(), drugData().counts.value("products").toInt());
    EXPECT_EQ(onEk4a, 8078);
    EXPECT_EQ(active, 7836);
    EXPECT_EQ(passive, 9665);
    // The licensed products whose row names a substance, and the medicines given one by their ATC
    // code.
    EXPECT_EQ(withSubstance, 26322);
    EXPECT_EQ(drugData().counts.value("licensedSetAside").toInt(), 134);
}

TEST(DrugDataTest, MedicinesTakeTheirSubstanceFromTheirAtcCode) {
    const struct {
        const char* barcode;
        const char* substance;  // empty: none
    } cases[] = {
        {"8699502014121", "warfarin"},   // WARFMADIN: no substance in the licensed list, code B01AA03
        {"8699502013384", "warfarin"},   // COUMADIN: its licensed row (WARFMADİN) is set aside
        {"8699548094408", "ibuprofen"},  // BRUFEN: from the licensed list, unchanged
        {"8680741520283", "salmeterol and fluticasone"},  // a combination its code names whole
        {"8680760090255", "valsartan and diuretics"},     // the first substance and the kind of the rest
        {"8699522285785", ""},  // AUGMENTIN-BID: "amoxicillin and enzyme inhibitor" names no partner
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.barcode);
        ASSERT_TRUE(byBarcode().contains(c.barcode));
        EXPECT_EQ(byBarcode()[c.barcode].value("activeSubstance").toString(), c.substance);
    }
    // What stays empty is a combination whose code cannot name it, at most a tenth of what had none.
    int empty = 0;
    for (const QVariantMap& d : drugData().drugs) {
        const QString atc = d.value("atc").toString();
        if (atc.size() != 7 || atc.startsWith(QLatin1Char('V')) || d.contains("activeSubstance")) continue;
        ++empty;
        // SKRS folds some i's of the WHO names to dotless ones ("tropıcamıde combınatıons").
        const QString who = d.value("atcName").toString().toLower().replace(QChar(0x131), QLatin1Char('i'));
        EXPECT_TRUE(who.contains(" and ") || who.contains("combination") || who.contains("various") ||
                    who.contains(" with "))
            << d.value("barcode").toString().toStdString() << " " << who.toStdString();
    }
    EXPECT_EQ(empty, drugData().counts.value("substanceStillEmpty").toInt());
    EXPECT_LE(empty, 470);
}

TEST(DrugDataTest, OneProductPerRecordAndNoNullFirm) {
    // Barcodes the licensed list gives two products: the record describes the one EK-4/A names.
    const struct {
        const char* barcode;
        const char* name;
        const char* publicNo;
        const char* substance;
    } cases[] = {
        {"8699532091635", "Xaprev 2,5 mg Film Kaplı Tablet, 56 adet", "A19885", "Apiksaban"},
        {"8699540022911", "Vorisper 200 mg Film Kaplı Tablet, 30 adet", "A19884", "Vorikonazol"},
        {"8680150350112", "AKNEFLOKS %1 KREM, 30 G", "A14630", "nadifloksasin"},
        {"8680150340052", "SULJEL JEL % 3 JEL, 30 G", "A14579", "nimesulide"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.barcode);
        const QVariantMap& d = byBarcode()[c.barcode];
        EXPECT_EQ(d.value("name").toString(), c.name);
        EXPECT_EQ(d.value("publicNo").toString(), c.publicNo);
        EXPECT_EQ(d.value("activeSubstance").toString(), c.substance);
    }
    for (const QVariantMap& d : drugData().drugs)
        ASSERT_NE(d.value("company").toString().toUpper(), "NULL")
            << d.value("barcode").toString().toStdString();
    // SKRS's "NULL": the licence holder where the licensed list has one, else no firm.
    EXPECT_EQ(byBarcode()["8699753950018"].value("company").toString(), "NOBEL İLAÇ SAN. VE TİC. A.Ş.");
    EXPECT_FALSE(byBarcode()["5016003180309"].contains("company"));
}

TEST(DrugDataTest, ProductsAsTheListsGiveThem) {
    const struct {
        const char* barcode;
        QVariantMap fields;   // these keys with these values
        QStringList missing;  // and none of these
    } cases[] = {
        // PAROL 500 MG 20 TB of EK-4/A, joined with SKRS and the licensed list.
        {"8699717010109",
         {{"inEk4a", true},
          {"publicNo", "A05960"},
          {"equivalentGroup", "E187A"},
          {"atc", "N02BE01"},
          {"prescriptionType", "Normal"},
          {"activeSubstance", "parasetamol"},
          {"eRxStatus", "Aktif"},
          {"name", "PAROL 500 MG 20 TABLET"},
          {"atcName", "paracetamol"}},
         {"listedOn"}},
        // Active on e-prescription (a UPC-A code, keyed with its leading 0), not on EK-4/A: false
        // is written, never left to the record's default.
        {"0382903206858",
         {{"inEk4a", false}, {"eRxStatus", "Aktif"}, {"atc", "V07AY"}},
         {"publicNo", "equivalentGroup", "listedOn", "activeSubstance"}},
        // Passive on e-prescription, still on EK-4/A.
        {"8699541014304", {{"inEk4a", true}, {"eRxStatus", "Pasif"}, {"equivalentGroup", "E111B"}}, {}},
        // Only in the licensed list: substance, ATC code and licence holder, no SKRS fields.
        {"8699560890071",
         {{"inEk4a", false},
          {"name", "PAROL 200 MG SUPOZİTUVAR, 10 ADET"},
          {"activeSubstance", "parasetamol"},
          {"company", "ATABAY İLAÇ FABRİKASI A.Ş."}},
         {"eRxStatus", "prescriptionType", "atcName"}},
        // On EK-4/A with its entry date.
        {"8699717010116", {{"inEk4a", true}, {"listedOn", "2011-06-30"}, {"equivalentGroup", "E187H"}}, {}},
        // The licensed list ends this substance list with a comma; the record does not.
        {"8699578011260", {{"activeSubstance", "kafein, parasetamol"}, {"publicNo", "A03379"}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.barcode);
        ASSERT_TRUE(byBarcode().contains(c.barcode));
        const QVariantMap& d = byBarcode()[c.barcode];
        for (auto it = c.fields.begin(); it != c.fields.end(); ++it)
            EXPECT_EQ(d.value(it.key()), it.value()) << it.key().toStdString();
        for (const QString& key : c.missing) EXPECT_FALSE(d.contains(key)) << key.toStdString();
    }
    // Rows whose barcode is no valid EAN-13 are skipped: a wrong check digit, the UPC-A code
    // without its 0, a stray character.
    for (const char* bad : {"8699607695014", "382903206858", ":8683060090130", "86995870l3286"})
        EXPECT_FALSE(byBarcode().contains(bad)) << bad;
    EXPECT_FALSE(PaidDrug::fromMap(byBarcode()["8699560890071"]).inEk4a);
}

TEST(DrugDataTest, EveryRecordDecodesAndWhatNoListGivesStaysEmpty) {
    QSet<QString> barcodes;
    for (const QVariantMap& map : drugData().drugs) {
        const PaidDrug d = PaidDrug::fromMap(map);  // throws on a record of the wrong shape
        ASSERT_TRUE(map.contains("inEk4a")) << d.barcode.toStdString();
        ASSERT_EQ(d.barcode.size(), 13);
        const QString substance = map.value("activeSubstance").toString();
        ASSERT_FALSE(substance.endsWith(',') || substance.endsWith(' ')) << d.barcode.toStdString();
        barcodes.insert(d.barcode);
        for (const char* key :
             {"discounts", "specialDiscount", "pharmacistDiscount", "sgkCodes", "sgkMatch", "oldBarcodes",
              "trGroup", "activationDates", "deactivationDates", "category", "note", "paymentActive"})
            ASSERT_FALSE(map.contains(key)) << d.barcode.toStdString() << " " << key;
    }
    EXPECT_EQ(barcodes.size(), drugData().drugs.size());  // one record per barcode

    const PaidDrugMeta meta = PaidDrugMeta::fromMap(drugData().meta);
    EXPECT_TRUE(meta.discountTiers.isEmpty());
    QStringList names;
    for (const auto& [name, info] : meta.sources) names << name;
    EXPECT_EQ(names, (QStringList{"SKRS E-Reçete Listesi, 09.06.2025",
                                  "TİTCK Ruhsatlı Beşeri Tıbbi Ürünler Listesi, 05.06.2025",
                                  "SGK EK-4/A, 24.06.2026"}));
}
