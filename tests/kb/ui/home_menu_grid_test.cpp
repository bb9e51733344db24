/*
 * Checks the tile grids on the home screen: their columns and sizes, the use counts, the reload
 * after some tools, and how long titles are fitted. Most of the tests show the sample pack in the
 * real shell and find widgets by their object names. The clock is pinned and a fixed user id is
 * supplied, so usage records land under a known day. The last two tests build the grid or the
 * title widget directly, without a shell.
 */
#include "kb/ui/home_menu_grid.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>

#include "accounts/usage_service.h"
#include "accounts/user_access.h"
#include "app/ui/shell/kabuk.h"
#include "core/app_settings.h"
#include "core/document_store.h"
#include "kb/home_grid_layout.h"
#include "kb/ui/kb_openers.h"
#include "sample-pack/sample_pack_loader.h"
#include "support/shell_fixture.h"
#include "support/ui_test_helpers.h"
#include "utils/clock.h"

using namespace davo;
using namespace davo::test;

namespace {

struct HomeMenuGridTest : ShellFixture {
    std::unique_ptr<ScreenHarness> harness;
    std::unique_ptr<ScopedClock> clock;
    Kabuk* shell = nullptr;

    void SetUp() override {
        ShellFixture::SetUp();
        BoxStore::openBox("user_activity");
        BoxStore::openBox("usage_stats");
        // The files folder is set before the pack is loaded, so documents that come with it land
        // in this test's own directory.
        DocumentStore::setFilesDir(dir.path() + "/davo_belgeler");
        samplepack::loadSamplePack();
        KbScreens::resetForTests();
        clock = std::make_unique<ScopedClock>(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
        UsageService::instance().setCurrentUserProvider([] { return std::optional<QString>("u1"); });
    }
    void TearDown() override {
        // The window goes first, while the pinned clock and the stores its screens may use are
        // still in place.
        harness.reset();
        clock.reset();
        KbScreens::resetForTests();
        DocumentStore::reset();
        ShellFixture::TearDown();
    }
    void show(QSize size = QSize(1000, 720)) {
        harness = std::make_unique<ScreenHarness>(size);
        shell = harness->push(new Kabuk);
        ScreenHarness::settle();
    }
    // Index 0 is the bottom of the inner stack, so this stays the home screen even while a tool is
    // open above it.
    QWidget* home() const { return shell->innerNavigator()->widget(0); }
    // Looks the grid up on each call instead of keeping a pointer, because a reload replaces the
    // home's widgets. Gives null when the key is missing.
    HomeTileGrid* grid(const QString& key) const { return findByKey<HomeTileGrid>(home(), key); }
};

}  // namespace

TEST_F(HomeMenuGridTest, RootMenusAndToolTilesInEqualColumns) {
    show();
    HomeTileGrid* menus = grid("home-grid-menuler");
    ASSERT_NE(menus, nullptr);
    ASSERT_EQ(menus->tiles().size(), 8);  // the sample's published roots
    const int columns = menus->columns();
    EXPECT_EQ(columns, homeGridColumnsFor(menus->width() - 8, 190));
    const QList<QWidget*>& tiles = menus->tiles();
    for (QWidget* t : tiles) {
        // One pixel of difference is allowed, since a width that does not divide evenly cannot
        // give equal whole-pixel columns.
        EXPECT_NEAR(t->width(), tiles.first()->width(), 1);
        EXPECT_EQ(t->height(), 84);
    }
    // The last row starts at the left.
    EXPECT_EQ(tiles[columns]->x(), tiles[0]->x());
    // Integer division finds the first tile of the last row. With 8 tiles in 3 columns, 7 / 3 * 3
    // = 6, so tile 6 must line up with tile 0.
    EXPECT_EQ(tiles[(tiles.size() - 1) / columns * columns]->x(), tiles[0]->x());
    // The distance between two left edges less one tile width leaves the gap of 10 pixels.
    EXPECT_EQ(tiles[1]->x() - tiles[0]->x() - tiles[0]->width(), 10);
    // Each group with home tiles under its own header.
    for (int g = 0; g < 4; ++g) {
        EXPECT_NE(findByKey(home(), "home-grid-baslik-" + QString::number(g)), nullptr) << g;
        EXPECT_EQ(grid("home-grid-araclar-" + QString::number(g))->tiles().first()->height(), 58);
    }
    EXPECT_NE(findByKey(home(), "home-arac-SKT / STOK TAKİBİ"), nullptr);
    EXPECT_EQ(findByKey(home(), "home-arac-BENİM HAYATIM"), nullptr);  // side menu only

    // Wider: five columns of tools from 700 on.
    harness->window()->resize(1600, 800);
    ScreenHarness::settle();
    EXPECT_EQ(grid("home-grid-araclar-0")->columns(), 5);
}

TEST_F(HomeMenuGridTest, ToolTilesCountTheirUseAndReloadTheHomeWhenAsked) {
    show();
    click(home(), "home-arac-HESAPLAMALAR");
    EXPECT_EQ(shell->innerNavigator()->routeNames(), QStringList({"/", "arac:HESAPLAMALAR"}));
    // Counts are nested: the day's record, then its map "m", then a key made of "modul:" and the
    // tile's code. The day comes from the clock pinned in SetUp.
    EXPECT_EQ(BoxStore::box("usage_stats")
                  .get("d:2026-12-14")
                  .toMap()
                  .value("m")
                  .toMap()
                  .value("modul:HESAPLAMALAR")
                  .toInt(),
              1);

    struct Case {
        QString kod;
        bool reloads;
    };
    for (const Case& k : {Case{"SKT / STOK TAKİBİ", true}, Case{"İLAÇ VERİTABANI", false}}) {
        SCOPED_TRACE(k.kod.toStdString());
        shell->anaSayfa();
        ScreenHarness::settle();
        // A QPointer turns null when its widget is destroyed. If it is null after the tool is
        // closed, the home grid was built again; if it still points to the widget, the old grid
        // was kept.
        QPointer<QWidget> before = findByKey(home(), "home-menu-grid");
        click(home(), "home-arac-" + k.kod);
        ScreenHarness::settle();
        shell->innerNavigator()->pop();
        ScreenHarness::settle();
        // A second round lets work queued during the first one, such as a deferred delete, run
        // before the pointer is read.
        ScreenHarness::settle();
        EXPECT_EQ(before.isNull(), k.reloads);
    }
}

TEST_F(HomeMenuGridTest, TilesGrowWithTheTextScale) {
    // Set before show(), so the tiles are built at this scale: 84 * 1.5 = 126 for menus and 58 *
    // 1.5 = 87 for tools.
    AppSettings::instance().setTextScale(1.5);
    show();
    EXPECT_EQ(grid("home-grid-menuler")->tiles().first()->height(), 126);
    EXPECT_EQ(grid("home-grid-araclar-0")->tiles().first()->height(), 87);
}

TEST_F(HomeMenuGridTest, SectionsWithoutTilesAreLeftOut) {
    for (AppFeature f : {AppFeature::announcements, AppFeature::chambers, AppFeature::news,
                         AppFeature::dutyPharmacy, AppFeature::events})
        BoxStore::box("be_access").put(UserAccess::featureKey(f), false);
    HomeMenuGrid empty({}, false, {});
    EXPECT_EQ(findByKey(&empty, "home-grid-baslik-bilgi"), nullptr);
    EXPECT_EQ(findByKey(&empty, "home-grid-menuler"), nullptr);
    EXPECT_EQ(findByKey(&empty, "home-grid-baslik-1"), nullptr);
    EXPECT_NE(findByKey(&empty, "home-grid-baslik-0"), nullptr);
}

TEST_F(HomeMenuGridTest, ALongTitleShrinksAndIsCutAfterTwoLines) {
    // The title may take sizes from 12.5 down to 9.5. Neither title is shown on screen here;
    // resize() alone must be enough for the fit to be worked out.
    FitTitle shortTitle("SSS", Qt::black, 12.5, 9.5, 1.0);
    shortTitle.resize(140, 40);
    EXPECT_DOUBLE_EQ(shortTitle.chosenSize(), 12.5);
    EXPECT_EQ(shortTitle.shownLines(), QStringList({"SSS"}));

    FitTitle endless(QString("ÇOK UZUN BİR MENÜ BAŞLIĞI ").repeated(6).trimmed(), Qt::black, 12.5, 9.5, 1.0);
    // Six repeats do not fit into 140 by 40 even at the smallest size, so the text stops at 9.5
    // and its second line ends in an ellipsis, U+2026.
    endless.resize(140, 40);
    EXPECT_DOUBLE_EQ(endless.chosenSize(), 9.5);
    const QStringList lines = endless.shownLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].endsWith(QChar(0x2026)));
}
