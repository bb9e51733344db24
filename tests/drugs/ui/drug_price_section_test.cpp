/*
 * Builds the price section of a drug card from a small stored price list and reads the result back
 * from its labels by key. Each test stores its prices first and creates the section afterwards,
 * because the section takes its figures from the repository. The cases go from a drug without a
 * price, through margins, tier colours and list warnings, to the comparison with equivalents. That
 * comparison is made per unit of substance where the amounts allow it and per box otherwise.
 */
#include "drugs/ui/drug_price_section.h"

#include <gtest/gtest.h>

#include <QLabel>

#include "core/box_store.h"
#include "drugs/drug_price_repository.h"
#include "drugs/ui/drug_card_kit.h"
#include "support/temp_documents.h"
#include "support/ui_test_helpers.h"
#include "ui/kit/app_theme.h"
#include "utils/clock.h"

using namespace davo;
using davo::test::findByKey;

namespace {

// The defaults give margins that are easy to check by hand: 9 on a firm price of 100, then 16 on a
// depot price of 109. Tests override single fields afterwards to reach an edge case.
DrugPrice tablet(const QString& barcode, double retail, double count, double strength = 500,
                 MarketStatus market = MarketStatus::Available) {
    DrugPrice p;
    p.barcode = barcode;
    p.firm = 100;
    p.depot = 109;
    p.pharmacist = 125;
    p.retail = retail;
    p.unitCount = count;
    p.unitStrength = strength;
    p.substanceUnit = "MG";
    p.form = "TABLET";
    p.market = market;
    return p;
}

PaidDrug drug(const QString& barcode, const QString& name) {
    PaidDrug d;
    d.barcode = barcode;
    d.name = name;
    return d;
}

struct DrugPriceSectionTest : TempDocumentsTest {
    void SetUp() override {
        TempDocumentsTest::SetUp();
        // Both boxes, prices and list metadata, have to be open before store() writes through the
        // repository.
        for (const char* name : {"drug_prices", "drug_price_meta"}) BoxStore::openBox(name);
    }
    // Without a date the list counts as built now, so no age warning gets in the way of other
    // checks. A second call in the same test puts a new list in place of the earlier one.
    void store(const QList<DrugPrice>& prices, std::optional<QDateTime> builtAt = std::nullopt,
               bool computed = false) {
        DrugPriceMeta meta;
        meta.builtAt = builtAt.value_or(Clock::now());
        meta.computed = computed;
        DrugPriceRepository::instance().replaceAll(prices, meta);
    }
    static QString text(const QWidget* root, const QString& key) {
        const auto* label = findByKey<QLabel>(root, key);
        // A missing label gives a visible marker instead of a null dereference, so a failed
        // comparison shows that the label was absent.
        return label ? label->text() : QString("<none>");
    }
    static bool inColour(const QWidget* root, const QString& key, const QColor& colour) {
        const auto* label = findByKey<QLabel>(root, key);
        // Looks for the colour's #rrggbb name in the style sheet; a missing label counts as not
        // coloured.
        return label && label->styleSheet().contains(colour.name());
    }
};

}  // namespace

TEST_F(DrugPriceSectionTest, HiddenWithoutAPriceRecord) {
    store({tablet("1", 27.5, 20)});
    QWidget host;  // a child is hidden only when the section hides itself
    DrugPriceSection section(drug("9", "YOK"), {}, &host);
    // The stored price belongs to barcode 1 and the section asks for 9, so the list is not empty
    // but has no match.
    EXPECT_FALSE(section.hasPrice());
    EXPECT_TRUE(section.isHidden());
}

