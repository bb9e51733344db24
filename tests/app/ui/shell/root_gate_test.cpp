/*
 * Drives the program's window through its opening steps and checks which screen stands at each
 * one: first-run setup, the terms, the membership gate, the restore-only screen or the shell.
 * Tests put accounts, settings and keychain entries in place before the window is built, because
 * the gate's step is read straight after it shows. From there they act on widgets found by key,
 * let pending events run, and compare the step, the navigator's depth and the stored boxes. Text
 * scale and theme live in the AppSettings singleton and outlast a window, so tests that switch
 * them through its setters put them back. The last two tests save pictures instead of checking
 * values.
 */
#include "app/ui/shell/root_gate.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "accounts/ui/first_run_screen.h"
#include "accounts/ui/login_screen.h"
#include "accounts/user_access.h"
#include "app/ui/shell/davo_app.h"
#include "app/ui/shell/disclaimer_screen.h"
#include "app/ui/shell/kabuk.h"
#include "app/ui/shell/theme_mode_button.h"
#include "backup/ui/backup_restore_screen.h"
#include "business/attachment_store.h"
#include "business/financial_document.h"
#include "business/supplier.h"
#include "business/ui/financial_document_form_screen.h"
#include "core/app_settings.h"
#include "reminders/dashboard_visibility.h"
#include "support/recording_file_dialogs.h"
#include "support/shell_fixture.h"
#include "support/ui_test_helpers.h"
#include "ui/kit/app_bar.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/header_icon_box.h"
#include "ui/kit/navigator.h"
#include "utils/platform/file_dialog_seam.h"

using namespace davo;
using namespace davo::test;

namespace {

// Adds to the shell fixture a root that is built when a test calls show(), so each test can
// arrange the stored state first.
struct RootGateTest : ShellFixture {
    // Stays null in tests that build a DavoApp or a lone screen; resetting it in TearDown is then
    // harmless.
    std::unique_ptr<AppRoot> root;

    // Waits for the window to be exposed so that focus and visibility checks run against a real
    // window. A failed wait is recorded with EXPECT, since ASSERT cannot be used in a function
    // that returns a value. The returned pointer is borrowed and dies in TearDown or at the next
    // show().
    AppRoot* show() {
        root = std::make_unique<AppRoot>();
        root->resize(1100, 760);
        root->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(root.get()));
        return root.get();
    }
    // The window goes first and its pending events run while the base fixture is still up; the
    // base teardown comes last.
    void TearDown() override {
        root.reset();
        ScreenHarness::settle();
        ShellFixture::TearDown();
    }
    // Stores the same value that pressing the accept button leaves behind, as the fresh install
    // test reads back.
    void acceptTerms() { settings().put("disclaimer_accepted_version", 1); }
    // With this flag set and nobody logged in, the gate stops at the membership step instead of
    // the shell.
    void requireMembership() { BoxStore::box("be_access").put("access_require_membership", true); }
};

}  // namespace

