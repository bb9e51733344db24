#include "drugs/regulatory_flags.h"

#include <gtest/gtest.h>

#include <QSet>

#include "drugs/reference_tables.h"
#include "drugs/who_eml.h"
#include "support/temp_documents.h"
#include "utils/platform/asset_bundle.h"

using namespace davo;

namespace {

// Rows the lookups need beyond the shipped ones; given to the parsers in place of the tables.
const QString kVehicleFixture = QStringLiteral(
    "N05AA01|Klorpromazin|2:Oral formlar için 2. Seviye;3:Parenteral formlar için 3. Seviye\n"
    "A02BC05|Esomeprazol|2:\n"
    "\n"
    "N02BF01|Gabapentin|2:\n"
    "L04AG16|Rozanoliksizumab|1:\n"
    "B01AC06|Seviyesiz|x:metin;2 seviye\n"
    "C01|eksik\n"
    "A02BC05|Esomeprazol|1:Sonraki satır\n");

const QString kMonitoringFixture = QStringLiteral(
    "abatasept|Abatasept|Orencia|15.07.2014\n"
    "aklidinyum bromur formoterol fumarat dihidrat|Aklidinyum bromür, formoterol fumarat "
    "dihidrat|Brimica|03.03.2023\n"
    "eksik|Eksik|3 sütun\n");

struct RegulatoryFlagsTest : ::testing::Test {
    void SetUp() override { setRegulatoryTablesForTests(kVehicleFixture, kMonitoringFixture); }
    void TearDown() override { setRegulatoryTablesForTests(std::nullopt, std::nullopt); }
};

}  // namespace

TEST(AtcChanges, TheTableHoldsTwentyEightOneToOnePairs) {
    const auto pairs = atcChangeTable();
    ASSERT_EQ(pairs.size(), 28);
    QSet<QString> olds, currents;
    for (const auto& [from, to] : pairs) {
        EXPECT_EQ(from.size(), 7);
        EXPECT_EQ(to.size(), 7);
        olds.insert(from);
        currents.insert(to);
    }
    EXPECT_EQ(olds.size(), 28);
    EXPECT_EQ(currents.size(), 28);  // every current code has exactly one old code
    EXPECT_TRUE(olds.intersect(currents).isEmpty());
    EXPECT_TRUE(pairs.contains(QPair<QString, QString>("J05AB04", "J05AP01")));
    EXPECT_TRUE(pairs.contains(QPair<QString, QString>("N03AX16", "N02BF02")));
}

TEST(AtcChanges, CurrentCodeAndEquivalents) {
    EXPECT_EQ(atcGuncel(QStringLiteral("l04aa 38")), "L04AE02");
    EXPECT_EQ(atcGuncel(QStringLiteral("L04AE02")), "L04AE02");
    EXPECT_EQ(atcGuncel(QStringLiteral("a10ba02")), "A10BA02");
    EXPECT_EQ(atcGuncel(QStringLiteral("  ")), std::nullopt);
    EXPECT_EQ(atcGuncel(std::nullopt), std::nullopt);
    EXPECT_EQ(atcEsKodlari("N03AX12"), (QStringList{"N03AX12", "N02BF01"}));
    EXPECT_EQ(atcEsKodlari("n02bf01"), (QStringList{"N02BF01", "N03AX12"}));
    EXPECT_EQ(atcEsKodlari("A02BC05"), QStringList{"A02BC05"});
}

TEST_F(RegulatoryFlagsTest, VehicleWarnings) {
    const auto klor = vehicleWarningFor(QStringLiteral("  n05aa01 "));
    ASSERT_TRUE(klor);
    EXPECT_EQ(klor->name, "Klorpromazin");
    EXPECT_EQ(klor->maxLevel(), 3);
    EXPECT_EQ(klor->detail(), "Oral formlar için 2. Seviye · Parenteral formlar için 3. Seviye");

    // A later row with the same code replaces the earlier one.
    const auto eso = vehicleWarningFor(QStringLiteral("A02BC05"));
    ASSERT_TRUE(eso);
    EXPECT_EQ(eso->maxLevel(), 1);
    EXPECT_EQ(eso->detail(), "Sonraki satır");

    EXPECT_FALSE(vehicleWarningFor(QStringLiteral("N05AA")));
    EXPECT_EQ(vehicleWarningFor(QStringLiteral("N05AA01X"))->name, "Klorpromazin");
    EXPECT_EQ(vehicleWarningFor(QStringLiteral("N03AX12"))->name, "Gabapentin");  // old code, current row
    EXPECT_EQ(vehicleWarningFor(QStringLiteral("L04AL02"))->name,
              "Rozanoliksizumab");                               // current code, old row
    EXPECT_FALSE(vehicleWarningFor(QStringLiteral("B01AC06")));  // no valid level
    EXPECT_FALSE(vehicleWarningFor(std::nullopt));
}