TEST_F(DrugPriceSectionTest, ShowsPriceMarginsChainAndUnitPrice) {
    DrugPrice p = tablet("1", 27.5, 20, 100);
    store({p});
    QWidget host;
    DrugPriceSection section(drug("1", "ÖRNEK"), {}, &host);
    EXPECT_EQ(section.objectName(), "ilac-fiyat");
    EXPECT_FALSE(section.isHidden());
    EXPECT_EQ(text(&section, "fiyat-perakende"), "27,50 TL");
    EXPECT_TRUE(findByKey(&section, "piyasa-available"));
    const QFrame* margins = findByKey<QFrame>(&section, "kar-oranlari");
    ASSERT_TRUE(margins);
    EXPECT_EQ(margins->property("dilim").toInt(), 1);
    EXPECT_EQ(text(&section, "kar-dilim"), "Kararname kâr oranları · 1. dilim");
    // The pharmacist's share is taken on the depot price: 125 - 109 = 16, and 16 / 109 = 14.7 %.
    EXPECT_EQ(text(&section, "pay-eczaci-oran"), "%14.7");
    EXPECT_EQ(text(&section, "pay-eczaci-tutar"), "16,00 TL");
    // The depot's share is taken on the firm price: 109 - 100 = 9, and 9 / 100 = 9.0 %.
    EXPECT_EQ(text(&section, "pay-depocu-oran"), "%9.0");
    EXPECT_EQ(text(&section, "pay-depocu-tutar"), "9,00 TL");
    EXPECT_TRUE(inColour(&section, "pay-eczaci-oran", currentTheme().status.ok));
    // 27.50 for 20 tablets of 100 mg is 27.50 / 2000 = 0.01375 per mg, shown with four decimals as
    // 0.0138.
    EXPECT_EQ(text(&section, "fiyat-birim"), "Birim başına: 0.0138 TL / mg");
    // Without priced equivalents there is nothing to compare; a fresh list warns of nothing.
    EXPECT_FALSE(findByKey(&section, "esdeger-karsilastirma"));
    EXPECT_FALSE(findByKey(&section, "fiyat-uyari"));
}

TEST_F(DrugPriceSectionTest, TierColoursAndHiddenMargins) {
    // 440.65 and 440.66 sit on either side of a tier limit, so a comparison that is off by one
    // kuruş changes the colour.
    const QList<QPair<double, QColor>> tiers{{440.66, currentTheme().status.warn},
                                             {882.67, currentTheme().scheme.error},
                                             {440.65, currentTheme().status.ok}};
    for (const auto& [firm, colour] : tiers) {
        DrugPrice p = tablet("1", 2000, 20);
        p.firm = firm;
        // Depot and pharmacist prices follow the firm price, so the margins stay at 9 % and 20 %
        // in every round and only the tier changes.
        p.depot = firm * 1.09;
        p.pharmacist = p.depot * 1.2;
        store({p});
        DrugPriceSection section(drug("1", "ÖRNEK"), {});
        EXPECT_TRUE(inColour(&section, "kar-dilim", colour)) << firm;
    }
    DrugPrice free = tablet("1", 10, 20);
    // Margins are percentages built up from the firm price; with 0 there is no base, and the whole
    // block is left out.
    free.firm = 0;
    store({free});
    DrugPriceSection section(drug("1", "ÖRNEK"), {});
    EXPECT_FALSE(findByKey(&section, "kar-oranlari"));
}

