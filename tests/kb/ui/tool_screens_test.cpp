#include <gtest/gtest.h>

#include <QLabel>

#include "app/ui/area_registrations.h"
#include "catalogue/arac_tanimi.h"
#include "catalogue/tool_search.h"
#include "kb/ui/menu_stats_line.h"
#include "support/davo_test.h"
#include "support/ui_test_helpers.h"
#include "ui/kit/app_theme.h"

using namespace davo;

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

}  // namespace

// What an area registered opens; nothing registered opens nothing (the navigator shows nothing).
TEST_F(ToolScreensTest, ToolsOpenWhatTheirAreasRegistered) {
    test::ScreenHarness harness;
    const AracTanimi& skt = *findArac("SKT / STOK TAKİBİ");
    EXPECT_EQ(aracEkrani(skt), nullptr);
    EXPECT_EQ(aracMaddeEkrani({"Ödeme Tablosu", {}}), nullptr);
    EXPECT_EQ(toolSearchScreen(toolSearchEntries()[11]), nullptr);
    EXPECT_TRUE(ToolScreens::unfilled().contains("SKT / STOK TAKİBİ"));
    EXPECT_TRUE(ToolScreens::unfilled().contains("HESAPLAMALAR (alt girdiler)"));
    EXPECT_TRUE(toolSearchRowsWithoutScreen().contains("Kredi Hesaplama"));

    ToolScreens::setScreen("SKT / STOK TAKİBİ", [] {
        auto* l = new QLabel("SKT listesi");
        l->setObjectName("skt-ekrani");
        return l;
    });
    EXPECT_EQ(harness.push(aracEkrani(skt))->objectName(), "skt-ekrani");
    EXPECT_FALSE(ToolScreens::unfilled().contains("SKT / STOK TAKİBİ"));
    ToolScreens::setSearchScreen("Kredi Hesaplama", [] {
        auto* l = new QLabel("Kredi");
        l->setObjectName("kredi-ekrani");
        return l;
    });
    EXPECT_EQ(harness.push(toolSearchScreen(toolSearchEntries()[11]))->objectName(), "kredi-ekrani");
    EXPECT_FALSE(toolSearchRowsWithoutScreen().contains("Kredi Hesaplama"));
}

// The rows are data and the screens registrations: each without the other is a slot left open.
TEST_F(ToolScreensTest, RowsAndScreensComeInPairs) {
    EXPECT_TRUE(ToolScreens::unfilled().contains("VAZED ORIVUZU / Eczane Durumu"));
    ToolScreens::setHubTileScreen("VAZED ORIVUZU", "Eczane Durumu", [] { return new QLabel; });
    ToolScreens::setHubTileScreen("VAZED ORIVUZU", "Olmayan Karo", [] { return new QLabel; });
    ToolScreens::setSearchScreen("Olmayan Araç", [] { return new QLabel; });
    const QStringList open = ToolScreens::unfilled();
    EXPECT_FALSE(open.contains("VAZED ORIVUZU / Eczane Durumu"));
    EXPECT_TRUE(open.contains("VAZED ORIVUZU / Olmayan Karo (satırı yok)"));
    EXPECT_TRUE(open.contains("Olmayan Araç (arama satırı yok)"));
    // A tile's screen is found by its hub and title.
    const QList<HubTile> tiles = ToolScreens::hubTiles("VAZED ORIVUZU");
    const auto position =
        std::find_if(tiles.begin(), tiles.end(), [](const HubTile& t) { return t.title == "Eczane Durumu"; });
    ASSERT_NE(position, tiles.end());
    EXPECT_TRUE(position->builder);
}

// Once every area registered, no slot is left empty (the tests' start checks it too).
TEST(ToolScreensRegistered, NoSlotIsLeftEmpty) {
    registerAreas();
    EXPECT_EQ(ToolScreens::unfilled(), QStringList());
    EXPECT_EQ(toolSearchRowsWithoutScreen(), QStringList());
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
