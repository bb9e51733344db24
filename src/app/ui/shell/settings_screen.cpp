/*
 * Shows the settings page in two forms: a prompt to log in, or a scrolling list put together from
 * the rows of each section. Everything goes through rebuild(), which replaces the whole body below
 * the app bar at the start, on a login change, when a page opened from here closes, and when a row
 * asks for it. Rows get a context holding the column to fill and callbacks to open a page or
 * rebuild.
 */
#include "app/ui/shell/settings_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "accounts/auth_controller.h"
#include "app/ui/shell/appearance_screen.h"
#include "ui/kit/app_bar.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/module_screens.h"
#include "ui/kit/navigator.h"
#include "ui/kit/relative_font.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/settings_rows.h"
#include "ui/kit/themed_icon.h"

namespace davo {

SettingsScreen::SettingsScreen(QWidget* parent) : QWidget(parent) {
    setObjectName("settings-screen");
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    layout_->addWidget(new AppBar(QStringLiteral("Ayarlar ve Yetkilendirme"), this));
    connect(&AuthController::instance(), &AuthController::changed, this, &SettingsScreen::rebuild);
    rebuild();
}

void SettingsScreen::rebuild() {
    // A switch that is toggled rebuilds the list; the list stays where the user had scrolled it.
    int scrolledTo = 0;
    // The cast gives null on the first build and for the logged-out body, which does not scroll,
    // so the position stays 0.
    if (auto* old = qobject_cast<QScrollArea*>(body_)) scrolledTo = old->verticalScrollBar()->value();
    if (body_) {
        body_->hide();
        // A row of the old body may have asked for this rebuild and its handler may still be
        // running, so the body is not deleted at once.
        body_->deleteLater();
    }
    body_ = AuthController::instance().currentUser() ? loggedInBody() : loggedOutBody();
    layout_->addWidget(body_, 1);
    if (auto* scroll = qobject_cast<QScrollArea*>(body_); scroll && scrolledTo > 0) {
        QScrollBar* bar = scroll->verticalScrollBar();
        // The new list has its height only once it is laid out; the value follows as soon as the
        // range allows it, and the user's own scrolling ends the wait.
        auto* keep = new QObject(bar);
        // With a position of 400, a range up to 250 sets 250 and goes on waiting; a range up to
        // 600 sets 400 and ends the wait. Deleting keep cuts both connections, since it is their
        // context object, and deleteLater() lets this handler finish first.
        connect(bar, &QScrollBar::rangeChanged, keep, [bar, keep, scrolledTo](int, int max) {
            bar->setValue(qMin(scrolledTo, max));
            if (max >= scrolledTo) keep->deleteLater();
        });
        connect(bar, &QScrollBar::sliderPressed, keep, &QObject::deleteLater);
        // Sizing the list now lets the position take effect at once if the range already suffices.
        // The bar clamps a value beyond its range, and the handler above makes up the rest.
        scroll->widget()->adjustSize();
        bar->setValue(scrolledTo);
    }
}

// Takes over the screen: without a navigator above this widget it is deleted. Otherwise the list
// is rebuilt when the page closes, as the page may have changed what the rows show.
void SettingsScreen::push(QWidget* screen) {
    Navigator* nav = Navigator::of(this);
    if (!nav) {
        delete screen;
        return;
    }
    whenClosed(nav->push(screen), this, [this] { rebuild(); });
}

QWidget* SettingsScreen::loggedOutBody() {
    auto* body = new QWidget(this);
    body->setObjectName("settings-logged-out");
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(24, 24, 24, 24);
    // One part of stretch above and two below place the group over the middle: of 300 spare
    // pixels, 100 go above and 200 below.
    col->addStretch(1);
    auto* lock = new QLabel(body);
    setThemedIcon(lock, "lock_outline", Ink::Primary, 48);
    lock->setAlignment(Qt::AlignCenter);
    col->addWidget(lock);
    col->addSpacing(12);
    auto* text =
        new QLabel(QStringLiteral("İçerik düzenleme ve kullanıcı yönetimi için giriş yapmalısınız."), body);
    text->setObjectName("settings-login-text");
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    col->addWidget(text);
    col->addSpacing(16);
    auto* login = new QPushButton(QStringLiteral("Giriş Yap"), body);
    login->setObjectName("settings-login");
    setRole(login, "filled");
    connect(login, &QPushButton::clicked, this,
            [this] { push(ModuleScreens::make(QStringLiteral("login"))); });
    col->addWidget(login, 0, Qt::AlignHCenter);
    col->addSpacing(12);
    // The appearance page is offered here too, so it can be reached without logging in.
    auto* appearance = new QPushButton(QStringLiteral("Görünüm (tema, yazı boyutu)"), body);
    setThemedIcon(appearance, "palette", Ink::Primary, 18);
    appearance->setObjectName("settings-appearance");
    setRole(appearance, "outlined");
    connect(appearance, &QPushButton::clicked, this, [this] { push(new AppearanceScreen); });
    col->addWidget(appearance, 0, Qt::AlignHCenter);
    col->addStretch(2);
    return body;
}

QWidget* SettingsScreen::loggedInBody() {
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName("settings-logged-in");
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 8, 0, 16);
    col->setSpacing(0);
    scroll->setWidget(body);
    // body and column belong to this build alone, so each rebuild needs a context of its own.
    SettingsRowContext context;
    context.hub = this;
    context.body = body;
    context.column = col;
    context.push = [this](QWidget* screen) { push(screen); };
    context.rebuild = [this] { rebuild(); };
    for (const SettingsSection& section : settingsSections()) {
        const QList<SettingsRow> rows = SettingsRows::inSection(section.title);
        // A section without rows leaves out its header and its divider as well.
        if (rows.isEmpty()) continue;
        // The rows of this section stand without a header; its divider still follows its own
        // setting.
        if (section.title != settings_sections::kReports)
            col->addWidget(new SettingsSectionHeader(section.title, body));
        for (const SettingsRow& row : rows) row.add(context);
        if (section.dividerAfter) context.divider();
    }
    // Takes up the spare height of a short list, so the rows stay together at the top.
    col->addStretch(1);
    return scroll;
}

}  // namespace davo