// One window goes through firstRun, disclaimer and shell. The screen pointer stays usable across
// the refused attempts because the gate replaces the screen only once an account has been made.
TEST_F(RootGateTest, FreshInstallGoesThroughSetupAndTermsIntoTheShell) {
    AppRoot* gate = show();
    ASSERT_EQ(gate->step(), AppRoot::Step::firstRun);
    QWidget* screen = gate->currentScreen();
    EXPECT_EQ(findByKey<QLabel>(screen, "first-run-title")->text(), "DAVO'ya Hoş Geldiniz");
    // Focus depends on the window's activation, which arrives as an event, so events run before it
    // is checked.
    ScreenHarness::settle();
    EXPECT_TRUE(findByKey<QLineEdit>(screen, "first-run-username")->hasFocus());
    // Tab walks the fields in order.
    QTest::keyClick(findByKey<QLineEdit>(screen, "first-run-username"), Qt::Key_Tab);
    EXPECT_TRUE(findByKey<QLineEdit>(screen, "first-run-password")->hasFocus());
    QTest::keyClick(findByKey<QLineEdit>(screen, "first-run-password"), Qt::Key_Tab);
    EXPECT_TRUE(findByKey<QLineEdit>(screen, "first-run-repeat")->hasFocus());
    // The eye shows and hides both passwords.
    auto* eye = findByKey<QToolButton>(screen, "first-run-password-eye");
    EXPECT_EQ(eye->toolTip(), "Şifreyi göster");
    eye->click();
    EXPECT_EQ(eye->toolTip(), "Şifreyi gizle");
    for (const char* key : {"first-run-password", "first-run-repeat"})
        EXPECT_EQ(findByKey<QLineEdit>(screen, key)->echoMode(), QLineEdit::Normal) << key;
    eye->click();
    for (const char* key : {"first-run-password", "first-run-repeat"})
        EXPECT_EQ(findByKey<QLineEdit>(screen, key)->echoMode(), QLineEdit::Password) << key;

    // Different passwords: nothing is stored.
    typeInto(screen, "first-run-username", "eczaci");
    // The name is acceptable and the two passwords differ, so the mismatch is what the error must
    // report.
    typeInto(screen, "first-run-password", kPassword);
    typeInto(screen, "first-run-repeat", "Eczane2027");
    click(screen, "first-run-submit");
    EXPECT_EQ(findByKey<QLabel>(screen, "first-run-error")->text(), "Şifreler eşleşmiyor.");
    // Reads the repository itself: the error text alone would not show that the account was held
    // back.
    EXPECT_TRUE(UserRepository().allUsers().isEmpty());

    // A refusal of the store stays on the screen, which can be corrected.
    typeInto(screen, "first-run-username", "ec");
    // Both passwords now match, which leaves the two-character name, one short of the minimum of
    // three, as the reason for refusal.
    typeInto(screen, "first-run-repeat", kPassword);
    click(screen, "first-run-submit");
    EXPECT_EQ(findByKey<QLabel>(screen, "first-run-error")->text(), "Kullanıcı adı en az 3 karakter olmalı.");
    EXPECT_TRUE(findByKey<QPushButton>(screen, "first-run-submit")->isEnabled());

    // The spaces are deliberate: " eczaci " must end up as "eczaci" in the username checked below.
    typeInto(screen, "first-run-username", " eczaci ");
    QTest::keyClick(findByKey<QWidget>(screen, "first-run-repeat"), Qt::Key_Return);  // Enter submits
    ScreenHarness::settle();
    ASSERT_EQ(gate->step(), AppRoot::Step::disclaimer);
    // Finishing the setup also logs the new account in. ASSERT stops the test here because the
    // next line dereferences the user.
    ASSERT_TRUE(AuthController::instance().currentUser());
    EXPECT_EQ(AuthController::instance().currentUser()->username, "eczaci");

    // As a step of the gate the terms cannot be left backwards; opened from help, the same screen
    // shows its arrow.
    EXPECT_FALSE(findByKey<QWidget>(gate->currentScreen(), "app-bar-back")->isVisible());
    click(gate->currentScreen(), "disclaimer-accept");
    ScreenHarness::settle();
    EXPECT_EQ(gate->step(), AppRoot::Step::shell);
    EXPECT_NE(qobject_cast<Kabuk*>(gate->currentScreen()), nullptr);
    EXPECT_EQ(settings().get("disclaimer_accepted_version").toInt(), 1);
}

// Nobody is logged in: an existing account and accepted terms are enough while membership is not
// required.
TEST_F(RootGateTest, StoredTermsAndAccountGoStraightToTheShell) {
    addUser("eczaci");
    acceptTerms();
    EXPECT_EQ(show()->step(), AppRoot::Step::shell);
}

