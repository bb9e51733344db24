#include "ui/kit/app_bar.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QShortcut>
#include <QToolButton>

#include "ui/kit/app_theme.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/navigator.h"
#include "ui/kit/relative_font.h"
#include "ui/kit/screen_page.h"

namespace davo {

namespace {

// The mouse's back button (the extra one at its side) does what the arrow does, wherever in the
// window it is pressed: the arrow of the pane under the pointer, else the one arrow shown.
class MouseBackButton : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonPress) return false;
        if (static_cast<QMouseEvent*>(event)->button() != Qt::BackButton) return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget) return false;
        QList<QToolButton*> shown;
        for (QToolButton* arrow :
             widget->window()->findChildren<QToolButton*>(QStringLiteral("app-bar-back")))
            if (arrow->isVisible() && arrow->isEnabled()) shown << arrow;
        for (QToolButton* arrow : shown) {
            QWidget* screen = arrow;
            while (screen->parentWidget() && !qobject_cast<Navigator*>(screen->parentWidget()))
                screen = screen->parentWidget();
            if (screen == widget || screen->isAncestorOf(widget)) {
                arrow->click();
                return true;
            }
        }
        if (shown.size() == 1) shown.first()->click();
        return true;
    }
};

void watchMouseBackButton() {
    static QPointer<MouseBackButton> filter;
    if (filter || !qApp) return;
    filter = new MouseBackButton(qApp);
    qApp->installEventFilter(filter);
}

}  // namespace

AppBar::AppBar(const QString& title, QWidget* parent) : QFrame(parent) {
    watchMouseBackButton();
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
