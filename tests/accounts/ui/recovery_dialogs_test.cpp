/*
 * Runs the dialogs around password recovery: showing, offering and renewing a recovery code,
 * resetting by code, and resetting a member's password by a secret question. Each dialog call
 * returns only when its dialog is finished, so the answers are queued in a DialogScript beforehand
 * and results are carried out of its steps in local variables. Afterwards the tests ask the
 * account repository whether passwords and codes really changed. Some tests close the account box
 * or reopen it read-only to make a write fail.
 */
#include "accounts/ui/recovery_dialogs.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "support/account_screen_fixture.h"
#include "support/ui_test_helpers.h"

using namespace davo;
using namespace davo::test;

namespace {

struct RecoveryDialogsTest : AccountScreenFixture {
    // Serves as the parent widget that the dialog functions are given.
    QWidget* context() const { return harness->navigator(); }

    // Turns a plain account into a member by adding a profile with a question and a salted hash of
    // the answer. The answer is hashed as given here, so pass it in lower case with single spaces;
    // that is the form the dialog's input is matched against.
    AppUser addMember(const QString& email, const QString& password, const QString& answer) {
        AppUser u = addUser(email, password);
        MemberProfile p;
        p.email = email;
        p.hintQuestion = "İlk evcil hayvanınızın adı nedir?";
        u.profile = p;
        u.answerSalt = generateSalt();
        u.answerHash = hashPassword(answer, *u.answerSalt);
        // addUser has already saved the account, so the added fields need a second write to reach
        // the store.
        store(u);
        return u;
    }
};

// Fills the reset-by-code dialog and submits it; the error shown afterwards.
std::function<void(QDialog&)> codeReset(const QString& user, const QString& code, const QString& pass,
                                        QString* error = nullptr, const QString& repeat = QString()) {
    // The strings are captured by value because the step runs later, when the caller's temporaries
    // are gone. Only the error pointer is shared, so its target must outlive the dialog.
    return [=](QDialog& d) {
        DialogScript::fill(d, "f-username", user);
        DialogScript::fill(d, "f-code", code);
        DialogScript::fill(d, "f-newPassword", pass);
        DialogScript::fill(d, "f-repeat", repeat.isNull() ? pass : repeat);
        DialogScript::pressButton(d, "dialog-confirm");
        if (error) *error = DialogScript::textOf(d, "dialog-error");
    };
}

}  // namespace

TEST_F(RecoveryDialogsTest, CodeDisplayNeedsTheTickAndCopiesTheCodeAlone) {
    // Each flag starts at the opposite of what is expected below, so a step that never ran fails
    // the test.
    bool okAtFirst = true, okTicked = false, okUnticked = true, stillCopied = false, closedByEscape = true;
    QString afterCopy;
    DialogScript script;
    script.then([&](QDialog& d) {
        auto* ok = d.findChild<QPushButton*>("dialog-confirm");
        auto* tick = d.findChild<QCheckBox*>("recovery-saved");
        auto* copy = d.findChild<QPushButton*>("recovery-copy");
        d.reject();  // neither a click outside nor Escape closes it
        closedByEscape = !d.isVisible();
        okAtFirst = ok->isEnabled();
        copy->click();
        afterCopy = copy->text();
        tick->setChecked(true);
        okTicked = ok->isEnabled();
        // Taking the tick away has to disable the button again, not just leave it as the first
        // tick set it.
        tick->setChecked(false);
        okUnticked = ok->isEnabled();
        stillCopied = copy->text() == "Kopyalandı";
        // Needed to finish: without the tick the button stays disabled and the dialog would not
        // close.
        tick->setChecked(true);
        ok->click();
    });
    showRecoveryCodeDialog(context(), "ABCD-EFGH-JKMN-PQRS");
    EXPECT_FALSE(closedByEscape);
    EXPECT_FALSE(okAtFirst);
    EXPECT_TRUE(okTicked);
    EXPECT_FALSE(okUnticked);
    EXPECT_EQ(afterCopy, "Kopyalandı");
    EXPECT_TRUE(stillCopied);
    // The clipboard must hold the bare code, with its hyphens and without any text around it.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "ABCD-EFGH-JKMN-PQRS");
    EXPECT_EQ(script.answered(), 1);
}