// The keychain marker says setup was once finished, yet no account is stored. The gate treats that
// as an emptied box and not as a fresh install, so it offers no form for a new account.
TEST_F(RootGateTest, EmptiedAccountBoxOffersOnlyTheRestore) {
    keychain->write("davo_setup_done_v1", "1");
    // Runs after the keychain write and before show(), so the repository knows the marker when the
    // gate picks its step.
    UserRepository::loadSetupMarker();
    AppRoot* gate = show();
    ASSERT_EQ(gate->step(), AppRoot::Step::setupTampered);
    EXPECT_EQ(findByKey<QWidget>(gate->currentScreen(), "first-run-submit"), nullptr);

    // Leaving the restore without restoring leaves the screen in place.
    click(gate->currentScreen(), "setup-tampered-restore");
    // Depth 2 is the gate's own screen plus the restore page above it.
    ASSERT_EQ(gate->rootNavigator()->depth(), 2);
    gate->rootNavigator()->pop();
    ScreenHarness::settle();
    EXPECT_EQ(gate->step(), AppRoot::Step::setupTampered);
}

TEST_F(RootGateTest, ARecoveryRestoreLeadsToTheFirstRunSetup) {
    keychain->write("davo_setup_done_v1", "1");
    UserRepository::loadSetupMarker();
    // This flag is missing from the backup written below, so finding the box empty at the end
    // shows that the restore clears what the backup lacks.
    BoxStore::box("be_access").put("access_require_membership", true);
    const QString path = QDir(dir.path()).filePath("yedek.zip");
    {
        // The backup carries accepted terms but no accounts, which is why the gate must end at the
        // first-run setup.
        const QByteArray json =
            R"({"formatVersion":2,"menuNodes":[{"id":"m1"}],"boxes":{"be_settings":{"disclaimer_accepted_version":1}}})";
        // libzip does not copy the buffer given to zip_source_buffer and reads it when the archive
        // is closed, so json has to live until zip_close. The final 0 tells libzip not to free
        // that memory, which the QByteArray owns.
        zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, nullptr);
        zip_file_add(z, "data.json",
                     zip_source_buffer(z, json.constData(), static_cast<zip_uint64_t>(json.size()), 0),
                     ZIP_FL_ENC_UTF_8);
        // The archive is written to disk by this call, so its result is the one that tells whether
        // the file exists.
        ASSERT_EQ(zip_close(z), 0);
    }
    // Answers the file picker with the path above, so no native dialog opens. It has to be
    // installed before the pick button is pressed.
    auto dialogs = std::make_shared<davo::testing::RecordingFileDialogs>();
    dialogs->answerOpen(path);
    FileDialogSeam::setInstance(dialogs);
    AppRoot* gate = show();
    click(gate->currentScreen(), "setup-tampered-restore");
    auto* screen = qobject_cast<BackupRestoreScreen*>(gate->rootNavigator()->top());
    ASSERT_NE(screen, nullptr);
    ScreenHarness::settle();
    EXPECT_EQ(findByKey<QWidget>(screen, "backup-restore-login"), nullptr);  // nobody can log in here

    // Both variables are filled from inside the dialog handlers, which hold them by reference, so
    // they are declared ahead of the script.
    QString confirmation;
    bool summaryShown = false;
    // The handlers answer in order, first the confirmation and then the summary, and must be
    // queued before the click that leads to them.
    DialogScript script;
    script
        .then([&](QDialog& d) {
            confirmation = DialogScript::textOf(d, "dialog-message");
            DialogScript::pressButton(d, "geri-yukle-onayla");
        })
        .then([&](QDialog& d) {
            summaryShown = true;
            d.accept();
        });
    click(screen, "backup-restore-pick");
    // The second handler sets the flag, so the state below is read after the restore has reached
    // its summary.
    ASSERT_TRUE(waitFor([&] { return summaryShown; }));
    ScreenHarness::settle();
    EXPECT_TRUE(
        confirmation.contains("Kullanıcı hesapları yedekte yoktur: geri yüklemeden sonra yeni bir hesap "
                              "kurarsınız. Yedekte olmayan kişisel kayıtlar bu cihazdan silinir."));
    EXPECT_EQ(gate->rootNavigator()->depth(), 1);
    EXPECT_EQ(gate->step(), AppRoot::Step::firstRun);
    EXPECT_EQ(BoxStore::box("be_access").length(), 0);  // not in the backup: gone
    // A marker left in the keychain would make an empty account box look tampered with again at
    // the next start.
    EXPECT_EQ(keychain->read("davo_setup_done_v1"), std::nullopt);
    // The seam is shared by the whole process; clearing it keeps this answer out of later tests.
    FileDialogSeam::setInstance(nullptr);
}

