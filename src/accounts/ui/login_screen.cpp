/*
 * Logs a user in and leads to registration and to the two ways of resetting a password. submit()
 * runs the steps in order: the login, a forced password change if one is pending, the remember
 * choice, the offer of a recovery code, and finally closing the screen with a yes. Most of these
 * steps can open a dialog, during which the screen may be deleted, so a guarded pointer is tested
 * before its widgets are used again. The account state itself lives in AuthController.
 */
#include "accounts/ui/login_screen.h"

#include <qcoro/qcorofuture.h>

#include <QBoxLayout>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>

#include "accounts/auth_controller.h"
#include "accounts/member_validation.h"
#include "accounts/ui/account_widgets.h"
#include "accounts/ui/recovery_dialogs.h"
#include "accounts/ui/register_screen.h"
#include "core/app_settings.h"
#include "core/user_text.h"
#include "ui/kit/app_bar.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/dialog_seam.h"
#include "ui/kit/navigator.h"
#include "ui/kit/primitives.h"
#include "ui/kit/save_error.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/snack_bar_host.h"
#include "utils/mask_home_dir.h"

namespace davo {

namespace {
const QString kPasswordChanged =
    QStringLiteral("Şifreniz değiştirildi. Yeni şifrenizle giriş yapabilirsiniz.");

}  // namespace

// Answers yes once the new password has been stored, and no when the dialog ends otherwise. The
// pending login is left as it is; the caller has to abandon it after a no.
bool LoginScreen::askForcedPasswordChange(QWidget* context) {
    DialogFrame dialog(context, QStringLiteral("Yeni Şifre Belirleyin"));
    dialog.setObjectName("force-password-change");
    auto* body = new QWidget(&dialog);
    body->setFixedWidth(340);
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    auto* text =
        new QLabel(QStringLiteral("Varsayılan şifreyle giriş yaptınız. Güvenliğiniz için devam etmeden önce "
                                  "yeni bir şifre belirlemeniz gerekir."),
                   body);
    text->setWordWrap(true);
    col->addWidget(text);
    QLineEdit* next = lineInput(body, "f-newPassword", QStringLiteral("Yeni şifre"), true);
    QLineEdit* repeat = lineInput(body, "f-repeat", QStringLiteral("Yeni şifre (tekrar)"), true);
    col->addWidget(next);
    col->addWidget(repeat);
    QLabel* error = errorLine(body, "dialog-error");
    col->addWidget(error);
    dialog.content()->addWidget(body);
    QPushButton* cancel = dialog.addCancelButton();
    QPushButton* save = dialog.addFilledButton(QStringLiteral("Kaydet"), false);

    // Capturing by reference works because the dialog runs inside this function, so the locals
    // outlive each click. The checks go from the password itself to its repeat, and the first
    // complaint ends the click with the dialog still open.
    QObject::connect(save, &QPushButton::clicked, &dialog, [&] {
        if (auto refusal = validateNewPassword(next->text())) {
            setErrorLine(error, *refusal);
            return;
        }
        if (auto mismatch = passwordRepeatError(next->text(), repeat->text())) {
            setErrorLine(error, *mismatch);
            return;
        }
        // Neither button can be used while the change is stored; a refusal enables both again.
        cancel->setEnabled(false);
        save->setEnabled(false);
        std::optional<QString> refusal;
        try {
            refusal = AuthController::instance().completePasswordChange(next->text());
        } catch (...) {
            // A failed write of the account store: say so and let the user try again.
            refusal = maskHomeDir(userText(std::current_exception()));
        }
        if (refusal) {
            setErrorLine(error, *refusal);
            cancel->setEnabled(true);
            save->setEnabled(true);
            return;
        }
        dialog.accept();
    });
    // Enter saves from the repeat field, the last one to be filled in.
    submitOnEnter(repeat, save);
    next->setFocus();
    return DialogSeam::exec(dialog) == QDialog::Accepted;
}

LoginScreen::LoginScreen(QWidget* parent) : QWidget(parent) {
    setObjectName("login-screen");
    QVBoxLayout* col = ScreenPage::fill(this, QStringLiteral("Giriş Yap"), 360, 24);
    QWidget* column = col->parentWidget();
    col->setSpacing(12);
    col->addStretch(1);
    col->addWidget(kit::iconLabel(column, "lock", currentTheme().scheme.primary, 48));

    username_ = lineInput(column, "f-username", QStringLiteral("E-posta / Kullanıcı Adı"));
    password_ = lineInput(column, "f-password", QStringLiteral("Şifre"), true);
    addEyeButton(password_, {password_}, "f-password-eye");
    col->addWidget(username_);
    col->addWidget(password_);

    remember_ = new QCheckBox(QStringLiteral("Beni hatırla (30 gün)"), column);
    remember_->setObjectName("f-remember");
    forgot_ = new QPushButton(QStringLiteral("Şifremi unuttum"), column);
    forgot_->setObjectName("login-forgot");
    forgot_->setAutoDefault(false);
    setRole(forgot_, "textButton");
    rememberRow_ = new QBoxLayout(QBoxLayout::LeftToRight);
    rememberRow_->addWidget(remember_);
    rememberRow_->addStretch(1);
    rememberRow_->addWidget(forgot_, 0, Qt::AlignRight);
    col->addLayout(rememberRow_);

    error_ = errorLine(column, "login-error");
    col->addWidget(error_);
    auto* submit = new QPushButton(QStringLiteral("Giriş Yap"), column);
    submit->setObjectName("login-submit");
    setRole(submit, "filled");
    col->addWidget(submit);
    register_ = new QPushButton(QStringLiteral("Üye ol"), column);
    register_->setObjectName("login-register");
    setRole(register_, "textButton");
    // Asked once, when the screen is built; a later change shows on the next login screen.
    register_->setVisible(AuthController::instance().registrationOpen());
    col->addWidget(register_, 0, Qt::AlignRight);
    col->addStretch(1);

    // Enter in the fields and on the remember box reaches the screen (keyPressEvent).
    connect(submit, &QPushButton::clicked, this, &LoginScreen::submit);
    connect(forgot_, &QPushButton::clicked, this, &LoginScreen::forgotPassword);
    connect(register_, &QPushButton::clicked, this, [this] { openRegistration(); });
    // A larger text needs more room, so the row is placed again without waiting for a resize.
    connect(&AppSettings::instance(), &AppSettings::textScaleChanged, this, &LoginScreen::placeRememberRow);
}

void LoginScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    placeRememberRow();
    // The first showing alone sets the focus. Coming back from another screen leaves the cursor
    // where the user had it.
    if (!focused_) {
        focused_ = true;
        username_->setFocus();
    }
}