TEST_F(DrugPriceSectionTest, ListWarningsCalculatedFirst) {
    // The list's age is counted from the clock, so it is fixed here. From 14 November 09:00 to 14
    // December 10:00 is 30 days and an hour, which gives the 30 in the text.
    ScopedClock clock(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
    const QDateTime old = QDateTime(QDate(2026, 11, 14), QTime(9, 0));
    store({tablet("1", 27.5, 20)}, old);
    {
        DrugPriceSection section(drug("1", "ÖRNEK"), {});
        EXPECT_EQ(text(&section, "fiyat-uyari-metin"),
                  "Fiyat listeniz 30 günlük. Liste her cuma yayımlanıyor.");
    }
    // The same old date with the calculated flag set: both warnings would apply, and the
    // calculated one must win.
    store({tablet("1", 27.5, 20)}, old, true);
    DrugPriceSection section(drug("1", "ÖRNEK"), {});
    EXPECT_TRUE(text(&section, "fiyat-uyari-metin").startsWith("Bu fiyat kararnameye göre HESAPLANDI"));
    EXPECT_TRUE(inColour(&section, "fiyat-uyari-metin", currentTheme().status.warn));
    // One warning box only; the age warning does not appear next to the calculated one.
    EXPECT_EQ(section.findChildren<QWidget*>("fiyat-uyari").size(), 1);
}

TEST_F(DrugPriceSectionTest, ComparesPerUnitWithSavingsAndDifferences) {
    // Own: 27.90 for 20 × 500 mg; cheapest per unit: 37.23 for 30 × 500 mg (12.4 % dearer per unit
    // for the own product); an unavailable one is listed but not compared.
    store(
        {tablet("1", 27.9, 20), tablet("2", 37.23, 30), tablet("3", 10, 20, 500, MarketStatus::Unavailable)});
    DrugPriceSection section(drug("1", "KENDİSİ"),
                             {drug("2", "UCUZ"), drug("3", "YOK"), drug("4", "FİYATSIZ")});
    const QLabel* how = findByKey<QLabel>(&section, "esdeger-aciklama");
    ASSERT_TRUE(how);
    EXPECT_TRUE(how->text().startsWith("Etken madde birimi başına hesaplandı"));
    // Own: 27.90 / 10000 mg = 0.00279. Cheapest: 37.23 / 15000 mg = 0.002482. The ratio is 1.124,
    // so the own row shows +12 %. Product 3 would be cheaper still at 10 / 10000 = 0.001, but
    // being unavailable it must not become the reference.
    EXPECT_EQ(text(&section, "esdeger-fark-1"), "+%12 birim");
    EXPECT_TRUE(inColour(&section, "esdeger-fark-1", currentTheme().scheme.error));
    EXPECT_FALSE(findByKey(&section, "esdeger-tasarruf-1"));
    // Product 2 is the reference itself and so has no difference to show.
    EXPECT_FALSE(findByKey(&section, "esdeger-fark-2"));
    EXPECT_TRUE(findByKey(&section, "esdeger-tasarruf-2") == nullptr);  // its box is dearer than the own one
    EXPECT_EQ(text(&section, "esdeger-durum-3"), "Piyasada yok");
    EXPECT_TRUE(inColour(&section, "esdeger-durum-3", currentTheme().scheme.error));
    // Product 4 has no price record, so it gets no row at all.
    EXPECT_FALSE(findByKey(&section, "esdeger-4"));
    EXPECT_TRUE(findByKey(&section, "esdeger-1")->property("kendisi").toBool());
}

TEST_F(DrugPriceSectionTest, ComparesBoxesWhenUnitsDoNotCompare) {
    // A unit count of 0 leaves no amount to divide the price by, which is what forces the
    // comparison per box.
    DrugPrice syrup = tablet("1", 61.88, 0);
    syrup.form = "ŞURUP";
    DrugPrice other = syrup;
    other.barcode = "2";
    other.retail = 55;
    store({syrup, other});
    DrugPriceSection section(drug("1", "ŞURUP A"), {drug("2", "ŞURUP B")});
    EXPECT_TRUE(text(&section, "esdeger-aciklama").startsWith("Bu formda birim karşılaştırma yapılamıyor"));
    // Box against box, 55.00 is below the own 61.88, so product 2 shows a saving; the own row
    // never saves against itself.
    EXPECT_TRUE(findByKey(&section, "esdeger-tasarruf-2"));
    EXPECT_FALSE(findByKey(&section, "esdeger-tasarruf-1"));
    EXPECT_FALSE(findByKey(&section, "esdeger-fark-1"));
    EXPECT_FALSE(findByKey(&section, "fiyat-birim"));
}
