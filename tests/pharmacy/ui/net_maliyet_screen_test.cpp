/*
 * Drives the net cost calculator as a user would, typing into condition cards and reading the
 * result cards or the error. A condition has a price and optional discount, goods-free deal and
 * payment term; one monthly rate applies to all of them. The fixture opens a fresh screen for each
 * test, and calculate() has to be called after typing before results are read. The expected
 * figures fix the arithmetic, the rounding and the choice of the cheapest card.
 */
#include "pharmacy/ui/net_maliyet_screen.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "catalogue/arac_tanimi.h"
#include "pharmacy/ui/alislarimda_en_ucuz_screen.h"
#include "pharmacy/ui/pharmacy_ui.h"
#include "support/davo_test.h"
#include "support/ui_test_helpers.h"
#include "ui/kit/home_panels_registry.h"

using namespace davo;
using namespace davo::test;

namespace {

// Holds the screen and short helpers to type, calculate and read. Nothing here deletes screen: it
// is handed to the harness, and must not be used after the harness is reset.
struct NetCostScreenTest : DavoTest {
    std::unique_ptr<ScreenHarness> harness;
    NetMaliyetScreen* screen = nullptr;

    void SetUp() override {
        DavoTest::SetUp();
        harness = std::make_unique<ScreenHarness>(QSize(900, 1200));
        screen = harness->push(new NetMaliyetScreen);
    }
    void TearDown() override {
        harness.reset();
        DavoTest::TearDown();
    }
    void type(const QString& key, const QString& text) { typeInto(screen, key, text); }
    void calculate() {
        click(screen, "net-calc");
        ScreenHarness::settle();
    }
    QString text(const QString& key) const {
        auto* l = findByKey<QLabel>(screen, key);
        return l ? l->text() : QStringLiteral("<none>");
    }
    // Row keys such as "net-row-mf" and "net-name" are repeated in each result card, so the search
    // has to start from the card.
    QString textIn(const QString& card, const QString& key) const {
        auto* l = findByKey<QLabel>(findByKey<QWidget>(screen, card), key);
        return l ? l->text() : QStringLiteral("<none>");
    }
    QString error() const {
        QWidget* box = findByKey<QWidget>(screen, "net-error");
        if (!box) return QStringLiteral("<none>");
        auto* inner = box->findChild<CalcErrorBox*>();
        return inner ? inner->message() : QString();
    }
    // isHidden() looks only at the widget's own state, so this does not depend on the window being
    // shown. A widget that does not exist counts as not shown.
    bool shows(const QString& key) const {
        QWidget* w = findByKey<QWidget>(screen, key);
        return w && !w->isHidden();
    }
};

}  // namespace

