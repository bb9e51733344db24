/*
 * Drives the settings hub, the appearance screen and the theme button as a user would, then checks
 * both the widgets and the stored state behind them. Tests that need an account add the user and
 * usually log in before the hub is built; the harness then holds the window and its navigator, and
 * clicks are followed by a settle where the screen has to catch up. The hub may replace its rows
 * after a change, so widgets are looked up again by key instead of being kept across a rebuild.
 */
#include "app/ui/shell/settings_screen.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTest>

#include "accounts/ui/login_screen.h"
#include "agenda/recall_watcher.h"
#include "app/ui/shell/appearance_screen.h"
#include "support/shell_fixture.h"
#include "support/ui_test_helpers.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/header_icon_box.h"
#include "ui/kit/settings_rows.h"

using namespace davo;
using namespace davo::test;

namespace {

struct SettingsTest : ShellFixture {
    // Empty until show() or the test itself fills it; top() and the snack checks dereference it,
    // so they need a window first.
    std::unique_ptr<ScreenHarness> harness;

    // Builds the hub from the state of that moment, so anything it should show from the start,
    // such as a login, has to be set before this call.
    SettingsScreen* show() {
        harness = std::make_unique<ScreenHarness>();
        return harness->push(new SettingsScreen);
    }
    void TearDown() override {
        // The window goes before the base fixture is torn down, so that no screen is left alive
        // while the state beneath it is taken away.
        harness.reset();
        ShellFixture::TearDown();
    }
    QWidget* top() const { return harness->navigator()->top(); }
    // Lists the tiles of the top screen in the order of the widget tree, so comparing the result
    // checks their order as well as their presence. A tile scrolled out of sight still counts as
    // visible to Qt; one that is hidden, or sits in a hidden parent, does not.
    QStringList tileKeys() const {
        QStringList keys;
        for (auto* tile : top()->findChildren<SettingsTile*>())
            if (tile->isVisible()) keys << tile->objectName();
        return keys;
    }
    // The settings box refuses every write, as a broken disk would.
    void breakSettingsBox() {
        // The box is closed first so that the opening below takes the read-only option instead of
        // meeting a box already open for writing.
        BoxStore::box("be_settings").close();
        BoxOpenOptions options;
        // This text comes back after the colon in the snack messages, for example "Ayar
        // kaydedilemedi: Disk dolu".
        options.readOnlyMessage = "Disk dolu";
        BoxStore::openBox("be_settings", options);
    }
};

}  // namespace

TEST_F(SettingsTest, LoggedOutShowsLoginAndAppearanceOnly) {
    addUser("eczaci");
    SettingsScreen* hub = show();
    EXPECT_EQ(findByKey<QLabel>(hub, "settings-login-text")->text(),
              "İçerik düzenleme ve kullanıcı yönetimi için giriş yapmalısınız.");
    EXPECT_TRUE(tileKeys().isEmpty());

    click(hub, "settings-login");
    auto* login = qobject_cast<LoginScreen*>(top());
    ASSERT_NE(login, nullptr);
    typeInto(login, "f-username", "eczaci");
    typeInto(login, "f-password", kPassword);
    {
        // The script has no steps and lives only for this block, so it must be in place before
        // submit() and stay until the screen has settled.
        DialogScript script;  // the offer of a recovery code after the login
        login->submit();
        ScreenHarness::settle();
    }
    // The login screen has closed and the very same hub object is on top again, so the rows below
    // come from the hub refreshing itself, not from a new screen.
    ASSERT_EQ(top(), hub);
    EXPECT_EQ(tileKeys(),
              QStringList({"settings-account", "settings-appearance", "settings-recovery", "recall-tile",
                           "push-tile", "source-registry", "recent-changes", "my-annotations", "data-health",
                           "data-pack", "data-pack-auto-update", "settings-tasarim-notlari",
                           "settings-medula", "backup-settings", "servis-durumu", "internet-trafigi"}));
    EXPECT_EQ(findByKey<SettingsTile>(hub, "settings-account")->title(), "eczaci");

    click(hub, "settings-logout");
    ScreenHarness::settle();
    EXPECT_FALSE(AuthController::instance().currentUser());
    EXPECT_TRUE(tileKeys().isEmpty());
    EXPECT_NE(findByKey<QWidget>(hub, "settings-login"), nullptr);
}

