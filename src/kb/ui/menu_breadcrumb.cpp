/*
 * Turns a node's ancestor chain into a one-row strip of steps and keeps it scrolled to its right
 * end. The constructor does all the building: it looks up the chain once and, if that is empty,
 * stays hidden with scroll_ null. Clicks go to the two callbacks given by the owner, so the strip
 * does no navigation itself. A show event and a change of the scroll range both end in
 * scrollToEnd().
 */
#include "kb/ui/menu_breadcrumb.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

#include "kb/menu_repository.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/primitives.h"

namespace davo {

namespace {

QFont stepFont(const QWidget* w, QFont::Weight weight) {
    QFont f = w->font();
    // Shrinks the widget's own font in proportion: 13 pt becomes 12, 9.75 becomes 9. The font must
    // be sized in points, since pointSizeF() gives -1 for one sized in pixels.
    f.setPointSizeF(f.pointSizeF() * 12.0 / 13.0);
    f.setWeight(weight);
    return f;
}

QToolButton* stepButton(QWidget* parent, const QString& text, const QString& icon, const QString& key) {
    const ColorScheme& s = currentTheme().scheme;
    auto* b = new QToolButton(parent);
    b->setObjectName(key);
    b->setText(text);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setFont(stepFont(b, QFont::Medium));
    if (!icon.isEmpty()) {
        b->setIcon(MaterialIcons::icon(icon, s.primary, 14));
        b->setIconSize(QSize(14, 14));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    b->setStyleSheet(
        QStringLiteral("QToolButton { color: %1; border: none; border-radius: 6px; padding: 2px 4px; }"
                       "QToolButton:hover { background: %2; }")
            .arg(s.primary.name(), s.surfaceContainerHigh.name()));
    return b;
}

}  // namespace

MenuBreadcrumb::MenuBreadcrumb(const std::optional<QString>& nodeId,
                               std::function<void(const MenuNode&)> onNode, std::function<void()> onHome,
                               QWidget* parent)
    : QFrame(parent) {
    setObjectName("menu-breadcrumb");
    QList<MenuNode> chain;
    try {
        if (nodeId) chain = menuAncestors(nodeId, MenuRepository::byId());
    } catch (const std::exception&) {
        // Without the menu tree there is no path to show.
    }
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    if (chain.isEmpty()) {
        // An explicit hide(), so showing the parent later does not bring the empty strip back.
        hide();
        return;
    }
    empty_ = false;
    const ColorScheme& s = currentTheme().scheme;
    const QColor background = s.surfaceContainerLow.isValid() ? s.surfaceContainerLow : s.surface;
    setAttribute(Qt::WA_StyledBackground);
    // The object name in the selector keeps this background off the child widgets.
    setStyleSheet(QStringLiteral("QFrame#menu-breadcrumb { background: %1; }").arg(background.name()));

    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A hidden bar still has its range and value, which is what scrollToEnd() drives.
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto* rowHost = new QWidget(scroll_);
    auto* row = new QHBoxLayout(rowHost);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(2);

    auto* home = stepButton(rowHost, QStringLiteral("Ana sayfa"), QStringLiteral("home"),
                            QStringLiteral("breadcrumb-home"));
    connect(home, &QToolButton::clicked, this, [onHome] {
        if (onHome) onHome();
    });
    row->addWidget(home);
    for (qsizetype i = 0; i < chain.size(); ++i) {
        const MenuNode& node = chain[i];
        auto* chevron = new QLabel(rowHost);
        chevron->setPixmap(
            MaterialIcons::pixmap(QStringLiteral("chevron_right"), s.outline, 14, devicePixelRatioF()));
        row->addWidget(chevron);
        // The last entry is the node itself: a chain of A, B, C gives buttons for A and B and a
        // bold label for C.
        if (i == chain.size() - 1) {
            auto* current = new QLabel(node.title, rowHost);
            current->setObjectName("breadcrumb-current");
            current->setFont(stepFont(current, QFont::ExtraBold));
            kit::setTextColor(current, s.onSurface, QStringLiteral("padding: 2px 4px;"));
            row->addWidget(current);
        } else {
            auto* step = stepButton(rowHost, node.title, QString(), QStringLiteral("breadcrumb-") + node.id);
            // The node is captured by copy, because chain is gone once the constructor returns.
            connect(step, &QToolButton::clicked, this, [onNode, node] {
                if (onNode) onNode(node);
            });
            row->addWidget(step);
        }
    }
    row->addStretch(1);
    scroll_->setWidget(rowHost);
    // Taken from the finished row, so this has to come after the last step is added.
    scroll_->setFixedHeight(rowHost->sizeHint().height());
    outer->addWidget(scroll_);
    // The range changes when the layout gives the row its real width and again on a resize.
    connect(scroll_->horizontalScrollBar(), &QScrollBar::rangeChanged, this, [this] { scrollToEnd(); });
}

void MenuBreadcrumb::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    // Waits for the next turn of the event loop, when the layout work of showing is done.
    QTimer::singleShot(0, this, [this] { scrollToEnd(); });
}

void MenuBreadcrumb::scrollToEnd() {
    if (scroll_) scroll_->horizontalScrollBar()->setValue(scroll_->horizontalScrollBar()->maximum());
}

}  // namespace davo
