#include "ui/kit/app_bar.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QShortcut>
#include <QToolButton>

#include "ui/kit/app_theme.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/navigator.h"
#include "ui/kit/relative_font.h"
#include "ui/kit/screen_page.h"

namespace davo {

AppBar::AppBar(const QString& title, QWidget* parent) : QFrame(parent) {
    setObjectName("app-bar");
    setRole(this, "appBar");
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(56);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 0, 8, 0);
    back_ = new QToolButton(this);
    back_->setObjectName("app-bar-back");
    back_->setToolTip(QStringLiteral("Geri"));
    back_->setProperty("iconName", QStringLiteral("arrow_back"));
    back_->setIconSize(QSize(24, 24));
    back_->hide();
    connect(back_, &QToolButton::clicked, this, [this] {
        if (Navigator* nav = Navigator::of(this)) nav->maybePop();
    });
    // Esc and Alt+← go back wherever the arrow is shown, through the same question before a
    // form's typed input is dropped; a hidden arrow takes no shortcut.
    const auto backByKey = [this] { back_->click(); };
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::ALT | Qt::Key_Left)}) {
        auto* shortcut = new QShortcut(keys, back_);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, back_, backByKey);
        // Two arrows at once (a screen beside its list): the one in the focused pane goes back.
        connect(shortcut, &QShortcut::activatedAmbiguously, back_, [this, backByKey] {
            QWidget* focus = QApplication::focusWidget();
            QWidget* screen = parentWidget();
            if (focus && screen && screen->isAncestorOf(focus)) backByKey();
        });
    }
    title_ = new QLabel(title, this);
    title_->setObjectName("app-bar-title");
    // 19 logical pixels at the program's 10-point font, and with it the text scale.
    setRelativeFont(title_, {1.425, QFont::Bold});
    setRole(title_, "appBarTitle");
    title_->setAlignment(Qt::AlignCenter);
    actions_ = new QHBoxLayout();
    actions_->setSpacing(4);
    row->addWidget(back_);
    row->addWidget(title_, 1);
    row->addLayout(actions_);
    paintIcons();
    whenThemeChanges(this, [this] { paintIcons(); });
}

void AppBar::paintIcons() {
    for (QToolButton* b : findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly)) {
        const QString name = b->property("iconName").toString();
        if (!name.isEmpty()) b->setIcon(MaterialIcons::icon(name, currentTheme().appBarForeground));
    }
}

void AppBar::setTitle(const QString& title) {
    title_->setText(title);
}

QString AppBar::title() const {
    return title_->text();
}

void AppBar::addAction(QWidget* action) {
    action->setParent(this);
    actions_->addWidget(action);
}

QToolButton* AppBar::addIconButton(const QString& iconName, const QString& tooltip, const QString& key) {
    auto* b = new QToolButton(this);
    b->setObjectName(key);
    b->setToolTip(tooltip);
    b->setProperty("iconName", iconName);
    b->setIcon(MaterialIcons::icon(iconName, currentTheme().appBarForeground));
    b->setIconSize(QSize(24, 24));
    actions_->addWidget(b);
    return b;
}

void AppBar::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    // The arrow belongs to screens above the first route of their navigator.
    Navigator* nav = Navigator::of(this);
    bool above = false;
    for (QWidget* w = this; nav && w && w != nav; w = w->parentWidget())
        if (w->parentWidget() == nav) above = nav->indexOf(w) > 0;
    back_->setVisible(above);
}

}  // namespace davo