TEST_F(RegulatoryFlagsTest, AdditionalMonitoring) {
    EXPECT_EQ(regulatoryTableParseCount(), 0);
    EXPECT_FALSE(additionalMonitoringFor(QStringLiteral("   ")));
    EXPECT_EQ(regulatoryTableParseCount(), 0);  // a blank text builds nothing

    EXPECT_EQ(additionalMonitoringFor(QStringLiteral("ABATASEPT"))->addedOn, "15.07.2014");
    EXPECT_EQ(additionalMonitoringFor(QStringLiteral("  Abatasept "))->addedOn, "15.07.2014");
    EXPECT_EQ(additionalMonitoringFor(QStringLiteral("Aklidinyum bromür, formoterol fumarat dihidrat"))->name,
              "Aklidinyum bromür, formoterol fumarat dihidrat");
    EXPECT_FALSE(additionalMonitoringFor(QStringLiteral("Formoterol fumarat dihidrat, aklidinyum bromür")));
    EXPECT_FALSE(additionalMonitoringFor(QStringLiteral("Eksik")));
    EXPECT_EQ(foldSubstanceKey(QStringLiteral("Ácido  ŞÜKRÜ-2")), "cido sukru 2");
}

TEST(RegulatoryFlagsShipped, TheBuiltInTablesHoldTheirRows) {
    setRegulatoryTablesForTests(std::nullopt, std::nullopt);
    EXPECT_EQ(vehicleWarningFor(QStringLiteral("M02AA13"))->detail(), "Sadece göz preparatları");
    EXPECT_EQ(vehicleWarningFor(QStringLiteral("A02BC05"))->maxLevel(), 2);
    EXPECT_EQ(additionalMonitoringFor(QStringLiteral("Zilukoplan"))->addedOn, "19.12.2025");
    // Both ship as samples of the agency's lists and say so in their first line.
    EXPECT_TRUE(vehicleTablePartialNote().value_or("").startsWith("Kısmi tablo:"));
    EXPECT_TRUE(monitoringTablePartialNote().value_or("").startsWith("Kısmi tablo:"));
}

TEST(RegulatoryFlags, OnlyALeadingKismiTabloLineMarksATablePartial) {
    setRegulatoryTablesForTests(QStringLiteral("\n  Kısmi tablo: örnek  \nA02BC05|Esomeprazol|2:\n"),
                                kMonitoringFixture);
    EXPECT_EQ(vehicleTablePartialNote(), "Kısmi tablo: örnek");
    EXPECT_EQ(vehicleWarningFor(QStringLiteral("A02BC05"))->maxLevel(), 2);  // the note is no row
    EXPECT_FALSE(monitoringTablePartialNote());
    EXPECT_FALSE(partialTableNote(QStringLiteral("A02BC05|Esomeprazol|2:\nKısmi tablo: sonra\n")));
    EXPECT_FALSE(partialTableNote(QStringLiteral("Kısmi tablo|A|B|C\n")));
    setRegulatoryTablesForTests(std::nullopt, std::nullopt);
}

