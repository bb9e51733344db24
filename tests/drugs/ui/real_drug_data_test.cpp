// The drug screens over the real product lists (tools/drug-data), as the shipped pack installs them.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <algorithm>

#include "drugs/ui/barcode_scan_screen.h"
#include "drugs/ui/paid_drug_detail_screen.h"
#include "drugs/ui/paid_drugs_screen.h"
#include "support/drug_data.h"
#include "support/drug_fixture.h"
#include "support/ui_test_helpers.h"

using namespace davo;
using davo::test::DrugFixture;
using davo::test::findByKey;
using davo::test::ScreenHarness;

namespace {

struct RealDrugDataTest : DrugFixture {
    ScreenHarness harness;
    void SetUp() override {
        DrugFixture::SetUp();
        davo::test::storeDrugData();
    }
    void TearDown() override {
        harness.navigator()->popToFirst();
        ScreenHarness::settle();
        DrugFixture::TearDown();
    }
    // The price section exists only to stay hidden when the product has no price record.
    static bool showsPrice(const QWidget* card) {
        const QWidget* section = findByKey(card, "ilac-fiyat");
        return section && section->isVisibleTo(card);
    }
    QStringList badgeTexts(const QWidget* card) const {
        QStringList out;
        for (const QLabel* l : findByKey(card, "drug-badges")->findChildren<QLabel*>()) out << l->text();
        return out;
    }
};

}  // namespace

TEST_F(RealDrugDataTest, ScanningParolOpensItsCardWithoutAPrice) {
    auto* screen = harness.push(new BarcodeScanScreen);
    auto* field = findByKey<QLineEdit>(screen, "barcode-input");
    ASSERT_TRUE(field);
    field->setText("8699717010109");
    QTest::keyClick(field, Qt::Key_Return);
    ScreenHarness::settle();
    auto* card = qobject_cast<PaidDrugDetailScreen*>(harness.navigator()->top());
    ASSERT_TRUE(card);
    EXPECT_EQ(card->drug().barcode, "8699717010109");
    EXPECT_EQ(card->drug().publicNo, "A05960");
    // No price list ships: the card has no price section at all.
    EXPECT_FALSE(showsPrice(card));
    EXPECT_FALSE(badgeTexts(card).contains("EK-4/A dışı"));
    // Its equivalent group holds the 30-tablet pack.
    const QList<PaidDrug> equivalents = PaidDrugRepository::instance().equivalents(card->drug());
    ASSERT_FALSE(equivalents.isEmpty());
    EXPECT_TRUE(std::any_of(equivalents.begin(), equivalents.end(),
                            [](const PaidDrug& d) { return d.barcode == "8699717010093"; }));

    // A 12-digit UPC-A scan and an İTS code of the same product find the card too.
    for (const QString& code :
         {QStringLiteral("382903206858"), QStringLiteral("(01)08699717010109(17)270331(10)L1")}) {
        SCOPED_TRACE(code.toStdString());
        EXPECT_TRUE(PaidDrugRepository::instance().lookupBarcode(code));
    }
}

TEST_F(RealDrugDataTest, SearchingParolListsItFirst) {
    auto* screen = harness.push(new PaidDrugsScreen(std::nullopt, std::nullopt, {}, "parol"));
    const QList<PaidDrug> listed = screen->listedDrugs();
    ASSERT_FALSE(listed.isEmpty());
    EXPECT_EQ(listed.first().barcode, "8699717010109");
    EXPECT_EQ(listed[1].barcode, "8699717010093");  // its equivalent, the 30-tablet pack
    // The passive product of the same name comes after the current ones.
    qsizetype passive = -1, infusion = -1;
    for (qsizetype i = 0; i < listed.size(); ++i) {
        if (listed[i].barcode == "8699560010370") passive = i;
        if (listed[i].barcode == "8699717690011") infusion = i;
    }
    EXPECT_GT(passive, infusion);
    EXPECT_GT(infusion, 1);
}

TEST_F(RealDrugDataTest, PassiveAndOutsideProductsShowTheirStates) {
    const auto passive = PaidDrugRepository::instance().lookupBarcode("8699541014304");
    ASSERT_TRUE(passive);
    auto* card = harness.push(new PaidDrugDetailScreen(*passive));
    EXPECT_TRUE(badgeTexts(card).contains("e-reçetede pasif"));

    const auto outside = PaidDrugRepository::instance().lookupBarcode("8699560890071");
    ASSERT_TRUE(outside);
    auto* other = harness.push(new PaidDrugDetailScreen(*outside));
    EXPECT_TRUE(badgeTexts(other).contains("EK-4/A dışı"));
    EXPECT_FALSE(showsPrice(other));
}
