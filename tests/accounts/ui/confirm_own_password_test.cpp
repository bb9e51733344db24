/*
 * Checks that a user must enter their own password before an action goes on, and that wrong tries
 * count against the account. The dialog is answered from inside the confirmOwnPassword call, so
 * each test queues its answers in DialogScript first.
 */
#include "accounts/ui/confirm_own_password.h"

#include <gtest/gtest.h>

#include <QLabel>

#include "support/account_fixture.h"
#include "support/ui_test_helpers.h"

using namespace davo;
using test::DialogScript;

class ConfirmOwnPasswordTest : public AccountFixture {};

TEST_F(ConfirmOwnPasswordTest, ChecksTheAccountAndCountsWrongTries) {
    const AppUser user = addUser("eczaci@ornek.com", "Dogru-sifre1");
    QWidget parent;
    QString firstError;
    DialogScript script;
    script.then([&](QDialog& d) {
        DialogScript::fill(d, "dialog-password", "yanlis");
        DialogScript::pressButton(d, "dialog-confirm");
        firstError = DialogScript::textOf(d, "dialog-error");
        DialogScript::fill(d, "dialog-password", "Dogru-sifre1");
        DialogScript::pressButton(d, "dialog-confirm");
    });
    EXPECT_TRUE(
        confirmOwnPassword(&parent, "Devam etmek için şifrenizi girin.", "Şifre onayı", "Devam", user));
    EXPECT_EQ(firstError, "Şifre hatalı.");
    EXPECT_EQ(script.answered(), 1);

    // A wrong password here is a failed login like any other.
    script.then([](QDialog& d) {
        DialogScript::fill(d, "dialog-password", "yanlis");
        DialogScript::pressButton(d, "dialog-confirm");
    });
    EXPECT_FALSE(confirmOwnPassword(&parent, "m", "t", "Devam", user));
    // The count is 1, not 2: the right password in the first dialog cleared the earlier wrong try.
    EXPECT_EQ(stored(user.id).loginFailed, 1);
}

TEST(ConfirmOwnPassword, NobodyLoggedInAnswersNoWithoutDialog) {
    QWidget parent;
    DialogScript script;
    EXPECT_FALSE(confirmOwnPassword(&parent, "Devam etmek için şifrenizi girin.", "Şifre onayı"));
    // With no user passed and nobody logged in, the answer is false before any dialog opens.
    EXPECT_TRUE(script.seen().isEmpty());
}
