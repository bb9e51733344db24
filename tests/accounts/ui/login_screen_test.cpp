/*
 * Runs the login screen through its real widgets, from typed text to the state of AuthController
 * and the stored account. open() pushes the screen and keeps the future of its result, which
 * yields true once a login completes; a refused or abandoned login leaves it unfinished. Dialogs
 * appear while a click or key press is still being handled, so their answers are queued in
 * DialogScript beforehand, in the order the dialogs will open. The last test does the same for the
 * membership gate, which leads to this screen.
 */
#include "accounts/ui/login_screen.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "accounts/member_validation.h"
#include "accounts/ui/membership_gate_screen.h"
#include "support/account_screen_fixture.h"
#include "support/ui_test_helpers.h"
#include "ui/kit/navigator.h"

using namespace davo;
using namespace davo::test;

namespace {
// screen and result belong to the latest open(); a second call replaces both, so checks on the
// earlier screen must come before it.
struct LoginScreenTest : AccountScreenFixture {
    LoginScreen* screen = nullptr;
    QFuture<QVariant> result;

    void open() {
        screen = new LoginScreen;
        result = harness->navigator()->push(screen);
        ScreenHarness::settle();
    }
    void login(const QString& name, const QString& password) {
        typeInto(screen, "f-username", name);
        typeInto(screen, "f-password", password);
        click(screen, "login-submit");
        ScreenHarness::settle();
    }
    QString error() const {
        auto* line = findByKey<QLabel>(screen, "login-error");
        // A hidden line counts as no error, so text left over from an earlier try isn't mistaken
        // for a current one. isHidden looks at the label's own state and doesn't depend on its
        // parents being shown.
        return line->isHidden() ? QString() : line->text();
    }
    // isFinished comes first because result() would block on a future that has no result yet.
    bool closedWithTrue() const { return result.isFinished() && result.result().toBool(); }
};

// Fills the forced-change dialog and presses "Kaydet".
std::function<void(QDialog&)> newPassword(const QString& first, const QString& second,
                                          QString* errorSeen = nullptr) {
    // Captures by value, since the dialog opens after this function has returned. errorSeen is
    // copied as a pointer, so the string it points to must still exist by then.
    return [=](QDialog& d) {
        DialogScript::fill(d, "f-newPassword", first);
        DialogScript::fill(d, "f-repeat", second);
        DialogScript::pressButton(d, "dialog-confirm");
        if (errorSeen) *errorSeen = DialogScript::textOf(d, "dialog-error");
    };
}
}  // namespace

TEST_F(LoginScreenTest, RefusalsShowUnderTheFieldsAndFiveWrongOnesLock) {
    addUser("eczaci", "dogru-sifre9");
    open();
    login("eczaci", "yanlis");
    EXPECT_EQ(error(), "E-posta/kullanıcı adı veya şifre hatalı.");
    login("", "");
    EXPECT_EQ(error(), "E-posta/kullanıcı adı veya şifre hatalı.");
    // With the wrong try at the top these make five for this account; the empty login in between
    // belongs to no account.
    for (int i = 0; i < 4; ++i) login("eczaci", "yanlis");
    login("eczaci", "dogru-sifre9");  // the lock holds even for the right password
    EXPECT_EQ(error(), "Çok fazla hatalı deneme. 1 dakika sonra yeniden deneyin.");
    EXPECT_FALSE(AuthController::instance().currentUser());
    EXPECT_FALSE(result.isFinished());
}

TEST_F(LoginScreenTest, SuccessRemembersOffersARecoveryCodeOnceAndCloses) {
    addUser("eczaci", "dogru-sifre9");
    open();
    DialogScript script;
    script.press("dialog-cancel");  // "Daha sonra"
    typeInto(screen, "f-username", "  ECZACI ");
    typeInto(screen, "f-password", "dogru-sifre9");
    findByKey<QCheckBox>(screen, "f-remember")->setChecked(true);
    QTest::keyClick(findByKey<QLineEdit>(screen, "f-password"), Qt::Key_Return);  // Enter submits
    ScreenHarness::settle();
    ASSERT_TRUE(AuthController::instance().currentUser());
    EXPECT_EQ(script.seen(), QStringList{"recovery-offer"});
    EXPECT_TRUE(closedWithTrue());
    EXPECT_TRUE(stored("id-eczaci").rememberUntil.has_value());
    // Declining the offer must not create a code behind the user's back.
    EXPECT_FALSE(repo.hasRecoveryCode("id-eczaci"));
}