TEST_F(SettingsTest, RowsOpenTheirScreens) {
    addUser("eczaci");
    login("eczaci");
    SettingsScreen* hub = show();
    DialogScript script;
    // Each pair is a row's key and the object name of the screen it opens. The two need not
    // resemble each other: "servis-durumu" leads to "service-health-screen".
    for (const auto& [key, screen] : {std::pair{"backup-settings", "backup-settings-screen"},
                                      std::pair{"servis-durumu", "service-health-screen"},
                                      std::pair{"internet-trafigi", "net-traffic-screen"},
                                      std::pair{"recent-changes", "recent-changes-screen"},
                                      std::pair{"my-annotations", "annotations-screen"},
                                      std::pair{"source-registry", "source-registry-screen"}}) {
        QTest::mouseClick(findByKey<QWidget>(hub, key), Qt::LeftButton);
        EXPECT_EQ(top()->objectName(), screen) << key;
        // Back to the hub before the next row, so that each check of top() sees the screen opened
        // by its own click.
        harness->navigator()->pop();
        ScreenHarness::settle();
    }
    QTest::mouseClick(findByKey<QWidget>(hub, "data-health"), Qt::LeftButton);
    EXPECT_EQ(top()->objectName(), "data-health-screen");
    harness->navigator()->pop();
    ScreenHarness::settle();
    // The same row is opened a second time to show that it still works after its screen was
    // popped.
    QTest::mouseClick(findByKey<QWidget>(hub, "data-health"), Qt::LeftButton);
    EXPECT_EQ(top()->objectName(), "data-health-screen");
    harness->navigator()->pop();
    ScreenHarness::settle();
    QTest::mouseClick(findByKey<QWidget>(hub, "settings-appearance"), Qt::LeftButton);
    EXPECT_NE(qobject_cast<AppearanceScreen*>(top()), nullptr);
    // No dialog came up on the way; an error box from any of these screens would be listed here.
    EXPECT_EQ(script.seen(), QStringList());
}

TEST_F(SettingsTest, RecoveryCodeButtonReadsCreateThenRenew) {
    const AppUser user = addUser("eczaci");
    login("eczaci");
    SettingsScreen* hub = show();
    EXPECT_EQ(findByKey<QPushButton>(hub, "settings-recovery-button")->text(), "Oluştur");
    EXPECT_EQ(findByKey<SettingsTile>(hub, "settings-recovery")->subtitle(),
              "Henüz oluşturulmadı. Şifrenizi unutursanız hesabınıza dönmek için oluşturun.");
    {
        DialogScript script;
        // Two dialogs follow the click: the first gets the password and is confirmed, the second
        // is only dismissed. The steps are queued before the click because the dialogs are
        // answered while it is being handled.
        script
            .then([](QDialog& d) {
                DialogScript::fill(d, "dialog-password", kPassword);
                DialogScript::pressButton(d, "dialog-confirm");
            })
            .dismiss();
        click(hub, "settings-recovery-button");
    }
    ScreenHarness::settle();
    // Asks a fresh repository, so the code is proved to be stored and not merely reported by the
    // screen's labels.
    EXPECT_TRUE(UserRepository().hasRecoveryCode(user.id));
    EXPECT_EQ(findByKey<QPushButton>(hub, "settings-recovery-button")->text(), "Yenile");
    EXPECT_EQ(findByKey<SettingsTile>(hub, "settings-recovery")->subtitle(),
              "Oluşturuldu. Şifrenizi unutursanız giriş ekranındaki \"Şifremi unuttum\" ile kullanılır.");
}

TEST_F(SettingsTest, MenuSetUpBlockOnlyWithAStoredResult) {
    addUser("eczaci");
    login("eczaci");
    SettingsScreen* hub = show();
    // findByKey gives null when no such widget exists, so this shows that the block is left out
    // altogether without a stored result.
    EXPECT_EQ(findByKey<QWidget>(hub, "menu-seed"), nullptr);

    settings().put("menu_seed_last_result_20260919",
                   QVariantMap{{"createdCount", 4}, {"missingRoots", QVariantList{}}});
    // The result was written straight into the box, so the hub is told to build its rows again
    // before they are read.
    hub->rebuild();
    ScreenHarness::settle();
    EXPECT_EQ(findByKey<QLabel>(hub, "menu-seed-count")->text(), "4 yeni menü eklendi.");
    EXPECT_EQ(findByKey<QLabel>(hub, "menu-seed-missing"), nullptr);

    // Replaces the first result under the same key. With two missing roots the extra label appears
    // and joins them with a comma, where the empty list before gave no label at all.
    settings().put("menu_seed_last_result_20260919",
                   QVariantMap{{"createdCount", 0}, {"missingRoots", QVariantList{"Mevzuat", "SGK"}}});
    hub->rebuild();
    ScreenHarness::settle();
    EXPECT_EQ(findByKey<QLabel>(hub, "menu-seed-missing")->text(),
              "Şu üst menüler bulunamadığı için atlandı (tam adlarını bildirirseniz eklenir): Mevzuat, SGK");
}

