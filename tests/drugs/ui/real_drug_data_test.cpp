// The drug screens over the real product lists (tools/drug-data), as the shipped pack installs them.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <algorithm>

#include "datapacks/pack_stream.h"
#include "drugs/ui/barcode_scan_screen.h"
#include "drugs/ui/paid_drug_detail_screen.h"
#include "drugs/ui/paid_drugs_screen.h"
#include "support/drug_data.h"
#include "support/drug_fixture.h"
#include "support/pinned_clock.h"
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
    // No price list ships: no price section, but one line that says why.
    EXPECT_FALSE(showsPrice(card));
    const auto* noPrices = findByKey<QLabel>(card, "drug-price-none");
    ASSERT_TRUE(noPrices);
    EXPECT_EQ(noPrices->text(), "Yüklü ilaç fiyat listesi yok; fiyatlar gösterilemiyor.");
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
    // No list gives a payment state, so the unpaid chip could find nothing: it says so.
    const auto* unpaid = findByKey<QPushButton>(screen, "drug-filter-inactive");
    ASSERT_TRUE(unpaid);
    EXPECT_FALSE(unpaid->isEnabled());
    EXPECT_TRUE(unpaid->toolTip().startsWith("Yüklü ilaç listesinde ödeme durumu bilgisi yok"));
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

    // The overview accounts for all 28,445 products: on EK-4/A, and outside it active or passive on
    // e-prescription or only licensed.
    auto* list = harness.push(new PaidDrugsScreen);
    const auto* intro = findByKey<QLabel>(list, "drug-intro-text");
    ASSERT_TRUE(intro);
    EXPECT_EQ(findByKey<QLabel>(list, "drug-intro-count")->text(), "28.445 ilaç");
    EXPECT_EQ(
        intro->text(),
        "SGK EK-4/A Bedeli Ödenecek İlaçlar Listesi'nde 8.078 ürün; EK-4/A dışında 1.458 aktif e-reçete "
        "ürünü, 9.164 pasif e-reçete ürünü ve 9.745 yalnızca ruhsatlı ürün. Yukarıdan arayın ya da "
        "süzgeç seçin.");
    // No list gives categories or SGK codes: said in words, with no chip or count of zero.
    EXPECT_EQ(findByKey<QLabel>(list, "drug-intro-missing")->text(),
              "Yüklü ilaç listelerinde ilaç kategorileri ve SGK etken madde kodları yer almıyor.");
    EXPECT_FALSE(findByKey(list, "drug-intro-sgk"));
    EXPECT_FALSE(findByKey(list, "drug-cat-0"));
}