// Ticking "Beni hatırla" with the mouse takes the focus to the box; Enter there still logs in,
// and so does Enter with the focus nowhere in particular. A focused button takes its own Enter.
TEST_F(LoginScreenTest, EnterSubmitsTheLoginAfterTheRememberBox) {
    addUser("eczaci", "dogru-sifre9");
    open();
    // Qt gives a widget the keyboard focus just in an active window, and the hasFocus check below
    // depends on it.
    harness->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(harness->window()));
    DialogScript script;
    // The order matters: the forgot-password dialog opens before the login that brings the
    // recovery offer.
    script.dismiss();               // the forgot-password dialog
    script.press("dialog-cancel");  // no recovery code now

    // Enter on the forgot button opens its own dialog, not the login.
    typeInto(screen, "f-username", "eczaci");
    typeInto(screen, "f-password", "dogru-sifre9");
    auto* forgot = findByKey<QPushButton>(screen, "login-forgot");
    forgot->setFocus(Qt::TabFocusReason);
    QTest::keyClick(forgot, Qt::Key_Return);
    ScreenHarness::settle();
    EXPECT_FALSE(AuthController::instance().currentUser());
    ASSERT_EQ(script.seen().size(), 1);

    // The dialog took the activation away from the window, so it is asked for again before the
    // focus is tested.
    harness->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(harness->window()));
    auto* remember = findByKey<QCheckBox>(screen, "f-remember");
    // Half the height from the left edge lands on the tick box itself. The centre of a wide check
    // box may lie beyond its text, where a click does nothing.
    QTest::mouseClick(remember, Qt::LeftButton, {}, QPoint(remember->height() / 2, remember->height() / 2));
    ASSERT_TRUE(remember->isChecked());
    ASSERT_TRUE(remember->hasFocus());
    QTest::keyClick(remember, Qt::Key_Return);
    ScreenHarness::settle();
    ASSERT_TRUE(AuthController::instance().currentUser());
    EXPECT_TRUE(closedWithTrue());
    EXPECT_TRUE(stored("id-eczaci").rememberUntil.has_value());
    // No dialog opened beyond the two queued ones.
    EXPECT_EQ(script.unexpected(), 0);

    // Enter (the keypad's too) with the focus on the page itself.
    AuthController::instance().logout();
    open();
    typeInto(screen, "f-username", "eczaci");
    typeInto(screen, "f-password", "dogru-sifre9");
    screen->setFocus();
    // Qt reports the keypad's key as Key_Enter and the main one as Key_Return, so a handler for
    // just one of them would miss the other.
    QTest::keyClick(screen, Qt::Key_Enter, Qt::KeypadModifier);
    ScreenHarness::settle();
    EXPECT_TRUE(AuthController::instance().currentUser());
    EXPECT_TRUE(closedWithTrue());
}

TEST_F(LoginScreenTest, DefaultPasswordAbandonedLeavesNobodyLoggedIn) {
    addUser("admin", defaultAccountPassword());
    open();
    DialogScript script;
    script.press("dialog-cancel");
    findByKey<QCheckBox>(screen, "f-remember")->setChecked(true);
    login("admin", defaultAccountPassword());
    EXPECT_EQ(script.seen(), QStringList{"force-password-change"});  // no recovery offer
    EXPECT_FALSE(AuthController::instance().currentUser());
    // The half-finished login must be dropped as well, not just the current user; otherwise the
    // change could still be completed after the refusal.
    EXPECT_FALSE(AuthController::instance().pendingPasswordChange());
    EXPECT_EQ(error(), "Varsayılan şifreyle devam edilemez. Yeni şifre belirlemeden giriş yapılmadı.");
    EXPECT_EQ(findByKey<QLineEdit>(screen, "f-password")->text(), "");
    // The box was ticked, yet nothing is remembered: that happens only when the login completes.
    EXPECT_FALSE(stored("id-admin").rememberUntil.has_value());
    EXPECT_FALSE(result.isFinished());
}