TEST_F(RecoveryDialogsTest, OfferGoesOnlyToAccountsWithoutAProfileAndWithoutACode) {
    const AppUser member = addMember("uye@ornek.com", "dogru-sifre9", "tekir");
    const AppUser owner = addUser("eczaci", "dogru-sifre9");
    QString shown;
    DialogScript script;
    // Three steps for two offers: the first offer is dismissed, the second is accepted and brings
    // up the code dialog.
    script
        .dismiss()  // tapping outside ends the offer
        .press("dialog-confirm")
        .then([&](QDialog& d) {
            shown = DialogScript::textOf(d, "recovery-code");
            d.findChild<QCheckBox*>("recovery-saved")->setChecked(true);
            DialogScript::pressButton(d, "dialog-confirm");
        });
    offerRecoveryCode(context(), member);
    // Nothing was shown to the member, so all the queued steps are still there for the owner.
    EXPECT_TRUE(script.seen().isEmpty());
    offerRecoveryCode(context(), owner);
    EXPECT_FALSE(repo.hasRecoveryCode(owner.id));
    // A dismissed offer is not remembered as a refusal; the same account is asked again.
    offerRecoveryCode(context(), owner);
    EXPECT_EQ(script.seen(), (QStringList{"recovery-offer", "recovery-offer", "recovery-code-dialog"}));
    EXPECT_TRUE(repo.hasRecoveryCode(owner.id));
    // Uses the text read from the dialog, which proves that the code shown is the one that was
    // stored.
    EXPECT_EQ(repo.resetPasswordWithRecoveryCode(shown, "yeni-sifre1", "eczaci").status, RecoveryStatus::ok);
    offerRecoveryCode(context(), owner);  // has one now: nothing asked
    EXPECT_EQ(script.seen().size(), 3);
}

TEST_F(RecoveryDialogsTest, ResetByCodeMessagesAndTheLock) {
    addUser("eczaci", "dogru-sifre9");
    addUser("sahip", "dogru-sifre9");
    // The fixture's account ids are "id-" followed by the username.
    const QString code = repo.createRecoveryCode("id-eczaci");
    QStringList errors;
    std::optional<RecoveryCodeReset> result;
    DialogScript script;
    // All attempts run in one dialog, since a refusal leaves it open. Their order matters: once
    // the five wrong codes have locked the account, the other messages for it could no longer be
    // reached.
    script.then([&](QDialog& d) {
        // The code input shows both its label and its hint.
        EXPECT_EQ(DialogScript::textOf(d, "f-code-label"), "Kurtarma kodu");
        EXPECT_TRUE(d.findChild<QLabel*>("f-code-label")->isVisible());
        EXPECT_EQ(d.findChild<QLineEdit*>("f-code")->placeholderText(), "XXXX-XXXX-XXXX-XXXX");
        QString e;
        codeReset(" ", code, "yeni-sifre1", &e)(d);
        errors << e;
        codeReset("eczaci", code, "yeni-sifre1", &e, "yeni-sifre2")(d);
        errors << e;
        codeReset("kimse", code, "yeni-sifre1", &e)(d);
        errors << e;
        // This account exists but has no code, so it gets its own message instead of the one for
        // an unknown user.
        codeReset("sahip", code, "yeni-sifre1", &e)(d);
        errors << e;
        // The code is right and only the password is too short. The code must stay unspent, as the
        // message promises.
        codeReset("eczaci", code, "kisa", &e)(d);
        errors << e;
        // e is overwritten on each turn, so only the fifth message is kept. It reads 15 minutes,
        // the text of the attempt that sets the lock; an attempt on an account already locked
        // reads 16, as the next one shows.
        for (int i = 0; i < 5; ++i) codeReset("eczaci", "AAAA-BBBB-CCCC-DDDD", "yeni-sifre1", &e)(d);
        errors << e;
        codeReset("eczaci", code, "yeni-sifre1", &e)(d);  // locked: even the right one
        errors << e;
        // Refusals must not leave the buttons disabled, or the user could neither retry nor leave.
        const bool usable = d.findChild<QPushButton*>("dialog-confirm")->isEnabled() &&
                            d.findChild<QPushButton*>("dialog-cancel")->isEnabled();
        errors << (usable ? "usable" : "stuck");
        DialogScript::pressButton(d, "dialog-cancel");
    });
    result = showForgotPasswordDialog(context(), "eczaci");
    // Cancelling yields no result, whatever was tried before.
    EXPECT_FALSE(result);
    EXPECT_EQ(errors,
              (QStringList{
                  "Kullanıcı adı ve kurtarma kodunu girin.",
                  "Yeni şifreler eşleşmiyor.",
                  "Kullanıcı adı veya kurtarma kodu hatalı.",
                  "Bu hesap için kurtarma kodu oluşturulmamış. Başka bir yönetici hesabıyla Ayarlar > "
                  "Kullanıcılar bölümünden şifrenizi sıfırlatabilirsiniz.",
                  "Yeni şifre en az 8 karakter olmalı ve varsayılan şifre olmamalıdır. Kurtarma kodunuz "
                  "harcanmadı.",
                  "Çok fazla hatalı deneme. 15 dakika sonra tekrar deneyin.",
                  // a full 15 minutes left: the whole minutes plus one
                  "Çok fazla hatalı deneme. 16 dakika sonra tekrar deneyin.",
                  "usable",
              }));
}

