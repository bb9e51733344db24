#include "kb/ui/tool_screens.h"

#include <gtest/gtest.h>

#include <QLabel>

#include "app/ui/area_registrations.h"
#include "kb/ui/menu_stats_line.h"
#include "support/davo_test.h"
#include "support/ui_test_helpers.h"
#include "ui/kit/app_theme.h"

using namespace davo;
using davo::test::findByKey;

namespace {

struct ToolScreensTest : DavoTest {
    // Starts from a registry nobody has handed a screen to.
    void SetUp() override {
        DavoTest::SetUp();
        ToolScreens::clear();
    }
    void TearDown() override {
        registerAreas();  // drops the screens registered here
        DavoTest::TearDown();
    }
};

QString shownText(QWidget* screen) {
    auto* text = findByKey<QLabel>(screen, "arac-hazir-degil-text");
    return text ? text->text() : QString();
}

}  // namespace

TEST_F(ToolScreensTest, UnbuiltToolsOpenThePlaceholderAndRegisteredOnesTheirScreen) {
    test::ScreenHarness harness;
    const AracTanimi& skt = *findArac("SKT / STOK TAKİBİ");
    QWidget* placeholder = harness.push(aracEkrani(skt));
    EXPECT_EQ(placeholder->objectName(), "arac-hazir-degil");
    EXPECT_TRUE(shownText(placeholder).startsWith("Bu araç henüz kullanıma hazır değil."));

    // A sub-entry without a builder and a tool-search entry nobody registered.
    EXPECT_EQ(harness.push(aracMaddeEkrani({"Ödeme Tablosu", {}}))->objectName(), "arac-hazir-degil");
    EXPECT_EQ(harness.push(toolSearchScreen(toolSearchEntries()[11]))->objectName(), "arac-hazir-degil");

    ToolScreens::setScreen("SKT / STOK TAKİBİ", [] {
        auto* l = new QLabel("SKT listesi");
        l->setObjectName("skt-ekrani");
        return l;
    });
    EXPECT_EQ(harness.push(aracEkrani(skt))->objectName(), "skt-ekrani");
    ToolScreens::setSearchScreen("Kredi Hesaplama", [] {
        auto* l = new QLabel("Kredi");
        l->setObjectName("kredi-ekrani");
        return l;
    });
    EXPECT_EQ(harness.push(toolSearchScreen(toolSearchEntries()[11]))->objectName(), "kredi-ekrani");
}

TEST(MenuStatsLine, PartsAndTheRedEmptyCount) {
    MenuStatsLine withEmpty(MenuStats{2, 5, 1}, 12, std::nullopt, true, std::nullopt);
    EXPECT_TRUE(withEmpty.text().contains(
        QStringLiteral("2 alt menü  ·  5 içerik  ·  <b style=\"color:%1\">1 boş menü</b>")
            .arg(currentTheme().status.danger.name())));
    EXPECT_TRUE(withEmpty.wordWrap());
    MenuStatsLine card(MenuStats{0, 5, 1}, 10.5, QColor(Qt::gray), false, 1);
    EXPECT_FALSE(card.text().contains("boş"));
    EXPECT_FALSE(card.text().contains("alt menü"));
    EXPECT_FALSE(card.wordWrap());
    EmptyMenuLegend legend;
    EXPECT_EQ(legend.objectName(), "empty-menu-legend");
    EXPECT_EQ(legend.findChild<QLabel*>()->text(),
              "Kırmızı şerit: altında hiç içerik olmayan menü (yalnızca yönetici görür)");
}
