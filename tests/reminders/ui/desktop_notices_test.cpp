/*
 * Checks where a notice ends up when the session bus has no notification service, with and without
 * a tray, and what the settings screen says in each case. install() puts a notifier on a bus of
 * the test's own; from there a notice reaches the tray callback, if a tray is reported, and the
 * WindowNotices list that the panel displays. Each test calls install() first, since both the
 * notices and the settings texts depend on the notifier in place.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "app/ui/shell/settings_screen.h"
#include "reminders/ui/desktop_notice_panel.h"
#include "support/session_bus.h"
#include "support/shell_fixture.h"
#include "support/ui_test_helpers.h"
#include "ui/kit/settings_rows.h"
#include "utils/platform/system_notifier.h"
#include "utils/platform/window_notices.h"

using namespace davo;
using namespace davo::test;

namespace {

struct DesktopNoticesTest : ShellFixture {
    SessionBus bus;  // a bus without any notification service
    std::unique_ptr<ScreenHarness> harness;

    void SetUp() override {
        ShellFixture::SetUp();
        // A fatal failure in SetUp() makes gtest skip the test body, so nothing runs without a
        // bus.
        ASSERT_FALSE(bus.address().isEmpty()) << bus.error().toStdString();
    }
    void TearDown() override {
        harness.reset();
        ShellFixture::TearDown();
    }
    // The list is kept by pointer inside the notifier, so it has to live as long as notices are
    // shown; with null the titles are dropped.
    void install(bool tray, QStringList* trayMessages = nullptr) {
        SystemDesktopNotifier::Options o;
        o.busAddress = bus.address();
        o.launchHelper = [] {};
        o.trayAvailable = [tray] { return tray; };
        o.trayMessage = [trayMessages](const QString& title, const QString&) {
            if (trayMessages) *trayMessages << title;
        };
        DesktopNotifier::setInstance(std::make_shared<SystemDesktopNotifier>(o));
    }
    QString pushSubtitle(QWidget* hub) {
        for (auto* tile : hub->findChildren<SettingsTile*>())
            if (tile->objectName() == "push-tile") return tile->subtitle();
        // An empty text when the tile is missing makes the contains() checks fail rather than
        // crash.
        return {};
    }
};

}  // namespace

TEST_F(DesktopNoticesTest, WithoutServiceOrTrayTheWindowListGetsEveryNoticeAndSettingsSaySo) {
    install(false);
    DesktopNoticePanel panel;
    EXPECT_TRUE(panel.isHidden());
    DesktopNotifier::instance().show(1, "TİTCK geri çekme duyurusu", "Birinci");
    DesktopNotifier::instance().show(2, "TİTCK geri çekme duyurusu", "İkinci");
    DesktopNotifier::instance().show(3, "Çek / Senet", "Vadesi geldi");
    EXPECT_FALSE(panel.isHidden());
    const QList<QLabel*> lines = panel.findChildren<QLabel*>("desktop-notice");
    ASSERT_EQ(lines.size(), 3);
    // The newest notice comes first: number 3 is at index 0 and number 1 at index 2. Two notices
    // with the same title still take a line each.
    EXPECT_TRUE(lines[0]->text().contains("Vadesi geldi"));
    EXPECT_TRUE(lines[2]->text().contains("Birinci"));

    addUser("eczaci");
    login("eczaci");
    harness = std::make_unique<ScreenHarness>();
    auto* hub = harness->push(new SettingsScreen);
    auto* line = findByKey<QLabel>(hub, "push-unavailable");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), "Bu sistemde masaüstü bildirimleri kullanılamıyor.");
    EXPECT_TRUE(pushSubtitle(hub).contains("yalnızca program açıkken")) << pushSubtitle(hub).toStdString();

    // Clearing empties the shared list, not just the panel's view of it, and an empty list hides
    // the panel again.
    click(&panel, "desktop-notice-clear");
    EXPECT_TRUE(WindowNotices::instance().all().isEmpty());
    EXPECT_TRUE(panel.isHidden());
}

TEST_F(DesktopNoticesTest, WithATrayEveryMessageAlsoStaysInTheListAndNoUnavailableLine) {
    QStringList trayMessages;
    install(true, &trayMessages);
    DesktopNotifier::instance().show(1, "Bir", "1");
    DesktopNotifier::instance().show(2, "İki", "2");
    EXPECT_EQ(trayMessages, (QStringList{"Bir", "İki"}));
    EXPECT_EQ(WindowNotices::instance().all().size(), 2);

    addUser("eczaci");
    login("eczaci");
    harness = std::make_unique<ScreenHarness>();
    auto* hub = harness->push(new SettingsScreen);
    EXPECT_EQ(findByKey<QLabel>(hub, "push-unavailable"), nullptr);
    EXPECT_TRUE(pushSubtitle(hub).contains("sistem tepsisinde"));
}