TEST_F(RecoveryDialogsTest, LowerCaseCodeWithoutHyphensResetsAndTheCodeIsReplaced) {
    addUser("eczaci", "dogru-sifre9");
    const QString code = repo.createRecoveryCode("id-eczaci");
    DialogScript script;
    // The username is padded with blanks as well, so both inputs have to be normalised before the
    // lookup. toLower returns a new string, so code itself keeps its form for the comparisons
    // below.
    script.then(codeReset(" eczaci ", code.toLower().remove('-'), "yeni-sifre1"));
    const auto result = showForgotPasswordDialog(context(), "");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->username, "eczaci");
    EXPECT_NE(result->newCode, code);
    EXPECT_TRUE(repo.verify("eczaci", "yeni-sifre1"));
    // The password is long enough, so the refusal can only be due to the spent code.
    EXPECT_EQ(repo.resetPasswordWithRecoveryCode(code, "baska-sifre2", "eczaci").status,
              RecoveryStatus::invalid);
}

TEST_F(RecoveryDialogsTest, FailedWriteInAResetIsShownAndTheDialogStaysUsable) {
    addUser("eczaci", "dogru-sifre9");
    const QString code = repo.createRecoveryCode("id-eczaci");
    QString error;
    bool usable = false;
    DialogScript script;
    script.then([&](QDialog& d) {
        // Pulls the store away while the dialog is open, so the reset has nothing to write to.
        // Reopening app_users afterwards lets the same dialog try again.
        BoxStore::closeAll();
        codeReset("eczaci", code, "yeni-sifre1", &error)(d);
        usable = d.findChild<QPushButton*>("dialog-confirm")->isEnabled();
        BoxStore::openBox("app_users");
        // Succeeds with the same code, which shows that the failed attempt did not use it up. No
        // error is read because the dialog closes here.
        codeReset("eczaci", code, "yeni-sifre1")(d);
    });
    EXPECT_TRUE(showForgotPasswordDialog(context(), "eczaci"));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(usable);
}