// Enter anywhere in the login submits it: in a field, on the remember box just ticked with the
// mouse, on the page itself. A focused button ("Şifremi unuttum", "Üye ol") is pressed instead.
void LoginScreen::keyPressEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    if (auto* button = qobject_cast<QPushButton*>(focusWidget()); button && isAncestorOf(button)) {
        button->click();
        return;
    }
    submit();
}

void LoginScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeRememberRow();
}

// Side by side when there is room, else the box above the button.
void LoginScreen::placeRememberRow() {
    // 360 and 48 follow the column width and twice the margin given to ScreenPage::fill. A screen
    // 400 wide leaves 352 and the row stays side by side; 340 leaves 292, below 300, so it stacks.
    // With a text scale above 1.15 it stacks at any width.
    const int available = std::min(360, width() - 48);
    const bool wide = available >= 300 && AppSettings::instance().textScale() <= 1.15;
    rememberRow_->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    rememberRow_->setAlignment(forgot_, wide ? Qt::AlignRight : Qt::AlignRight);
    // Stacked, the box keeps its own width at the left; side by side it needs no alignment.
    rememberRow_->setAlignment(remember_, wide ? Qt::Alignment() : Qt::AlignLeft);
}

void LoginScreen::setError(const QString& text) {
    setErrorLine(error_, text);
}

void LoginScreen::finish() {
    // The `true` is the answer for whoever awaits this screen's push.
    if (Navigator* nav = Navigator::of(this)) nav->popScreen(this, true);
}

void LoginScreen::submit() {
    AuthController& auth = AuthController::instance();
    QPointer<LoginScreen> self(this);
    // A returned text is the reason for the refusal; an empty optional means the password was
    // accepted, though a change may still be pending.
    if (const auto refusal = auth.login(username_->text(), password_->text())) {
        setError(*refusal);
        return;
    }
    if (auth.pendingPasswordChange()) {
        if (!askForcedPasswordChange(this)) {
            // Done before the pointer is tested, because the half-finished login belongs to the
            // controller and has to be dropped even if the screen is gone.
            auth.abandonPasswordChange();
            if (!self) return;
            setError(QStringLiteral(
                "Varsayılan şifreyle devam edilemez. Yeni şifre belirlemeden giriş yapılmadı."));
            password_->clear();
            return;
        }
    }
    if (!self) return;
    setError(QString());
    // Comes after the forced change, so nothing is remembered for a login that was abandoned. Its
    // outcome is not looked at: the login goes on either way.
    guardedWrite(this, [&] { auth.applyRemember(remember_->isChecked()); });
    // The screen is still needed as the parent of this dialog, which is why it closes afterwards.
    if (self && auth.currentUser()) offerRecoveryCode(this, *auth.currentUser());
    if (self) finish();
}

QCoro::Task<void> LoginScreen::openRegistration() {
    Navigator* nav = Navigator::of(this);
    if (!nav) co_return;
    QPointer<LoginScreen> self(this);
    // Waits until the registration screen is popped. Leaving it without an account gives a value
    // that reads as false, and the login stays open.
    const QVariant registered = co_await nav->push(new RegisterScreen);
    if (self && registered.toBool()) finish();
}

void LoginScreen::forgotPassword() {
    QPointer<LoginScreen> self(this);
    const QString typed = username_->text();
    // An @ in the typed name selects the member dialog; anything else, an empty field included,
    // goes to the dialog that answers with a new recovery code.
    if (typed.contains(QLatin1Char('@'))) {
        // A cancelled dialog leaves the fields and the error line untouched.
        if (!showMemberForgotPasswordDialog(this, typed.trimmed()) || !self) return;
        password_->clear();
        setError(QString());
        showSnackBar(this, kPasswordChanged);
        return;
    }
    const auto reset = showForgotPasswordDialog(this, typed.trimmed());
    if (!reset || !self) return;
    // Takes the name the reset was made for, which may differ from what was typed here.
    username_->setText(reset->username);
    password_->clear();
    setError(QString());
    // The reset came with a new code, so it is shown before the short notice. The screen is tested
    // once more after that dialog.
    showRecoveryCodeDialog(this, reset->newCode, QStringLiteral("Yeni Kurtarma Kodunuz"));
    if (self) showSnackBar(this, kPasswordChanged);
}

}  // namespace davo