// The shipped table against the 2023 Model Lists it was built from.
TEST(WhoEml, ShippedTableHoldsTheWhole2023Lists) {
    setWhoEmlTableForTests(std::nullopt);
    QSet<QString> medicines;
    QSet<QString> children;
    QSet<QString> codes;
    QStringList routed;
    for (const QStringList& row : tableRows(QString::fromUtf8(AssetBundle::load(kWhoEmlAssetPath)))) {
        ASSERT_TRUE(row.size() == 4 || row.size() == 5) << row.join('|').toStdString();
        // A fifth column names the route where the lists tell a code's routes apart.
        const QString route = row.value(4);
        if (row.size() == 5) {
            EXPECT_TRUE(route == "parenteral" || route == "oral") << row.join('|').toStdString();
            routed << row[0] + ":" + route;
        }
        if (!row[2].isEmpty()) medicines << row[1];  // a route only classified is no listed medicine
        if (row[2].contains("EMLc ")) children << row[1];
        if (row[0].isEmpty()) continue;
        EXPECT_EQ(row[0].size(), 7) << row[0].toStdString();
        EXPECT_FALSE(codes.contains(row[0] + route)) << row[0].toStdString();
        codes << row[0] + route;
    }
    EXPECT_EQ(routed, (QStringList{"J01XB01:parenteral", "J01XB02:parenteral", "J01XX01:parenteral",
                                   "J01XX01:oral"}));
    EXPECT_EQ(medicines.size(), 502);
    EXPECT_EQ(children.size(), 361);
    EXPECT_FALSE(whoEmlPartialNote());

    const struct {
        const char* atc;
        const char* substance;
        const char* section;
        std::optional<AwareGroup> aware;
    } cases[] = {
        {"A10BA02", "metformin",
         "18.5.2 Oral hypoglycaemic agents (EML core + complementary, EMLc complementary)", std::nullopt},
        {"b01aa03", "warfarin", "10.2 Medicines affecting coagulation", std::nullopt},
        {"H03AA01", "levothyroxine", "18.7 Thyroid hormones and antithyroid medicines", std::nullopt},
        {"R03AC02", "salbutamol", "25.1 Antiasthmatic medicines", std::nullopt},
        {"J01CA04", "amoxicillin", "6.2.1 Access group antibiotics (EML core, EMLc core)",
         AwareGroup::Access},
        // Codes the eEML export lacks come from the AWaRe workbook.
        {"J01XB01", "colistin", "6.2.3 Reserve group antibiotics", AwareGroup::Reserve},
        // A code several export rows name belongs to its own medicine, not to a combination.
        {"J04AB02", "rifampicin", "6.2.5 Antituberculosis medicines", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto entry = whoEmlFor(QString::fromLatin1(c.atc));
        ASSERT_TRUE(entry) << c.atc;
        EXPECT_EQ(entry->substance, c.substance) << c.atc;
        EXPECT_TRUE(entry->section.contains(QString::fromLatin1(c.section))) << entry->section.toStdString();
        EXPECT_EQ(entry->aware, c.aware) << c.atc;
    }
    // Atorvastatin is only named as an alternative to simvastatin: no entry by code or name.
    EXPECT_FALSE(whoEmlFor(QStringLiteral("C10AA05")));
    EXPECT_FALSE(whoEmlByName(QStringLiteral("Atorvastatin")));
    EXPECT_FALSE(whoEmlFor(QStringLiteral("J01MA22")));  // classified by AWaRe, not listed
    EXPECT_FALSE(whoEmlFor(QStringLiteral("Z99ZZ99")));
    // A Turkish spelling is found through the code, not the name; a medicine without a code by
    // its English name.
    EXPECT_FALSE(whoEmlByName(QStringLiteral("Amoksisilin")));
    EXPECT_EQ(whoEmlByName(QStringLiteral("Metformin"))->substance, "metformin");
    EXPECT_EQ(whoEmlByName(QStringLiteral("Insulin injection (soluble)"))->substance,
              "insulin injection (soluble)");
}

TEST(WhoEml, LookupsByCodeAndName) {
    setWhoEmlTableForTests(
        QStringLiteral("A01AB17|metronidazole|Access group antibiotics|Access\n"
                       "A10BA02|metformin|Hypoglycaemic agents|\n"
                       "L04AE02|ozanimod|Immunosuppressants| access \n"
                       "X|kısa\n"
                       "|condoms|22.1.4 Barrier methods|\n"
                       "|diaphragms|22.1.4 Barrier methods|\n"
                       "B01AA03|warfarin|Anticoagulants|Sometimes\n"));
    EXPECT_EQ(whoEmlFor(QStringLiteral("A01AB17"))->aware, AwareGroup::Access);
    EXPECT_EQ(whoEmlFor(QStringLiteral("A10BA02"))->substance, "metformin");
    EXPECT_FALSE(whoEmlFor(QStringLiteral("A10BA02"))->aware);
    EXPECT_FALSE(whoEmlFor(QStringLiteral("B01AA03"))->aware);  // an unknown group reads as none
    EXPECT_FALSE(whoEmlFor(QStringLiteral("A10BA")));
    EXPECT_EQ(whoEmlFor(QStringLiteral("L04AA38"))->substance, "ozanimod");  // through the current code
    EXPECT_EQ(whoEmlByName(QStringLiteral("Metformin"))->substance, "metformin");
    EXPECT_FALSE(whoEmlByName(QStringLiteral("Metformin hidroklorür")));
    EXPECT_FALSE(whoEmlByName(QStringLiteral(" ")));
    // Rows without a code are found by name only, each on its own.
    EXPECT_EQ(whoEmlByName(QStringLiteral("Condoms"))->section, "22.1.4 Barrier methods");
    EXPECT_EQ(whoEmlByName(QStringLiteral("diaphragms"))->substance, "diaphragms");
    EXPECT_FALSE(whoEmlPartialNote());
    EXPECT_EQ(awareLabel(AwareGroup::Reserve), "Reserve");
    EXPECT_EQ(awareMeaning(AwareGroup::Access), "İlk tercih — direnç potansiyeli düşük");
    setWhoEmlTableForTests(std::nullopt);
}
