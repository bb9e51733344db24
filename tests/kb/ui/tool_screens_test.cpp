#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include "app/ui/area_registrations.h"
#include "catalogue/arac_tanimi.h"
#include "catalogue/tool_catalogue.h"
#include "catalogue/tool_search.h"
#include "kb/ui/menu_stats_line.h"
#include "reminders/reminder_sources.h"
#include "support/davo_test.h"
#include "support/ui_test_helpers.h"
#include "ui/kit/app_theme.h"
#include "utils/platform/asset_bundle.h"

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
    ToolScreens::setTitleScreen("Kredi Hesaplama", [] {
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
    ToolScreens::setTitleScreen("Eczane Durumu", [] { return new QLabel; });
    ToolScreens::setTitleScreen("Olmayan Araç", [] { return new QLabel; });
    const QStringList open = ToolScreens::unfilled();
    EXPECT_FALSE(open.contains("VAZED ORIVUZU / Eczane Durumu"));
    EXPECT_TRUE(open.contains("Olmayan Araç (satırı yok)"));
    // One screen per title fills the title's search row and its tile alike.
    const QList<HubTile> tiles = ToolScreens::hubTiles("VAZED ORIVUZU");
    const auto position =
        std::find_if(tiles.begin(), tiles.end(), [](const HubTile& t) { return t.title == "Eczane Durumu"; });
    ASSERT_NE(position, tiles.end());
    EXPECT_TRUE(position->builder);
    EXPECT_TRUE(ToolScreens::titleScreen("Eczane Durumu"));
}

// A register's reminders open the screen of its row's title; a reminder prefix whose taps would
// open nothing stops the tests' start, as does a source without its row or a row without its
// source. Tested on the shipped rows plus one more file.
TEST_F(ToolScreensTest, AReminderPrefixWithoutItsScreenStopsTheStart) {
    QTemporaryDir dir;
    for (const QFileInfo& f : QDir(AssetBundle::path(ToolCatalogue::kFolder)).entryInfoList({"*.json"}))
        ASSERT_TRUE(QFile::copy(f.filePath(), dir.filePath(f.fileName())));
    QFile extra(dir.filePath("zz_test.json"));
    ASSERT_TRUE(extra.open(QIODevice::WriteOnly));
    extra.write(R"({"hubTiles": [{"hub": "VAZED ORIVUZU", "rank": 999, "title": "Buzdolabı Termometresi",
        "subtitle": "Kalibrasyon", "icon": "thermostat", "color": "#0277bd", "prefix": "termo_",
        "reminders": [{"rank": 35}, {"prefix": "termo_sessiz_", "rank": 36, "opensOnTap": false}]}]})");
    extra.close();
    ToolCatalogue::loadFrom(dir.path());
    registerAreas();
    ASSERT_EQ(ToolCatalogue::errors(), QStringList());
    QStringList open = ToolScreens::unfilled();
    EXPECT_TRUE(open.contains("termo_ (hatırlatmanın ekranı yok: Buzdolabı Termometresi)"))
        << open.join(", ").toStdString();
    EXPECT_FALSE(open.join(' ').contains("termo_sessiz_"));
    EXPECT_EQ(ReminderSources::unmatched(),
              QStringList({"termo_ (hatırlatma kaynağı yok)", "termo_sessiz_ (hatırlatma kaynağı yok)"}));
    // The part takes the row's look; its own fields win.
    const std::optional<ReminderModule> module = ReminderModules::byPrefix("termo_");
    ASSERT_TRUE(module);
    EXPECT_EQ(module->title, "Buzdolabı Termometresi");
    EXPECT_EQ(module->icon, "thermostat");
    EXPECT_EQ(module->color, QColor("#0277bd"));

    ToolScreens::setTitleScreen("Buzdolabı Termometresi", [] {
        auto* l = new QLabel;
        l->setObjectName("termometre-listesi");
        return l;
    });
    open = ToolScreens::unfilled();
    EXPECT_FALSE(open.join(' ').contains("termo_")) << open.join(", ").toStdString();
    std::unique_ptr<QWidget> tapped(ReminderModules::screenFor("termo_k1"));
    ASSERT_TRUE(tapped);
    EXPECT_EQ(tapped->objectName(), "termometre-listesi");
    EXPECT_EQ(ReminderModules::screenFor("termo_sessiz_k1"), nullptr);

    ToolCatalogue::load();  // the shipped rows again
    EXPECT_EQ(ReminderSources::unmatched(), QStringList());
}

// Once every area registered, no slot is left empty (the tests' start checks it too).
TEST(ToolScreensRegistered, NoSlotIsLeftEmpty) {
    registerAreas();
    EXPECT_EQ(ToolScreens::unfilled(), QStringList());
    EXPECT_EQ(toolSearchRowsWithoutScreen(), QStringList());
    EXPECT_EQ(ReminderSources::unmatched(), QStringList());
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