TEST_F(SettingsTest, NotificationSwitchesWithoutPermission) {
    addUser("eczaci");
    login("eczaci");
    // Starts the recall switch from off, so that the click further down turns it on.
    RecallWatcher::instance().setEnabled(false);
    // Stands for a refused permission and has to be set before either switch is clicked.
    NotificationService::setPreparerForTests([] { return false; });
    SettingsScreen* hub = show();

    click(hub, "push-switch");
    ScreenHarness::settle();
    // Without permission the push switch falls back to off, while the recall switch below stays on
    // and only warns, since its count on the home screen needs no permission.
    EXPECT_FALSE(findByKey<QCheckBox>(hub, "push-switch")->isChecked());
    EXPECT_EQ(harness->snackTexts().last(),
              "Bildirim izni verilmedi. Sistem Ayarları'ndan uygulamaya bildirim izni vermeniz gerekiyor.");

    click(hub, "recall-switch");
    ScreenHarness::settle();
    EXPECT_TRUE(findByKey<QCheckBox>(hub, "recall-switch")->isChecked());
    EXPECT_TRUE(RecallWatcher::instance().isEnabled());
    EXPECT_EQ(harness->snackTexts().last(),
              "Bildirim izni verilmedi; yeni duyuru sayısı ana ekranda yine görünür.");
}

TEST_F(SettingsTest, FailedSwitchWritesShowTheErrorAndTheStoredValue) {
    addUser("eczaci");
    login("eczaci");
    SettingsScreen* hub = show();
    // Broken only after the login and the building of the hub, so the clicks are the first writes
    // this test expects to fail.
    breakSettingsBox();
    click(hub, "recall-switch");
    ScreenHarness::settle();
    EXPECT_EQ(harness->snackTexts().last(), "Ayar kaydedilemedi: Disk dolu");
    // A click flips a check box by itself, so the hub has to put it back after the failed write.
    // Recall was on and returns to on; push was off and returns to off.
    EXPECT_TRUE(findByKey<QCheckBox>(hub, "recall-switch")->isChecked());
    click(hub, "push-switch");
    ScreenHarness::settle();
    EXPECT_EQ(harness->snackTexts().last(), "Bildirim ayarı kaydedilemedi: Disk dolu");
    EXPECT_FALSE(findByKey<QCheckBox>(hub, "push-switch")->isChecked());
}

TEST_F(SettingsTest, ASwitchKeepsTheListWhereItWasScrolled) {
    addUser("eczaci");
    login("eczaci");
    harness = std::make_unique<ScreenHarness>(QSize(800, 360));  // short: the list scrolls
    SettingsScreen* hub = harness->push(new SettingsScreen);
    auto* list = findByKey<QScrollArea>(hub, "settings-logged-in");
    // Guards the test itself: with nothing to scroll, both positions would be 0 and the last check
    // would pass without proving anything.
    ASSERT_GT(list->verticalScrollBar()->maximum(), 0);
    // Half way down, so that neither a jump to the top nor one to the end can pass; a maximum of
    // 300 gives 150.
    const int scrolled = list->verticalScrollBar()->maximum() / 2;
    list->verticalScrollBar()->setValue(scrolled);
    click(hub, "recall-switch");
    ScreenHarness::settle();
    // Looked up again because the click replaced the list; the old pointer is only compared from
    // here on, never dereferenced.
    auto* after = findByKey<QScrollArea>(hub, "settings-logged-in");
    EXPECT_NE(after, list);  // the list was built anew
    EXPECT_EQ(after->verticalScrollBar()->value(), scrolled);
}

TEST_F(SettingsTest, TheChosenThemeSegmentIsFilled) {
    applyAppTheme(Brightness::Light);  // the program's style draws the segments
    harness = std::make_unique<ScreenHarness>();
    auto* screen = harness->push(new AppearanceScreen);
    // Set after the screen is built, so the segments have to follow the change rather than just
    // start out right.
    AppSettings::instance().setThemeMode(AppSettings::ThemeMode::Light);
    ScreenHarness::settle();
    const QColor chosen = currentTheme().scheme.secondaryContainer;
    auto fillOf = [screen](const char* key) {
        auto* segment = findByKey<QPushButton>(screen, key);
        // Reads one pixel near the left edge at half height, such as (6, 20) for a segment 40
        // high. It must land on plain fill, as a border or label pixel would give another colour.
        return segment->grab().toImage().pixelColor(6, segment->height() / 2);
    };
    EXPECT_EQ(fillOf("theme-light"), chosen);
    EXPECT_NE(fillOf("theme-dark"), chosen);
    EXPECT_NE(fillOf("theme-system"), chosen);
}