// The public lists give 8681026050013 to FLUDALT DUO (an inhaler, SKRS) and TUODAPRO DUO (a
// capsule, the licensed list). A search for the capsule finds a row under its name that says the
// barcode is shared; the card it opens, like the scan, warns at its top and names both.
TEST_F(RealDrugDataTest, ASharedBarcodeWarnsAtTheTopOfTheCard) {
    test::pinClock();
    auto* list = harness.push(new PaidDrugsScreen);
    auto* field = findByKey<QLineEdit>(list, "drug-search");
    ASSERT_TRUE(field);
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("tuodapro"));
    test::passTime(PaidDrugsScreen::kDebounceMs);
    ScreenHarness::settle();
    const QList<PaidDrug> listed = list->listedDrugs();
    const auto at = std::find_if(listed.begin(), listed.end(),
                                 [](const PaidDrug& d) { return d.barcode == "8681026050013"; });
    ASSERT_NE(at, listed.end());
    auto* tile = findByKey<QWidget>(list, QStringLiteral("drug-tile-%1").arg(at - listed.begin()));
    ASSERT_TRUE(tile);
    EXPECT_TRUE(findByKey<QLabel>(tile, "tile-name")->text().startsWith("TUODAPRO DUO 0,5 MG/0,4 MG"));
    const auto* shared = findByKey<QLabel>(tile, "tile-shared-barcode");
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->text(),
              "Paylaşılan barkod — kamu listeleri bu barkodu FLUDALT DUO 50/250 MCG INHALASYON ICIN TOZ "
              "ICEREN 60 KAPSUL ürününe de veriyor.");
    // The inhaler's substances are not shown under the capsule's name.
    EXPECT_FALSE(findByKey<QLabel>(tile, "tile-substance"));

    QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(20, tile->height() / 2));
    ScreenHarness::settle();
    auto* card = qobject_cast<PaidDrugDetailScreen*>(harness.navigator()->top());
    ASSERT_TRUE(card);
    const auto expectWarning = [](const PaidDrugDetailScreen* card) {
        const QWidget* panel = findByKey<QWidget>(card, "drug-shared-barcode");
        ASSERT_TRUE(panel);
        const QString text = findByKey<QLabel>(panel, "drug-shared-barcode-text")->text();
        EXPECT_TRUE(text.contains("FLUDALT DUO 50/250 MCG")) << text.toStdString();
        EXPECT_TRUE(text.contains("TUODAPRO DUO 0,5 MG/0,4 MG SERT KAPSÜL")) << text.toStdString();
        // At the top of the card: above the product's name, and no muted note repeats it.
        const QWidget* name = findByKey<QWidget>(card, "drug-name");
        ASSERT_TRUE(name);
        EXPECT_LT(panel->mapTo(card, QPoint()).y(), name->mapTo(card, QPoint()).y());
        EXPECT_FALSE(findByKey<QLabel>(card, "drug-note"));
    };
    expectWarning(card);

    // The scan of the barcode opens the inhaler's card with the same warning.
    harness.navigator()->popToFirst();
    ScreenHarness::settle();
    auto* scan = harness.push(new BarcodeScanScreen);
    auto* input = findByKey<QLineEdit>(scan, "barcode-input");
    ASSERT_TRUE(input);
    input->setFocus();
    QTest::keyClicks(input, QStringLiteral("8681026050013"));
    QTest::keyClick(input, Qt::Key_Return);
    ScreenHarness::settle();
    auto* scanned = qobject_cast<PaidDrugDetailScreen*>(harness.navigator()->top());
    ASSERT_TRUE(scanned);
    EXPECT_TRUE(scanned->drug().name.startsWith("FLUDALT DUO"));
    expectWarning(scanned);
}

TEST_F(RealDrugDataTest, NoDiscountTierRowsStandEmpty) {
    // On EK-4/A, but no list carries the discount tiers: one muted line, no "—" rows.
    const auto parol = PaidDrugRepository::instance().lookupBarcode("8699717010109");
    ASSERT_TRUE(parol);
    auto* paid = harness.push(new PaidDrugDetailScreen(*parol));
    const QWidget* discounts = findByKey(paid, "drug-discounts");
    ASSERT_TRUE(discounts);
    EXPECT_EQ(findByKey<QLabel>(discounts, "drug-discounts-none")->text(),
              "Kurum iskonto oranları yüklü ilaç listelerinde yer almıyor.");
    EXPECT_FALSE(findByKey(discounts, "drug-row-1. basamak"));
}

TEST_F(RealDrugDataTest, PaymentTextIsTrueOfEachProduct) {
    const QString outside =
        QStringLiteral("Bu ürün SGK EK-4/A (bedeli ödenecek ilaçlar) listesinde bulunmuyor; ");
    const QString none = QStringLiteral(" Kamu no, eşdeğer grubu ve iskonto bilgisi yoktur.");
    const struct {
        const char* barcode;
        const char* section;
        QString text;
    } cases[] = {
        // Active on SKRS, outside EK-4/A: the sentence of the list it is on.
        {"0382903206858", "drug-payment-outside",
         outside + "yalnızca TİTCK SKRS e-reçete listesinde aktif olarak yer alıyor." + none},
        // COUMADIN 5 MG 28 TABLET, passive on SKRS.
        {"8699502013384", "drug-payment-outside",
         outside + "TİTCK SKRS e-reçete listesinde de pasif durumda." + none},
        // Only in the licensed list.
        {"8699560890071", "drug-payment-outside",
         outside +
             "TİTCK SKRS e-reçete listesinde de yer almıyor, yalnızca TİTCK ruhsatlı ürünler listesinde "
             "kayıtlı." +
             none},
        // ADELEKS 4 MG 20 TABLET: on EK-4/A and passive on SKRS; both are said.
        {"8699541014304", "drug-payment",
         "Bu ürün SGK EK-4/A (bedeli ödenecek ilaçlar) listesinde yer alıyor; TİTCK SKRS e-reçete listesinde "
         "ise pasif durumda."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.barcode);
        const auto drug = PaidDrugRepository::instance().lookupBarcode(c.barcode);
        ASSERT_TRUE(drug);
        auto* card = harness.push(new PaidDrugDetailScreen(*drug));
        const QWidget* section = findByKey(card, c.section);
        ASSERT_TRUE(section);
        const auto* text = findByKey<QLabel>(section, "drug-payment-text");
        ASSERT_TRUE(text);
        EXPECT_EQ(text->text(), c.text);
    }
    // An active product on EK-4/A has no such line.
    auto* parol = harness.push(
        new PaidDrugDetailScreen(*PaidDrugRepository::instance().lookupBarcode("8699717010109")));
    EXPECT_FALSE(findByKey(parol, "drug-payment-text"));
}

