/*
 * Shows the form for the first account, stores that account and logs it in. The constructor builds
 * the fields and leads both the button and Enter in the repeat field to create(). That method
 * compares the two passwords, lets the user repository judge and write the account, then logs in
 * and calls the callback given by the owner. A refusal or a failed write ends up in the error line
 * and gives the button back.
 */
#include "accounts/ui/first_run_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "accounts/auth_controller.h"
#include "accounts/member_validation.h"
#include "accounts/user_repository.h"
#include "core/user_text.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/relative_font.h"
#include "ui/kit/screen_page.h"
#include "utils/mask_home_dir.h"

namespace davo {

namespace {

// A label, the input and its help line.
QLineEdit* addField(QVBoxLayout* col, QWidget* parent, const QString& key, const QString& label,
                    const QString& help = QString(), QWidget* trailing = nullptr) {
    auto* caption = new QLabel(label, parent);
    caption->setObjectName(key + "-label");
    auto* input = new QLineEdit(parent);
    input->setObjectName(key);
    input->setAccessibleName(label);
    col->addWidget(caption);
    // The row layout takes `trailing` and gives the input the free width; the widget keeps the
    // parent it was made with.
    if (trailing) {
        auto* row = new QHBoxLayout();
        row->addWidget(input, 1);
        row->addWidget(trailing);
        col->addLayout(row);
    } else {
        col->addWidget(input);
    }
    if (!help.isEmpty()) {
        auto* h = new QLabel(help, parent);
        setRole(h, "muted");
        col->addWidget(h);
    }
    return input;
}

}  // namespace

FirstRunScreen::FirstRunScreen(std::function<void()> onCreated, QWidget* parent)
    : QWidget(parent), onCreated_(std::move(onCreated)) {
    setObjectName("first-run-screen");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto* area = new QWidget(scroll);
    scroll->setWidget(area);
    auto* centre = new QHBoxLayout(area);
    auto* box = new QWidget(area);
    box->setMaximumWidth(420);
    // The stretches 1, 4 and 1 give the box two thirds of the width up to its maximum. An area 600
    // wide gives it about 400; at 900 it would be 600, so it stops at 420 and the sides share the
    // rest.
    centre->addStretch(1);
    centre->addWidget(box, 4);
    centre->addStretch(1);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(24, 24, 24, 24);
    col->setSpacing(6);
    // Together with the stretch of 2 at the end this puts the form above the middle: of 300 spare
    // pixels about 100 go above it and 200 below.
    col->addStretch(1);

    auto* icon = new QLabel(box);
    icon->setPixmap(MaterialIcons::pixmap("account_circle", currentTheme().scheme.primary, 64));
    icon->setAlignment(Qt::AlignCenter);
    col->addWidget(icon);
    auto* title = new QLabel(QStringLiteral("DAVO'ya Hoş Geldiniz"), box);
    title->setObjectName("first-run-title");
    title->setAlignment(Qt::AlignCenter);
    setRelativeFont(title, {1.6, QFont::Bold});
    col->addWidget(title);
    auto* intro = bodyText(QStringLiteral("Başlamadan önce hesabınızı oluşturun. Şifre, bu cihazdaki kişisel "
                                          "verilerinizi korur. Bu bilgiler yalnızca bu cihazda saklanır; "
                                          "internete gönderilmez."),
                           box);
    intro->setAlignment(Qt::AlignCenter);
    col->addWidget(intro);
    col->addSpacing(12);

    username_ = addField(col, box, "first-run-username", QStringLiteral("Kullanıcı adı"),
                         QStringLiteral("En az 3 karakter"));
    eye_ = new QToolButton(box);
    eye_->setObjectName("first-run-password-eye");
    // Tab goes from field to field, as with the other password fields' eye: made before the
    // field, the button would otherwise come between the user name and the password.
    eye_->setFocusPolicy(Qt::NoFocus);
    password_ = addField(col, box, "first-run-password", QStringLiteral("Şifre"),
                         QStringLiteral("En az 8 karakter, bir harf ve bir rakam"), eye_);
    repeat_ = addField(col, box, "first-run-repeat", QStringLiteral("Şifre (tekrar)"));
    // Has to follow the creation of both password fields and the eye, as it writes to all three.
    // It also gives the eye its first icon and tooltip.
    setPasswordsHidden(true);
    connect(eye_, &QToolButton::clicked, this, [this] { setPasswordsHidden(!hidden_); });
    // Enter is connected for the last field alone; in the user name or first password it does not
    // submit.
    connect(repeat_, &QLineEdit::returnPressed, this, &FirstRunScreen::create);

    error_ = new QLabel(box);
    error_->setObjectName("first-run-error");
    error_->setWordWrap(true);
    setRole(error_, "errorText");
    QFont bold;  // the weight only: the size follows the text scale
    bold.setResolveMask(0);
    bold.setWeight(QFont::DemiBold);
    error_->setFont(bold);
    error_->hide();
    col->addWidget(error_);

    submit_ = new QPushButton(QStringLiteral("Hesabı Oluştur"), box);
    submit_->setObjectName("first-run-submit");
    setRole(submit_, "filled");
    connect(submit_, &QPushButton::clicked, this, &FirstRunScreen::create);
    col->addSpacing(8);
    col->addWidget(submit_);
    auto* note =
        bodyText(QStringLiteral("Şifrenizi unutursanız Ayarlar'dan oluşturacağınız kurtarma kodu tek geri "
                                "dönüş yoludur; hesabı kurduktan sonra bir kod almanız önerilir."),
                 box);
    setRole(note, "muted");
    col->addWidget(note);
    col->addStretch(2);
    // Waits for the event loop, because the screen is not shown yet while its constructor runs.
    // With the field as context the call is dropped if the field is deleted first.
    QTimer::singleShot(0, username_, [u = username_] { u->setFocus(); });
}

// The one place that changes `hidden_`, so the flag, both echo modes and the eye stay in step. The
// icon here shows what a click will do: the open eye while the passwords are hidden.
void FirstRunScreen::setPasswordsHidden(bool hidden) {
    hidden_ = hidden;
    const auto mode = hidden ? QLineEdit::Password : QLineEdit::Normal;
    password_->setEchoMode(mode);
    repeat_->setEchoMode(mode);
    eye_->setIcon(
        MaterialIcons::icon(hidden ? "visibility" : "visibility_off", palette().color(QPalette::Text)));
    eye_->setToolTip(hidden ? QStringLiteral("Şifreyi göster") : QStringLiteral("Şifreyi gizle"));
}

void FirstRunScreen::setError(const QString& error) {
    error_->setText(error);
    error_->setVisible(!error.isEmpty());
}

void FirstRunScreen::create() {
    // Enter in the repeat field gets here without the button, so disabling the button alone would
    // not keep out a second run.
    if (busy_) return;
    // Checked before the busy state is set, so this return has nothing to undo. The rules for the
    // name and the password itself are left to createFirstOwner.
    if (auto mismatch = passwordRepeatError(password_->text(), repeat_->text())) {
        setError(*mismatch);
        return;
    }
    busy_ = true;
    submit_->setEnabled(false);
    submit_->setText(QStringLiteral("Oluşturuluyor…"));
    setError(QString());
    // Empty means the account was created. A refusal by the repository and an exception both
    // become a text here, so one branch below handles them.
    std::optional<QString> refusal;
    try {
        refusal = UserRepository().createFirstOwner(username_->text(), password_->text());
    } catch (const std::exception& e) {
        // A failed write must not leave the screen stuck busy.
        refusal = QStringLiteral("Hesap kaydedilemedi: ") + maskHomeDir(userText(e));
    }
    if (refusal) {
        setError(*refusal);
        // Undoes the busy state in full; what was typed stays in the fields for another try.
        busy_ = false;
        submit_->setEnabled(true);
        submit_->setText(QStringLiteral("Hesabı Oluştur"));
        return;
    }
    // On success `busy_` stays set and the button disabled, so a further Enter cannot try to
    // create a second first account.
    AuthController::instance().login(username_->text().trimmed(), password_->text());
    // The last step, so nothing here touches the screen after the owner's callback has run.
    if (onCreated_) onCreated_();
}

}  // namespace davo