TEST_F(SettingsTest, AppearanceControlsFollowTheSettings) {
    harness = std::make_unique<ScreenHarness>();
    auto* screen = harness->push(new AppearanceScreen);
    auto* slider = findByKey<QSlider>(screen, "text-scale-slider");
    auto* value = findByKey<QLabel>(screen, "text-scale-value");
    EXPECT_EQ(value->text(), "%100");
    slider->setValue(slider->minimum());
    EXPECT_EQ(value->text(), "%85");
    EXPECT_DOUBLE_EQ(AppSettings::instance().textScale(), 0.85);
    slider->setValue(slider->maximum());
    EXPECT_EQ(value->text(), "%150");
    // From 85 to 150 percent is 65 points, so 13 steps make each one 5 points. Changing the range
    // or the step size changes this number.
    EXPECT_EQ(slider->maximum() - slider->minimum(), 13);
    click(screen, "text-scale-default");
    EXPECT_EQ(value->text(), "%100");
    // The default is written as a value of its own: an empty QVariant would convert to 0.0 and
    // fail here.
    EXPECT_EQ(settings().get("app_text_scale").toDouble(), 1.0);

    click(screen, "theme-dark");
    EXPECT_EQ(AppSettings::instance().themeMode(), AppSettings::ThemeMode::Dark);
    // The other direction: the setting changes outside the screen, and the buttons already on show
    // must follow without a click.
    AppSettings::instance().setThemeMode(AppSettings::ThemeMode::Light);
    EXPECT_TRUE(findByKey<QPushButton>(screen, "theme-light")->isChecked());
    EXPECT_FALSE(findByKey<QPushButton>(screen, "theme-dark")->isChecked());

    auto* lifeDay = findByKey<QCheckBox>(screen, "life-day-switch");
    EXPECT_TRUE(lifeDay->isChecked());
    click(screen, "life-day-switch");
    EXPECT_FALSE(AppSettings::instance().showLifeDayBanner());
}

TEST_F(SettingsTest, ThemeButtonOnASystemDarkPlatform) {
    // Set before the button is made, because its first icon and tooltip depend on the platform
    // while no theme has been chosen.
    setPlatformIsDarkForTests([] { return true; });
    harness = std::make_unique<ScreenHarness>();
    auto* button = harness->push(new ThemeModeButton);
    auto* box = findByKey<HeaderIconBox>(button, "theme-toggle");
    // The tooltip and icon name the mode a click leads to, not the current one: on a dark platform
    // the button offers day mode.
    EXPECT_EQ(box->toolTip(), "Gündüz moduna geç");
    EXPECT_EQ(box->iconName(), "light_mode");
    box->click();
    EXPECT_EQ(AppSettings::instance().themeMode(), AppSettings::ThemeMode::Light);
    EXPECT_EQ(box->toolTip(), "Gece moduna geç");
    box->click();
    EXPECT_EQ(AppSettings::instance().themeMode(), AppSettings::ThemeMode::Dark);  // never back to system
}

// Developer aid: the settings hub and the appearance screen in both themes, narrow and wide.
TEST_F(SettingsTest, PicturesOfTheSettings) {
    // Ends the test here unless pictures are asked for, so an ordinary run writes no image files.
    SKIP_UNLESS_PICTURES();
    addUser("eczaci");
    login("eczaci");
    const QString folder = pictureFolder();
    forEachPictureLook(
        [&](const QString& tag, QSize size) {
            // The size is fixed when the harness is made, so each look gets a new window in place
            // of the last one.
            harness = std::make_unique<ScreenHarness>(size);
            harness->push(new SettingsScreen);
            harness->window()->grab().save(folder + "/settings-" + tag + ".png");
            // Pushed on top of the hub in the same window, so the second picture shows this
            // screen; the tag keeps the files of the looks apart.
            harness->push(new AppearanceScreen);
            harness->window()->grab().save(folder + "/appearance-" + tag + ".png");
        },
        {.widths = {560, 1200}, .height = 760, .largeText = true});
    // TearDown resets it once more, which does nothing on an empty pointer.
    harness.reset();
}