TEST_F(RecoveryDialogsTest, MemberResetShowsTheQuestionAndTakesTheAnswerInAnyCase) {
    addMember("uye@ornek.com", "dogru-sifre9", "tekir kedi");
    QString unknown, question, wrong;
    bool hiddenAfterEdit = false, answerHiddenAtFirst = false;
    DialogScript script;
    script.then([&](QDialog& d) {
        auto* part = d.findChild<QWidget*>("question-part");
        auto* submit = d.findChild<QPushButton*>("dialog-confirm");
        // Question and submit button stay out of sight until an address has been looked up.
        answerHiddenAtFirst = !part->isVisible() && !submit->isVisible();
        DialogScript::fill(d, "f-email", "kimse@ornek.com");
        DialogScript::pressButton(d, "show-question");
        unknown = DialogScript::textOf(d, "dialog-error");
        DialogScript::fill(d, "f-email", " UYE@ornek.com ");
        DialogScript::pressButton(d, "show-question");
        question = DialogScript::textOf(d, "question");
        // Changing the address takes the question away again, so an answer cannot be submitted for
        // an account other than the one it was asked for.
        DialogScript::fill(d, "f-email", " UYE@ornek.co");
        hiddenAfterEdit = !part->isVisible() && !submit->isVisible();
        DialogScript::fill(d, "f-email", "uye@ornek.com");
        DialogScript::pressButton(d, "show-question");
        DialogScript::fill(d, "f-answer", "sarman");
        DialogScript::fill(d, "f-newPassword", "yeni-sifre1");
        DialogScript::fill(d, "f-repeat", "yeni-sifre1");
        DialogScript::pressButton(d, "dialog-confirm");
        wrong = DialogScript::textOf(d, "dialog-error");
        // Has to match the stored "tekir kedi": outer blanks go, the inner run shrinks to one, and
        // İ must become a plain i. Default Unicode lower-casing turns İ into i plus a combining
        // dot, which would not match.
        DialogScript::fill(d, "f-answer", "  TEKİR   Kedi ");
        // The password fields are not filled again, so they must have kept their text through the
        // refused answer.
        DialogScript::pressButton(d, "dialog-confirm");
    });
    EXPECT_TRUE(showMemberForgotPasswordDialog(context(), "uye@ornek.com"));
    EXPECT_TRUE(answerHiddenAtFirst);
    EXPECT_EQ(unknown, "Bu e-posta adresiyle kayıtlı bir üye bulunamadı.");
    EXPECT_TRUE(question.contains("İlk evcil hayvanınızın adı nedir?"));
    EXPECT_TRUE(hiddenAfterEdit);
    EXPECT_EQ(wrong, "Cevap hatalı.");
    EXPECT_TRUE(repo.verify("uye@ornek.com", "yeni-sifre1"));
}

TEST_F(RecoveryDialogsTest, RegenerateAsksForTheCurrentPasswordFirst) {
    const AppUser owner = addUser("eczaci", "dogru-sifre9");
    const QString old = repo.createRecoveryCode(owner.id);
    QString refusal, title;
    DialogScript script;
    // The first step serves the first call, which ends at the password prompt. The other two serve
    // the second call: the prompt again, then the new code.
    script
        .then([&](QDialog& d) {
            DialogScript::fill(d, "dialog-password", "yanlis");
            DialogScript::pressButton(d, "dialog-confirm");
            refusal = DialogScript::textOf(d, "dialog-error");
            DialogScript::pressButton(d, "dialog-cancel");
        })
        .then([&](QDialog& d) {
            DialogScript::fill(d, "dialog-password", "dogru-sifre9");
            DialogScript::pressButton(d, "dialog-confirm");
        })
        .then([&](QDialog& d) {
            title = d.findChild<QLabel*>("dialog-title")->text();
            d.findChild<QCheckBox*>("recovery-saved")->setChecked(true);
            DialogScript::pressButton(d, "dialog-confirm");
        });
    regenerateRecoveryCode(context(), owner);
    EXPECT_EQ(refusal, "Şifre hatalı.");
    // Probes the old code without spending it: the weak password is refused, but under a status
    // that differs from the one for a wrong code. This shows that the cancelled call changed
    // nothing.
    EXPECT_EQ(repo.resetPasswordWithRecoveryCode(old, "kisa", "eczaci").status, RecoveryStatus::weakPassword);
    regenerateRecoveryCode(context(), owner);
    EXPECT_EQ(title, "Yeni Kurtarma Kodunuz");
    // A strong password this time, so the status speaks about the code alone: the old one has been
    // replaced.
    EXPECT_EQ(repo.resetPasswordWithRecoveryCode(old, "yeni-sifre1", "eczaci").status,
              RecoveryStatus::invalid);
}

TEST_F(RecoveryDialogsTest, AFailedNewCodeIsReportedMaskedAndTheOldCodeStays) {
    const AppUser owner = addUser("eczaci", "dogru-sifre9");
    const QString old = repo.createRecoveryCode(owner.id);
    DialogScript script;
    script.then([&](QDialog& d) {
        DialogScript::fill(d, "dialog-password", "dogru-sifre9");
        DialogScript::pressButton(d, "dialog-confirm");
        // The account store turns read-only after the password was checked.
        box().close();
        BoxOpenOptions readOnly;
        // The path starts with the real home directory so that the test can see it shortened to ~
        // in the message shown to the user.
        readOnly.readOnlyMessage = QDir::homePath() + "/davo/app_users.murv yazılamıyor";
        BoxStore::openBox("app_users", readOnly);
    });
    regenerateRecoveryCode(context(), owner);
    EXPECT_EQ(script.seen(), QStringList{"password-confirm"});  // no code shown
    EXPECT_EQ(harness->snackTexts().value(0),
              "Kurtarma kodu yenilenemedi: ~/davo/app_users.murv yazılamıyor");
    // Back to a writable store before the repository is used again.
    box().close();
    BoxStore::openBox("app_users");
    // The old code still verifies (a weak password is refused only after the code was checked).
    EXPECT_EQ(repo.resetPasswordWithRecoveryCode(old, "kisa", "eczaci").status, RecoveryStatus::weakPassword);
}