TEST_F(RealDrugDataTest, ABarcodeTheLicensedListGivesTwiceShowsOneProduct) {
    const auto drug = PaidDrugRepository::instance().lookupBarcode("8699532091635");
    ASSERT_TRUE(drug);
    auto* card = harness.push(new PaidDrugDetailScreen(*drug));
    EXPECT_EQ(findByKey<QLabel>(card, "drug-name")->text(), "Xaprev 2,5 mg Film Kaplı Tablet, 56 adet");
    EXPECT_EQ(findByKey<QLabel>(findByKey(card, "drug-row-Kamu No"), "value")->text(), "A19885");
}

TEST_F(RealDrugDataTest, FosfomycinIsAnEssentialMedicineOnlyForInjection) {
    const struct {
        const char* barcode;
        bool essential;
        const char* aware;
    } cases[] = {
        {"8699569240266", false, "AWaRe: Watch"},   // MONUROL 3 G GRANUL ICEREN SASE
        {"8680881026553", false, "AWaRe: Watch"},   // FOSDAY 3 G EFERVESAN TABLET
        {"8699828790464", true, "AWaRe: Reserve"},  // FOSIT 4 G IV ... FLAKON
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.barcode);
        const auto drug = PaidDrugRepository::instance().lookupBarcode(c.barcode);
        ASSERT_TRUE(drug);
        auto* card = harness.push(new PaidDrugDetailScreen(*drug));
        const QStringList badges = badgeTexts(card);
        EXPECT_EQ(badges.contains("DSÖ TEMEL İLAÇ"), c.essential);
        EXPECT_TRUE(badges.contains(c.aware)) << badges.join(", ").toStdString();
        EXPECT_EQ(badges.contains("AWaRe: Reserve"), c.essential);
    }
}

TEST_F(RealDrugDataTest, NoInventedProductShips) {
    // Invented products carried barcodes of GS1's restricted range (20-29), which no real product
    // has; none may be in a shipped file or in what the data pack is made of.
    const QString source = QStringLiteral(DAVO_SOURCE_DIR);
    const QRegularExpression restricted(QStringLiteral("\"2[0-9]{12}\""));
    QStringList files;
    QDirIterator it(source + "/assets", QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) files << it.next();
    QDirIterator pack(source + "/tools/sample-pack", {"*.ndjson"}, QDir::Files);
    while (pack.hasNext()) files << pack.next();
    files << source + "/tools/drug-data/drugs.ndjson.gz";
    for (const QString& path : files) {
        if (path.contains("/fonts/")) continue;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        QByteArray bytes;
        if (path.endsWith(".gz")) {
            ByteChunkSource chunks = gunzip(fileChunks(path));
            while (const std::optional<QByteArray> chunk = chunks()) bytes += *chunk;
        } else {
            bytes = file.readAll();
        }
        EXPECT_FALSE(restricted.match(QString::fromUtf8(bytes)).hasMatch()) << path.toStdString();
    }
    EXPECT_FALSE(QFile::exists(source + "/assets/data/davo_kub.json.gz"));
}