// The marker is the same as in the emptied-box test; the stand-by flag is what turns setupTampered
// into the ordinary path.
TEST_F(RootGateTest, AStandByAccountStoreGoesOnToTheShellAndOffersTheRestoreThere) {
    // The account box failed to open (a wrong key among the causes) while the setup marker says
    // accounts were made: no restore-only screen, no new owner, the terms and then the shell.
    keychain->write("davo_setup_done_v1", "1");
    UserRepository::loadSetupMarker();
    UserRepository::setAccountsStandBy(true);
    AppRoot* gate = show();
    ASSERT_EQ(gate->step(), AppRoot::Step::disclaimer);
    click(gate->currentScreen(), "disclaimer-accept");
    ScreenHarness::settle();
    ASSERT_EQ(gate->step(), AppRoot::Step::shell);
    EXPECT_FALSE(AuthController::instance().registrationOpen());

    auto* card = findByKey<QWidget>(gate->currentScreen(), "notice-accounts-standby");
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(findByKey<QLabel>(card, "notice-accounts-standby-text")->text().contains("yedekten"));
    // The recovery opens on the window's navigator, above the shell it will replace.
    click(card, "notice-accounts-restore");
    ScreenHarness::settle();
    ASSERT_EQ(gate->rootNavigator()->depth(), 2);
    auto* restore = qobject_cast<BackupRestoreScreen*>(gate->rootNavigator()->top());
    ASSERT_NE(restore, nullptr);
    EXPECT_EQ(restore->mode(), RestoreMode::recovery);
    // The flag is static and outlives the window, so it is cleared for the tests that follow.
    UserRepository::setAccountsStandBy(false);
}

// The step must change during logout() itself, so it is checked before events run; the page and
// the dialog are checked after them.
TEST_F(RootGateTest, MembershipGateFollowsLoginAndLogoutAndClosesWhatWasOpen) {
    addUser("eczaci");
    acceptTerms();
    requireMembership();
    AppRoot* gate = show();
    EXPECT_EQ(gate->step(), AppRoot::Step::membershipGate);

    login("eczaci");
    ScreenHarness::settle();
    ASSERT_EQ(gate->step(), AppRoot::Step::shell);

    gate->rootNavigator()->push(new QWidget);
    // The dialog is shown without exec(), which would block the test. Being on the stack, it is
    // destroyed before TearDown deletes its parent, so the gate never deletes it.
    QDialog dialog(gate);
    dialog.show();
    AuthController::instance().logout();
    EXPECT_EQ(gate->step(), AppRoot::Step::membershipGate);
    ScreenHarness::settle();
    EXPECT_EQ(gate->rootNavigator()->depth(), 1);
    EXPECT_FALSE(dialog.isVisible());
}