TEST_F(RecoveryDialogsTest, EnterInTheRepeatSubmitsOnce) {
    addUser("eczaci", "dogru-sifre9");
    repo.createRecoveryCode("id-eczaci");
    addMember("uye@ornek.com", "dogru-sifre9", "tekir");
    DialogScript script;
    script
        .then([&](QDialog& d) {
            // The username is not filled in; it comes from the argument of the call below. The
            // member dialog takes its address the same way.
            DialogScript::fill(d, "f-code", "AAAA-BBBB-CCCC-DDDD");
            DialogScript::fill(d, "f-newPassword", "yeni-sifre1");
            DialogScript::fill(d, "f-repeat", "yeni-sifre1");
            // In a Qt dialog Return can reach both the line edit's returnPressed and the default
            // button. If both submitted, one key press would count as two wrong attempts.
            QTest::keyClick(d.findChild<QLineEdit*>("f-repeat"), Qt::Key_Return);
            DialogScript::pressButton(d, "dialog-cancel");
        })
        .then([&](QDialog& d) {
            DialogScript::pressButton(d, "show-question");
            DialogScript::fill(d, "f-answer", "sarman");
            DialogScript::fill(d, "f-newPassword", "yeni-sifre1");
            DialogScript::fill(d, "f-repeat", "yeni-sifre1");
            QTest::keyClick(d.findChild<QLineEdit*>("f-repeat"), Qt::Key_Return);
            DialogScript::pressButton(d, "dialog-cancel");
        });
    showForgotPasswordDialog(context(), "eczaci");
    showMemberForgotPasswordDialog(context(), "uye@ornek.com");
    EXPECT_EQ(stored("id-eczaci").recoveryFailed, 1);  // one Enter, one wrong code
    // The wrong answer is counted in a field of its own, separate from the code attempts, and must
    // also stand at one.
    EXPECT_EQ(stored("id-uye@ornek.com").answerFailed, 1);
}

TEST_F(RecoveryDialogsTest, AFailedResetIsShownInTheDialogAndKeptInTheErrorLog) {
    addUser("eczaci", "dogru-sifre9");
    // Created while the store is still writable; the read-only reopening below would not allow it.
    const QString code = repo.createRecoveryCode("id-eczaci");
    // The error log is kept in this box, so it is opened before anything fails.
    BoxStore::openBox("usage_stats");
    box().close();
    BoxOpenOptions readOnly;
    readOnly.readOnlyMessage = QDir::homePath() + "/davo/app_users.murv yazılamıyor";
    BoxStore::openBox("app_users", readOnly);
    QString shown;
    DialogScript script;
    script.then([&](QDialog& d) {
        codeReset("eczaci", code, "yeni-sifre1", &shown)(d);
        // The failed reset leaves the dialog open, so it has to be cancelled for the call below to
        // return.
        DialogScript::pressButton(d, "dialog-cancel");
    });
    EXPECT_FALSE(showForgotPasswordDialog(context(), "eczaci"));
    EXPECT_EQ(shown, "~/davo/app_users.murv yazılamıyor");
    const QVariantList errors = BoxStore::box("usage_stats").get("errors").toList();
    ASSERT_FALSE(errors.isEmpty());
    // The log must hold the same text as the dialog, with the home directory masked there too.
    EXPECT_EQ(errors.last().toMap().value("m").toString(), shown);
    EXPECT_EQ(errors.last().toMap().value("w").toString(), "accounts · şifre sıfırlama");
    // Replaces the read-only box with a writable one, so the test does not end with the store in
    // its failing state.
    box().close();
    BoxStore::openBox("app_users");
}
