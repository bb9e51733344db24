/*
 * Tests the first-start install window, its progress screen and the settings switch for automatic
 * updates. Showing the window starts the install from the asset folder, which is empty until
 * ship() writes a pack into it; the outcome is either an error block with retry and skip, or one
 * call of the done callback. The tests run the event loop until such an outcome appears and then
 * read widgets found by key. The switch is tested against the update service, both when the
 * service changes and when a write fails.
 */
#include "datapacks/ui/data_pack_install_app.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>

#include "core/box_store.h"
#include "core/document_store.h"
#include "datapacks/data_pack_auto_update.h"
#include "datapacks/data_pack_service.h"
#include "datapacks/pack_digest.h"
#include "datapacks/ui/data_pack_auto_update_tile.h"
#include "support/data_pack_host.h"
#include "support/temp_documents.h"
#include "support/ui_test_helpers.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/settings_rows.h"
#include "utils/platform/asset_bundle.h"

using namespace davo;
using davo::testing::DataPackHost;

namespace {

// The asset root is an empty temporary folder, so an install fails unless the test calls ship()
// first.
struct InstallScreenTest : TempDocumentsTest {
    QTemporaryDir assets;
    int done = 0;

    void SetUp() override {
        TempDocumentsTest::SetUp();
        restart();
        DocumentStore::ensureOpen();
        AssetBundle::setRoot(assets.path());
    }
    void TearDown() override {
        // The root is global, so it is reset before the temporary folder is deleted together with
        // the fixture.
        AssetBundle::setRoot({});
        TempDocumentsTest::TearDown();
    }
    // Writes a small v7 pack under the path the installer reads. The file is closed, and so
    // flushed, when p goes out of scope. A failed open ends this helper but not the calling test.
    void ship() {
        const QByteArray pack = DataPackHost::pack("v7", {"m1"}, {"2000000000015"});
        QDir().mkpath(assets.path() + "/assets/data");
        QFile p(assets.path() + "/assets/data/davo_data_pack.ndjson.gz");
        ASSERT_TRUE(p.open(QIODevice::WriteOnly));
        p.write(pack);
    }
    // Showing the window is what sets the install going. The callback counts in done and captures
    // the fixture, which outlives the window held by the test.
    std::unique_ptr<DataPackInstallApp> app() {
        auto a = std::make_unique<DataPackInstallApp>([this] { ++done; });
        a->show();
        return a;
    }
    template <typename T = QWidget>
    static T* find(QWidget* root, const char* key) {
        return test::findByKey<T>(root, QString::fromLatin1(key));
    }
};

TEST_F(InstallScreenTest, ProgressShowsTheRoundedPercentage) {
    DataPackInstallScreen screen({});  // never shown: no install starts
    auto* bar = find<QProgressBar>(&screen, "data-pack-install-bar");
    auto* percent = find<QLabel>(&screen, "data-pack-install-percent");
    EXPECT_EQ(bar->maximum(), 0);  // indeterminate before the first report
    EXPECT_TRUE(percent->isHidden());
    // 0.426 is 42.6 percent and is shown as 43. Cutting off the fraction would give 42.
    screen.report("İndiriliyor", 0.426);
    EXPECT_EQ(percent->text(), "%43");
    test::saveScreenshots(&screen, "install_progress");
    EXPECT_FALSE(percent->isHidden());
    EXPECT_EQ(find<QLabel>(&screen, "data-pack-install-step")->text(), "İndiriliyor");
    // A step without a fraction puts the bar back to indeterminate and hides the percentage, so an
    // old number does not stay on screen.
    screen.report("Veriler hazırlanıyor", std::nullopt);
    EXPECT_EQ(bar->maximum(), 0);
    EXPECT_TRUE(percent->isHidden());
}

TEST_F(InstallScreenTest, FailureOffersRetryAndGoingOnEmpty) {
    auto window = app();
    QWidget* w = window.get();
    // Nothing was shipped, so the install started by show() ends in the error block, whose text
    // names the file it looked for.
    ASSERT_TRUE(test::waitFor([&] { return find(w, "data-pack-install-failed")->isVisible(); }));
    EXPECT_EQ(find<QLabel>(w, "data-pack-install-error")->text(),
              "Program dosyası bulunamadı: assets/data/davo_data_pack.ndjson.gz");
    EXPECT_FALSE(find(w, "data-pack-install-bar")->isVisible());
    test::saveScreenshots(window.get(), "install_failed");

    // Retrying hides the error block and shows the bar again.
    ship();
    // The pack is written before the click, because the retry reads the asset again.
    find<QPushButton>(w, "data-pack-install-retry")->click();
    ASSERT_TRUE(test::waitFor([&] { return done == 1; }));
    EXPECT_FALSE(find(w, "data-pack-install-failed")->isVisible());
    EXPECT_TRUE(find(w, "data-pack-install-bar")->isVisible());
    EXPECT_EQ(DataPackService::instance().installedVersion(), "v7");
    // Lets pending events run, so a second call of the callback would be counted before the check.
    test::ScreenHarness::settle();
    EXPECT_EQ(done, 1);
}

TEST_F(InstallScreenTest, GoingOnEmptyCallsOnDone) {
    auto window = app();
    QWidget* w = window.get();
    ASSERT_TRUE(test::waitFor([&] { return find(w, "data-pack-install-failed")->isVisible(); }));
    // Going on without data calls back during the click itself, so no waiting is needed, and no
    // version is recorded.
    find<QPushButton>(w, "data-pack-install-skip")->click();
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(DataPackService::instance().installedVersion());
}

TEST_F(InstallScreenTest, SuccessCallsOnDoneOnce) {
    ship();
    auto window = app();
    // Waits for at least one call instead of exactly one, so that a double call reaches the
    // comparison below.
    ASSERT_TRUE(test::waitFor([&] { return done > 0; }));
    test::ScreenHarness::settle();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(DataPackService::instance().installedSource(), "bundled");
}

using AutoUpdateTileTest = TempDocumentsTest;

TEST_F(AutoUpdateTileTest, SwitchFollowsTheServiceAndReportsAFailedWrite) {
    BoxStore::openBox("data_pack_meta");
    test::ScreenHarness h;
    QWidget* screen = h.push(new QWidget);
    auto* tile = new DataPackAutoUpdateTile(screen, screen);
    ASSERT_TRUE(test::findByKey<SettingsTile>(tile, "data-pack-auto-update"));
    QCheckBox* box = tile->toggle();
    EXPECT_TRUE(box->isChecked());
    box->click();
    // The click starts a write that finishes later, so the test waits for the service and not for
    // the box.
    ASSERT_TRUE(test::waitFor([] { return !DataPackAutoUpdate::instance().enabled(); }));
    EXPECT_FALSE(box->isChecked());
    QCoro::waitFor(DataPackAutoUpdate::instance().setEnabled(true));
    EXPECT_TRUE(box->isChecked());  // follows the service

    // The box is opened again as read-only to make the next write fail. Its message holds the home
    // folder, which the notice shortens to ~.
    BoxStore::closeAll();
    BoxOpenOptions readOnly;
    readOnly.readOnlyMessage = QDir::homePath() + "/Belgeler/data_pack_meta.murv salt okunur";
    BoxStore::openBox("data_pack_meta", readOnly);
    // This click would switch updates off. The failed write has to put the check mark back, so
    // that the switch and the service agree again.
    box->click();
    ASSERT_TRUE(test::waitFor([&] { return !h.snackTexts().isEmpty(); }));
    EXPECT_EQ(h.snackTexts().last(), "Ayar kaydedilemedi: ~/Belgeler/data_pack_meta.murv salt okunur");
    EXPECT_TRUE(box->isChecked());  // left as it was
    EXPECT_TRUE(DataPackAutoUpdate::instance().enabled());
}

}  // namespace