// The shell stays for a guest, but nothing the account opened does: pages and dialogs close at
// once, in the window and in the shell.
TEST_F(RootGateTest, WithoutRequiredMembershipALogoutKeepsTheShellAndClosesWhatWasOpen) {
    // No membership is required here, so the logout leaves a guest in the shell.
    addUser("eczaci");
    acceptTerms();
    login("eczaci");
    AppRoot* gate = show();
    auto* shell = qobject_cast<Kabuk*>(gate->currentScreen());
    ASSERT_TRUE(shell);
    gate->rootNavigator()->push(new QWidget);
    shell->innerNavigator()->push(new QWidget);
    QDialog dialog(gate);
    dialog.show();
    AuthController::instance().logout();
    // These three checks come before any events run, so closing must not be put off to the event
    // loop.
    EXPECT_EQ(gate->rootNavigator()->depth(), 1);
    EXPECT_EQ(shell->innerNavigator()->depth(), 1);
    EXPECT_FALSE(dialog.isVisible());
    ScreenHarness::settle();
    EXPECT_EQ(gate->step(), AppRoot::Step::shell);
    // Compares pointers: the shell has to be the same object, not a new one built for the guest.
    EXPECT_EQ(gate->currentScreen(), shell);
}

// Pushed on a navigator instead of standing as a step of the gate, the screen is there for
// reading, with a way back and nothing to accept.
TEST_F(RootGateTest, TermsFromHelpHaveABackArrowAndNoAcceptButton) {
    ScreenHarness harness;
    auto* terms = harness.push(new DisclaimerScreen());
    EXPECT_EQ(findByKey<QWidget>(terms, "disclaimer-accept"), nullptr);
    EXPECT_TRUE(findByKey<QWidget>(terms, "app-bar-back")->isVisible());
    EXPECT_EQ(findByKey<QLabel>(terms, "disclaimer-version")->text(), "Metin sürümü 1");
    EXPECT_EQ(DisclaimerScreen::paragraphs().size(), 5);
    EXPECT_TRUE(DisclaimerScreen::paragraphs().last().endsWith(
        "içerik kartındaki \"Geri bildirim\" ile bildiriniz."));
}

TEST_F(RootGateTest, TextScaleAndThemeRestyleTheWholeWindowAtOnce) {
    DavoApp window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* title = findByKey<QLabel>(&window, "first-run-title");
    ASSERT_NE(title, nullptr);
    // Taken before any scaling, so the sizes below are ratios of the platform's own font. With a
    // 10-point base the title is 16 points, and 24 at scale 1.5.
    const double base = QApplication::font().pointSizeF();
    EXPECT_NEAR(title->font().pointSizeF(), base * 1.6, 0.01);
    // Bar titles too: bold, 19 logical pixels at the program's 10-point font.
    auto* bar = new AppBar("Ayarlar ve Yetkilendirme", window.centralWidget());
    bar->show();
    auto* barTitle = findByKey<QLabel>(bar, "app-bar-title");
    EXPECT_TRUE(barTitle->font().bold());
    const double barSize = barTitle->font().pointSizeF();
    // At a 10-point base this is 14.25 points, which at 96 dpi makes 14.25 × 96 / 72 = 19 pixels.
    EXPECT_NEAR(barSize, base * 1.425, 0.01);

    AppSettings::instance().setTextScale(1.5);
    ScreenHarness::settle();
    EXPECT_NEAR(QApplication::font().pointSizeF(), base * 1.5, 0.01);
    EXPECT_NEAR(title->font().pointSizeF(), base * 1.5 * 1.6, 0.01);
    // Measured against the earlier size: 14.25 points grow to 21.375, and the bold weight must
    // survive the change.
    EXPECT_NEAR(barTitle->font().pointSizeF(), barSize * 1.5, 0.01);
    EXPECT_TRUE(barTitle->font().bold());

    AppSettings::instance().setThemeMode(AppSettings::ThemeMode::Dark);
    ScreenHarness::settle();
    EXPECT_EQ(currentTheme().brightness, Brightness::Dark);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), currentTheme().scheme.surface);
    AppSettings::instance().setThemeMode(AppSettings::ThemeMode::Light);
    AppSettings::instance().setTextScale(1.0);
    ScreenHarness::settle();
    // Back at scale 1.0 the title returns to its first size, so scaling is worked out from the
    // base and does not pile up.
    EXPECT_NEAR(title->font().pointSizeF(), base * 1.6, 0.01);
}