TEST_F(LoginScreenTest, ForcedChangeRefusesWeakAndMismatchedThenCompletesTheLogin) {
    addUser("admin", defaultAccountPassword());
    open();
    QString weak, mismatch;
    DialogScript script;
    // All three attempts run in one dialog: the weak and the mismatched one leave it open with
    // their message, and the third closes it.
    script
        .then([&](QDialog& d) {
            newPassword(defaultAccountPassword(), defaultAccountPassword(), &weak)(d);
            newPassword("yeni-sifre1", "yeni-sifre2", &mismatch)(d);
            newPassword("yeni-sifre1", "yeni-sifre1")(d);
        })
        .press("dialog-cancel");  // the recovery-code offer
    findByKey<QCheckBox>(screen, "f-remember")->setChecked(true);
    login("admin", defaultAccountPassword());
    // The default password breaks the rules for new passwords, so the optional holds a message
    // here and can be dereferenced.
    EXPECT_EQ(weak, *validateNewPassword(defaultAccountPassword()));
    EXPECT_EQ(mismatch, "Şifreler eşleşmiyor.");
    EXPECT_EQ(script.seen(), (QStringList{"force-password-change", "recovery-offer"}));
    ASSERT_TRUE(AuthController::instance().currentUser());
    EXPECT_TRUE(repo.verify("admin", "yeni-sifre1"));
    // The tick made before the forced change still takes effect once the change is done.
    EXPECT_TRUE(stored("id-admin").rememberUntil.has_value());
    EXPECT_TRUE(closedWithTrue());
}

TEST_F(LoginScreenTest, FailedWriteInTheForcedChangeIsShownAndTheDialogStaysUsable) {
    addUser("admin", defaultAccountPassword());
    open();
    QString failure;
    bool usable = false;
    DialogScript script;
    script
        .then([&](QDialog& d) {
            BoxStore::closeAll();  // the account store can no longer be written
            newPassword("yeni-sifre1", "yeni-sifre1", &failure)(d);
            // Read while the dialog is still up and the store still closed, since this is the
            // state in which the user must be able to retry or give up.
            usable = d.isVisible() && d.findChild<QPushButton*>("dialog-confirm")->isEnabled() &&
                     d.findChild<QPushButton*>("dialog-cancel")->isEnabled();
            // With the box open again, a second press is enough: the dialog has kept both fields,
            // so nothing is typed anew.
            BoxStore::openBox("app_users");
            DialogScript::pressButton(d, "dialog-confirm");
        })
        .press("dialog-cancel");
    login("admin", defaultAccountPassword());
    EXPECT_FALSE(failure.isEmpty());
    EXPECT_TRUE(usable);
    EXPECT_TRUE(AuthController::instance().currentUser());
    EXPECT_TRUE(repo.verify("admin", "yeni-sifre1"));
}

TEST_F(LoginScreenTest, ForgotPasswordChoosesTheWayByTheAtSign) {
    addUser("eczaci", "dogru-sifre9");
    open();
    DialogScript script;
    // One dismissal for each of the three clicks below. A name with "@" leads to the member
    // dialog; an empty name and a plain one lead to the local one.
    script.dismiss().dismiss().dismiss();
    typeInto(screen, "f-username", "uye@example.com");
    click(screen, "login-forgot");
    typeInto(screen, "f-username", "");
    click(screen, "login-forgot");
    typeInto(screen, "f-username", "eczaci");
    click(screen, "login-forgot");
    EXPECT_EQ(script.seen(), (QStringList{"member-forgot-password", "forgot-password", "forgot-password"}));
}

