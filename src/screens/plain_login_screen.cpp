/*
 * Offers a user name and password form and passes what was entered to the shared AuthController.
 * The button and the Return key in the password field both lead to submit, which either shows the
 * refusal on the form or closes the screen.
 */
#include "screens/plain_login_screen.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/auth_controller.h"
#include "widgets/app_theme.h"
#include "widgets/navigator.h"
#include "widgets/screen_page.h"

namespace davo {

PlainLoginScreen::PlainLoginScreen(const QString& title, QWidget* parent) : QWidget(parent) {
    setObjectName("plain-login");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* page = new ScreenPage(title, this, 24);
    outer->addWidget(page);
    QVBoxLayout* col = page->column();
    username_ = new QLineEdit(page->body());
    username_->setObjectName("plain-login-username");
    username_->setPlaceholderText(QStringLiteral("Kullanıcı adı"));
    password_ = new QLineEdit(page->body());
    password_->setObjectName("plain-login-password");
    password_->setPlaceholderText(QStringLiteral("Şifre"));
    password_->setEchoMode(QLineEdit::Password);
    error_ = new QLabel(page->body());
    error_->setObjectName("plain-login-error");
    error_->setWordWrap(true);
    error_->setStyleSheet(
        QStringLiteral("color: %1; font-weight: 600;").arg(currentTheme().scheme.error.name()));
    // The error line takes no room until submit has a refusal to show.
    error_->hide();
    auto* submit = new QPushButton(QStringLiteral("Giriş Yap"), page->body());
    submit->setObjectName("plain-login-submit");
    setRole(submit, "filled");
    auto* note = bodyText(
        QStringLiteral(
            "Beni hatırla, şifre kurtarma ve üye kaydı, hesap ekranları tamamlanınca burada olacak."),
        page->body());
    setRole(note, "muted");
    col->addWidget(username_);
    col->addWidget(password_);
    col->addWidget(error_);
    col->addWidget(submit);
    col->addWidget(note);
    col->addStretch(1);
    connect(submit, &QPushButton::clicked, this, &PlainLoginScreen::submit);
    connect(password_, &QLineEdit::returnPressed, this, &PlainLoginScreen::submit);
}

// Success is the absence of a refusal text. A login that still needs a password change is turned
// into a refusal too, so both cases leave through the same branch below.
void PlainLoginScreen::submit() {
    AuthController& auth = AuthController::instance();
    // Blanks around the user name are dropped, but the password is passed on exactly as typed,
    // since blanks may belong to it.
    std::optional<QString> refusal = auth.login(username_->text().trimmed(), password_->text());
    if (!refusal && auth.pendingPasswordChange()) {
        // The forced change of the default password belongs to the accounts screens.
        auth.abandonPasswordChange();
        refusal =
            QStringLiteral("Bu hesabın şifresi değiştirilmeli; şifre değiştirme ekranı henüz hazır değil.");
    }
    // The fields keep their contents after a refusal, so the user can correct them and try again.
    if (refusal) {
        error_->setText(*refusal);
        error_->show();
        return;
    }
    password_->clear();
    error_->hide();
    // Without a navigator above it the screen stays in place, with the password and the error
    // already cleared.
    if (Navigator* nav = Navigator::of(this)) nav->popScreen(this);
}

}  // namespace davo