// The choices are written to the box and loaded as stored values, without the setters, to stand
// for an earlier run of the program.
TEST_F(RootGateTest, ASavedDarkThemeAndTextScaleShowInTheFirstFrame) {
    addUser("eczaci");
    acceptTerms();
    login("eczaci");
    settings().put("app_theme_mode", "dark");
    settings().put("app_text_scale", 1.25);
    AppSettings::instance().load();
    // Read before the window exists, while the application font is still unscaled; the expected
    // sizes below multiply it by 1.25.
    const double base = QApplication::font().pointSizeF();
    const AppTheme dark = buildAppTheme(Brightness::Dark);

    // Nothing has run on the event loop yet: this is the window's first frame.
    DavoApp window;
    window.resize(1280, 800);
    window.show();
    auto* menu = findByKey<QWidget>(&window, "yan-menu");
    ASSERT_NE(menu, nullptr);
    // grab() paints the widgets at once, without waiting for the event loop, so a theme applied
    // late would show here in the wrong colours.
    const QImage frame = window.grab().toImage();
    // The picture is an extra here; the checks run whether or not a folder is set.
    if (!pictureFolder().isEmpty()) frame.save(pictureFolder() + "/first-frame.png");
    auto* home = findByKey<QWidget>(menu, "yan-ana-sayfa");
    auto* homeTitle = findByKey<QLabel>(home, "yan-satir-baslik");
    // At a 10-point base: 10 × 1.25 × 0.95 = 11.875 points.
    EXPECT_NEAR(homeTitle->font().pointSizeF(), base * 1.25 * 0.95, 0.01);
    EXPECT_EQ(homeTitle->palette().color(QPalette::WindowText), dark.scheme.onSurface);
    EXPECT_EQ(findByKey<QLabel>(home, "yan-ana-sayfa-ikon")->property("tint").value<QColor>(),
              dark.scheme.primary);
    // A point in the middle of the menu's width, 20 pixels above its bottom, in window
    // coordinates.
    const QPoint inMenu = menu->mapTo(&window, QPoint(menu->width() / 2, menu->height() - 20));
    // Palettes tell which colours are set, pixels what was painted. Lightness runs from 0 to 255,
    // so below 60 is clearly dark.
    EXPECT_LT(frame.pixelColor(inMenu).lightness(), 60);
    auto* homeScreen = findByKey<QWidget>(&window, "home-screen");
    EXPECT_EQ(homeScreen->palette().color(QPalette::Window), dark.scheme.surface);
    EXPECT_EQ(window.palette().color(QPalette::WindowText), dark.scheme.onSurface);
    const QPoint onHome = home->mapTo(&window, QPoint(4, home->height() / 2));
    EXPECT_LT(frame.pixelColor(onHome).lightness(), 60);
}

TEST_F(RootGateTest, OnADarkPlatformTheSystemModeIsDarkAndTheThemeButtonOffersDay) {
    setPlatformIsDarkForTests([] { return true; });
    addUser("eczaci");
    acceptTerms();
    login("eczaci");
    DavoApp window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The rest of the test depends on this: with no explicit choice, the brightness comes from the
    // platform hook set above.
    ASSERT_EQ(AppSettings::instance().themeMode(), AppSettings::ThemeMode::System);
    EXPECT_EQ(currentTheme().brightness, Brightness::Dark);
    auto* toggle = findByKey<HeaderIconBox>(&window, "theme-toggle");
    ASSERT_NE(toggle, nullptr);
    // The mode is System, yet the button offers day: it goes by the brightness in effect, not by
    // the stored mode.
    EXPECT_EQ(toggle->toolTip(), "Gündüz moduna geç");
    toggle->click();
    ScreenHarness::settle();
    EXPECT_EQ(currentTheme().brightness, Brightness::Light);
    // The click replaced System with an explicit choice, so System is put back.
    AppSettings::instance().setThemeMode(AppSettings::ThemeMode::System);
    ScreenHarness::settle();
}