// Two cards are the minimum, so neither can be removed; four are the maximum, so the add button
// goes away.
TEST_F(NetCostScreenTest, TwoToFourConditionCards) {
    EXPECT_TRUE(shows("net-cond-0") && shows("net-cond-1"));
    EXPECT_FALSE(shows("net-cond-2"));
    EXPECT_FALSE(shows("net-remove-0") || shows("net-remove-1"));
    EXPECT_TRUE(shows("net-add"));
    click(screen, "net-add");
    click(screen, "net-add");
    EXPECT_EQ(screen->conditionCount(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(shows(QStringLiteral("net-remove-%1").arg(i))) << i;
    EXPECT_FALSE(shows("net-add"));

    // Removing the second card moves the later ones up, with their texts.
    type("net-price-2", "30");
    click(screen, "net-remove-1");
    ScreenHarness::settle();
    EXPECT_EQ(screen->conditionCount(), 3);
    EXPECT_EQ(findByKey<QLineEdit>(screen, "net-price-1")->text(), "30");
    EXPECT_FALSE(shows("net-cond-3"));
    EXPECT_TRUE(shows("net-add"));
    EXPECT_TRUE(shows("net-remove-2"));
}

// Card 1 works out as 412,50 less 10% = 371,25, then times 10/12 for paying 10 and receiving 12 =
// 309,375, shown as 309,38. Card 0 is dearer by 1.234,50 − 309,375 = 925,125, shown as 925,13,
// which is 299,0% of the cheaper cost.
TEST_F(NetCostScreenTest, PriceNotationsAndRowsOfTheResultCard) {
    type("net-price-0", "1.234,50");
    type("net-price-1", "412.50");
    type("net-discount-1", "10");
    type("net-mf-1", "10 + 2");
    calculate();
    EXPECT_EQ(error(), "<none>");
    EXPECT_EQ(text("net-cost-0"), "1.234,50 TL");
    EXPECT_EQ(textIn("net-result-0", "net-row-none"), "yok");
    EXPECT_EQ(textIn("net-result-1", "net-row-discount"), "371,25 TL");
    EXPECT_EQ(textIn("net-result-1", "net-row-mf"), "309,38 TL");
    EXPECT_EQ(text("net-cost-1"), "309,38 TL");
    EXPECT_EQ(textIn("net-result-1", "net-name"), "Koşul 2");
    EXPECT_NE(findByKey<QWidget>(findByKey<QWidget>(screen, "net-result-1"), "net-cheapest"), nullptr);
    EXPECT_EQ(findByKey<QWidget>(findByKey<QWidget>(screen, "net-result-0"), "net-cheapest"), nullptr);
    EXPECT_TRUE(text("net-diff-0").startsWith("Net birim maliyet · en ucuzdan 925,13 TL (%299,0) pahalı"));

    // With a comma present the dot separates thousands, but a lone dot is the decimal point:
    // "1.234" is 1,234 and shows as 1,23 TL. The name is trimmed, and a card left unnamed is
    // called after its position, as "Koşul 2" above.
    type("net-price-0", "1.234");
    type("net-name-0", "  Selçuk  ");
    calculate();
    EXPECT_EQ(text("net-cost-0"), "1,23 TL");
    EXPECT_EQ(textIn("net-result-0", "net-name"), "Selçuk");
}

TEST_F(NetCostScreenTest, RateZeroLeavesTheTermOutAndSaysSo) {
    type("net-price-0", "100");
    type("net-term-0", "90");
    type("net-price-1", "95");
    type("net-rate", "0");
    calculate();
    EXPECT_TRUE(shows("calc-warning"));
    EXPECT_EQ(findByKey<QWidget>(screen, "net-row-term"), nullptr);
    EXPECT_EQ(text("net-cost-0"), "100,00 TL");

    // 90 days are three months at 3%, applied as simple interest: 100 / (1 + 3 × 0,03) = 91,74, a
    // gain of 8,26. That drops below the 95 of the other card, so the cheapest mark moves to card
    // 0, whose text then carries no difference.
    type("net-rate", "3");
    calculate();
    EXPECT_FALSE(shows("calc-warning"));
    EXPECT_EQ(text("net-cost-0"), "91,74 TL");
    EXPECT_EQ(textIn("net-result-0", "net-row-term"), QString::fromUtf8("\u22128,26 TL"));
    EXPECT_EQ(text("net-diff-0"), "Net birim maliyet");
    EXPECT_NE(findByKey<QWidget>(findByKey<QWidget>(screen, "net-result-0"), "net-cheapest"), nullptr);
}

TEST_F(NetCostScreenTest, ErrorsClearTheResult) {
    // The rate is read first, whatever the cards hold.
    type("net-rate", "-1");
    calculate();
    EXPECT_EQ(error(), "Aylık finansman maliyetini sayı olarak girin (örn. 3,5) ya da boş bırakın.");

    type("net-rate", "");
    type("net-price-0", "100");
    type("net-price-1", "100");
    calculate();
    // A result must be on screen first, or the later check that the error removed it would prove
    // nothing.
    ASSERT_TRUE(shows("net-result-1"));

    type("net-price-1", "");
    calculate();
    EXPECT_EQ(error(), "Koşul 2: birim fiyatı girin (örn. 412,50).");
    EXPECT_FALSE(shows("net-result-0"));
    EXPECT_FALSE(screen->comparison().has_value());

    type("net-price-1", "100");
    // The upper limit is excluded: a discount of 100% would bring the unit price down to zero.
    type("net-discount-0", "100");
    calculate();
    EXPECT_EQ(error(), "Koşul 1: İskonto 0 ile 100 arasında olmalı.");
}

// On a tie the mark goes to the first card alone. The other still shows a difference, of 0,00 TL,
// because that text depends on not being the marked card.
TEST_F(NetCostScreenTest, EqualCostsMarkTheFirst) {
    type("net-price-0", "100");
    type("net-price-1", "100");
    calculate();
    EXPECT_NE(findByKey<QWidget>(findByKey<QWidget>(screen, "net-result-0"), "net-cheapest"), nullptr);
    EXPECT_EQ(findByKey<QWidget>(findByKey<QWidget>(screen, "net-result-1"), "net-cheapest"), nullptr);
    EXPECT_EQ(text("net-diff-1"), "Net birim maliyet · en ucuzdan 0,00 TL (%0,0) pahalı");
    EXPECT_EQ(findByKey<QLabel>(screen, "net-formula")->text().left(20), "Net birim maliyet = ");

    // Adding a card clears the result but not an error.
    click(screen, "net-add");
    EXPECT_FALSE(screen->comparison().has_value());
    EXPECT_FALSE(shows("net-result-0"));
}

// registerPharmacyUi() fills process-wide registries, so both are cleared at the end to keep the
// entries out of later tests.
TEST_F(NetCostScreenTest, TheToolSearchOpensBothPurchaseTools) {
    registerPharmacyUi();
    std::unique_ptr<QWidget> net(ToolScreens::titleScreen(QStringLiteral("Net Maliyet Hesaplayıcı"))());
    EXPECT_NE(qobject_cast<NetMaliyetScreen*>(net.get()), nullptr);
    std::unique_ptr<QWidget> best(ToolScreens::titleScreen(QStringLiteral("Alışlarımda En Ucuz"))());
    EXPECT_NE(qobject_cast<AlislarimdaEnUcuzScreen*>(best.get()), nullptr);
    ToolScreens::clear();
    HomePanels::clear();
}

// The values fill every kind of result row across three cards; the third has no name and no term.
TEST_F(NetCostScreenTest, Pictures) {
    SKIP_UNLESS_PICTURES();
    type("net-name-0", "Selçuk Ecza");
    type("net-price-0", "412,50");
    type("net-mf-0", "10+3");
    type("net-discount-0", "2");
    type("net-term-0", "90");
    type("net-name-1", "Hedef");
    type("net-price-1", "399,90");
    type("net-term-1", "30");
    click(screen, "net-add");
    type("net-price-2", "405");
    type("net-rate", "3,5");
    calculate();
    saveScreenshots(harness->window(), "net-maliyet", 1600);
}