TEST_F(LoginScreenTest, ResetByCodePutsTheNameBackAndShowsTheNewCode) {
    addUser("eczaci", "dogru-sifre9");
    const QString code = repo.createRecoveryCode("id-eczaci");
    open();
    QString shownCode, shownTitle;
    DialogScript script;
    script
        .then([&](QDialog& d) {
            // The name typed as " eczaci" arrives in the dialog already trimmed.
            EXPECT_EQ(DialogScript::textOf(d, "f-username"), "eczaci");
            DialogScript::fill(d, "f-username", " eczaci ");
            // Lower case and without dashes: the code is accepted in the form people tend to type
            // it.
            DialogScript::fill(d, "f-code", code.toLower().remove('-'));
            DialogScript::fill(d, "f-newPassword", "yeni-sifre7");
            DialogScript::fill(d, "f-repeat", "yeni-sifre7");
            DialogScript::pressButton(d, "dialog-confirm");
        })
        .then([&](QDialog& d) {
            shownCode = DialogScript::textOf(d, "recovery-code");
            shownTitle = d.findChild<QLabel*>("dialog-title")->text();
            d.findChild<QCheckBox*>("recovery-saved")->setChecked(true);
            DialogScript::pressButton(d, "dialog-confirm");
        });
    typeInto(screen, "f-username", " eczaci");
    typeInto(screen, "f-password", "eski");
    click(screen, "login-forgot");
    EXPECT_EQ(findByKey<QLineEdit>(screen, "f-username")->text(), "eczaci");
    // The old password is cleared, so it can't be submitted after the reset by mistake.
    EXPECT_EQ(findByKey<QLineEdit>(screen, "f-password")->text(), "");
    EXPECT_EQ(shownTitle, "Yeni Kurtarma Kodunuz");
    // The code is used up by the reset, and a different one takes its place.
    EXPECT_NE(shownCode, code);
    EXPECT_TRUE(repo.verify("eczaci", "yeni-sifre7"));
    // value(0) gives an empty text when no message was shown, so the check fails cleanly instead
    // of reading past the end.
    EXPECT_EQ(harness->snackTexts().value(0), "Şifreniz değiştirildi. Yeni şifrenizle giriş yapabilirsiniz.");
}

TEST_F(LoginScreenTest, RegistrationLinkOnlyWhileThereIsNoAccount) {
    open();
    EXPECT_TRUE(findByKey<QPushButton>(screen, "login-register")->isVisible());
    // The first screen goes before the account is added, and a new one is opened to check the
    // link.
    harness->navigator()->pop();
    addUser("eczaci", "dogru-sifre9");
    open();
    EXPECT_FALSE(findByKey<QPushButton>(screen, "login-register")->isVisible());
}

TEST_F(LoginScreenTest, NarrowWindowStacksRememberAndForgot) {
    // Set before opening, so the first layout is already the narrow one; the later resize checks
    // that an open screen rearranges itself too.
    harness->window()->resize(320, 700);
    open();
    const auto* remember = findByKey<QCheckBox>(screen, "f-remember");
    const auto* forgot = findByKey<QPushButton>(screen, "login-forgot");
    // Both positions are mapped to the screen, as the widgets may have different parents.
    EXPECT_GT(forgot->mapTo(screen, QPoint()).y(), remember->mapTo(screen, QPoint()).y() + 5);
    harness->window()->resize(1000, 700);
    ScreenHarness::settle();
    // In one row the two can still differ by some pixels because their heights differ, hence the
    // tolerance of 12.
    EXPECT_NEAR(forgot->mapTo(screen, QPoint()).y(), remember->mapTo(screen, QPoint()).y(), 12);
}

TEST_F(LoginScreenTest, MembershipGateOffersRegistrationOnlyWithoutAccountsAndPushesLogin) {
    // The gate is shown on its own and not pushed on the harness, so the test owns it and looks
    // for the opened screens on the gate's own navigator.
    auto gate = std::make_unique<MembershipGateScreen>();
    gate->resize(800, 600);
    gate->show();
    ScreenHarness::settle();
    EXPECT_TRUE(findByKey<QPushButton>(gate.get(), "gate-register")->isVisible());
    EXPECT_EQ(findByKey<QLabel>(gate.get(), "gate-text")->text(),
              "Eczacı referans ve klinik araçlar. Devam etmek için giriş yapın ya da üye olun.");
    click(gate.get(), "gate-register");
    ScreenHarness::settle();
    EXPECT_EQ(gate->navigator()->top()->objectName(), "register-screen");
    gate->navigator()->pop();
    ScreenHarness::settle();

    addUser("eczaci", "dogru-sifre9");
    // A second gate is built because the account was added after the first; both its button and
    // its text must now leave out registration.
    auto gate2 = std::make_unique<MembershipGateScreen>();
    gate2->show();
    ScreenHarness::settle();
    EXPECT_FALSE(findByKey<QPushButton>(gate2.get(), "gate-register")->isVisible());
    EXPECT_EQ(findByKey<QLabel>(gate2.get(), "gate-text")->text(),
              "Eczacı referans ve klinik araçlar. Devam etmek için giriş yapın.");
    click(gate2.get(), "gate-login");
    ScreenHarness::settle();
    EXPECT_EQ(gate2->navigator()->top()->objectName(), "login-screen");
}