// Developer aid: the program's own window after first-run setup and the terms, as a picture.
TEST_F(RootGateTest, PictureOfTheProgram) {
    SKIP_UNLESS_PICTURES();
    DavoApp window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The root stays the same through all steps, but each step replaces its screen, so
    // currentScreen() is asked again every time.
    auto* root = window.findChild<AppRoot*>();
    typeInto(root->currentScreen(), "first-run-username", "eczaci");
    typeInto(root->currentScreen(), "first-run-password", kPassword);
    typeInto(root->currentScreen(), "first-run-repeat", kPassword);
    click(root->currentScreen(), "first-run-submit");
    ScreenHarness::settle();
    window.grab().save(pictureFolder() + "/app-terms.png");
    click(root->currentScreen(), "disclaimer-accept");
    ScreenHarness::settle();
    window.grab().save(pictureFolder() + "/app-shell.png");
    AppSettings::instance().setThemeMode(AppSettings::ThemeMode::Dark);
    // Gives the new theme time to be drawn before the picture is taken.
    QTest::qWait(400);
    window.grab().save(pictureFolder() + "/app-shell-dark.png");
    window.resize(600, 800);
    QTest::qWait(100);
    window.grab().save(pictureFolder() + "/app-shell-dark-narrow.png");
    AppSettings::instance().setThemeMode(AppSettings::ThemeMode::Light);
    QTest::qWait(400);
    window.grab().save(pictureFolder() + "/app-shell-narrow.png");
}

// Developer aid: the login (remember box ticked) and a form in the program's window, light and
// dark at 100 % and 150 % text.
TEST_F(RootGateTest, PicturesOfTheLoginAndAForm) {
    SKIP_UNLESS_PICTURES();
    for (const QString& box : {FinancialDocumentRepository::kBox, SupplierRepository::kBox,
                               AttachmentStore::kBox, DashboardVisibilityRepository::kBox})
        BoxStore::openBox(box);
    addUser("eczaci");
    acceptTerms();
    DavoApp window;
    window.resize(1100, 760);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    Navigator* nav = window.findChild<AppRoot*>()->rootNavigator();
    // Saves four pictures per name, one for each pair of scale and mode, such as
    // "login-dark-150.png", where 150 is qRound(1.5 × 100).
    const auto shoot = [&](const QString& name) {
        for (const double scale : {1.0, 1.5}) {
            AppSettings::instance().setTextScale(scale);
            for (const auto mode : {AppSettings::ThemeMode::Light, AppSettings::ThemeMode::Dark}) {
                AppSettings::instance().setThemeMode(mode);
                QTest::qWait(400);
                window.grab().save(
                    QStringLiteral("%1/%2-%3-%4.png")
                        .arg(pictureFolder(), name, mode == AppSettings::ThemeMode::Dark ? "dark" : "light")
                        .arg(qRound(scale * 100)));
            }
        }
        // Back to light at 100 %, so the next screen is built under the same conditions as the
        // first.
        AppSettings::instance().setThemeMode(AppSettings::ThemeMode::Light);
        AppSettings::instance().setTextScale(1.0);
    };
    auto* login = new LoginScreen;
    nav->push(login);
    ScreenHarness::settle();
    typeInto(login, "f-username", "eczaci");
    findByKey<QCheckBox>(login, "f-remember")->setChecked(true);
    shoot("login");
    nav->pop();
    // Without a document to edit, the form opens for a new one.
    nav->push(new FinancialDocumentFormScreen(std::nullopt));
    ScreenHarness::settle();
    typeInto(nav->top(), "f-cek-tutar", "560");
    shoot("cheque-form");
}
