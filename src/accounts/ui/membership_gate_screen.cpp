/*
 * Puts the login and registration entry points on the first page of a navigator that the screen
 * owns, so the pages opened from it stack inside the same widget. Both buttons push a fresh page
 * and leave its result unread. The wording and the register button depend on whether
 * AuthController says registration is open, and that is read again after construction, on show and
 * after a pop.
 */
#include "accounts/ui/membership_gate_screen.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "accounts/auth_controller.h"
#include "accounts/ui/account_widgets.h"
#include "accounts/ui/login_screen.h"
#include "accounts/ui/register_screen.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/navigator.h"
#include "ui/kit/primitives.h"
#include "ui/kit/screen_page.h"

namespace davo {

MembershipGateScreen::MembershipGateScreen(QWidget* parent) : QWidget(parent) {
    setObjectName("membership-gate");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    navigator_ = new Navigator(this);
    outer->addWidget(navigator_);

    auto* page = new QWidget;
    // centredColumn hands back a layout that already sits on a widget inside the page; that widget
    // is taken as the parent of the labels and buttons, so they belong to the column and not to
    // the page itself.
    QVBoxLayout* col = centredColumn(page, 380, 24);
    QWidget* column = col->parentWidget();
    col->setSpacing(12);
    // This stretch and the equal one after the buttons share the spare height, which keeps the
    // block vertically centred even when the register button is hidden.
    col->addStretch(1);
    const ColorScheme& scheme = currentTheme().scheme;
    col->addWidget(kit::iconLabel(column, "medication", scheme.primary, 64));
    auto* title = new QLabel(QStringLiteral("DAVO"), column);
    title->setObjectName("gate-title");
    title->setAlignment(Qt::AlignCenter);
    QFont f = title->font();
    f.setPointSizeF(f.pointSizeF() * 2.0);
    f.setWeight(QFont::ExtraBold);
    title->setFont(f);
    col->addWidget(title);
    text_ = new QLabel(column);
    text_->setObjectName("gate-text");
    text_->setAlignment(Qt::AlignCenter);
    text_->setWordWrap(true);
    kit::setTextColor(text_, scheme.onSurfaceVariant);
    col->addWidget(text_);
    col->addSpacing(12);
    auto* login = new QPushButton(QStringLiteral("Giriş Yap"), column);
    login->setObjectName("gate-login");
    setRole(login, "filled");
    col->addWidget(login);
    register_ = new QPushButton(QStringLiteral("Üye Ol"), column);
    register_->setObjectName("gate-register");
    setRole(register_, "outlined");
    col->addWidget(register_);
    col->addStretch(1);
    navigator_->push(page);

    // The pages are not awaited: a login or registration changes the user, and the owner of the
    // gate takes it from there.
    connect(login, &QPushButton::clicked, this, [this] { navigator_->push(new LoginScreen); });
    connect(register_, &QPushButton::clicked, this, [this] { navigator_->push(new RegisterScreen); });
    connect(navigator_, &Navigator::popped, this, [this] { refresh(); });
    // Has to come after text_ and register_ exist, since it writes to both; until then the text
    // label is blank.
    refresh();
}

void MembershipGateScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refresh();
}

// Text and button follow one reading of the flag, so the text does not invite the user to register
// while the button is hidden.
void MembershipGateScreen::refresh() {
    const bool open = AuthController::instance().registrationOpen();
    text_->setText(
        open ? QStringLiteral(
                   "Eczacı referans ve klinik araçlar. Devam etmek için giriş yapın ya da üye olun.")
             : QStringLiteral("Eczacı referans ve klinik araçlar. Devam etmek için giriş yapın."));
    register_->setVisible(open);
}

}  // namespace davo
