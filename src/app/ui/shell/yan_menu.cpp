/*
 * Draws the side menu as one scrolling column: home, the knowledge base's roots with their
 * children, then the tools by group. YanMenu holds the selection and at most one open root and one
 * open tool; the rows hold only their look. A change of selection, folding, theme, login or access
 * goes through build(), which replaces all the rows. Clicks on rows leave through the callbacks in
 * Actions, and the highlight moves only when setSelection is called.
 */
#include "app/ui/shell/yan_menu.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "accounts/auth_controller.h"
#include "accounts/user_access.h"
#include "kb/editing_mode.h"
#include "kb/menu_repository.h"
#include "kb/menu_visuals.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/elided_label.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/primitives.h"
#include "ui/kit/relative_font.h"
#include "ui/kit/screen_page.h"

namespace davo {

namespace {

QColor withOpacity(QColor c, double opacity) {
    c.setAlphaF(opacity);
    return c;
}

// A chevron pointing right, turned a quarter turn down while its entries are unfolded.
class UnfoldChevron : public QToolButton {
public:
    // Positive angles turn clockwise in Qt's coordinates, so 90 points the chevron down for open
    // entries and 0 leaves it pointing right.
    UnfoldChevron(bool open, QWidget* parent) : QToolButton(parent), angle_(open ? 90 : 0) {
        setAutoRaise(true);
        setCursor(Qt::PointingHandCursor);
        setFixedSize(28, 28);
        setFocusPolicy(Qt::TabFocus);
    }
    // Turns from the other position to this one, as after a tap.
    void animateFromOtherSide() {
        // The button was just made by a rebuild and already stands at its final angle, so the turn
        // has to begin at the opposite one: a newly opened root runs from 0 to 90, a closed one
        // from 90 to 0. Both ends are doubles because QVariantAnimation interpolates between
        // values of one type.
        auto* turn = new QVariantAnimation(this);
        turn->setDuration(150);
        turn->setStartValue(angle_ > 0 ? 0.0 : 90.0);
        turn->setEndValue(angle_);
        connect(turn, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            shown_ = v.toDouble();
            update();
        });
        // Set before the start, so that a paint in between does not flash the final angle.
        shown_ = turn->startValue().toDouble();
        turn->start(QAbstractAnimation::DeleteWhenStopped);
    }
    double angle() const { return angle_; }

protected:
    void paintEvent(QPaintEvent* event) override {
        QToolButton::paintEvent(event);
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QPixmap icon = MaterialIcons::pixmap(QStringLiteral("chevron_right"), currentTheme().mutedText,
                                                   18, devicePixelRatioF());
        // With the origin at the button's centre the icon turns about its own middle: 18 pixels
        // wide, it is drawn from -9 to 9.
        p.translate(width() / 2.0, height() / 2.0);
        // After a turn shown_ keeps its last value, which equals angle_, so the drawing does not
        // jump at the end.
        p.rotate(shown_ < 0 ? angle_ : shown_);
        p.drawPixmap(QPointF(-9, -9), icon);
    }

private:
    double angle_;
    double shown_ = -1;  // the angle during the turn; below 0 when none runs
};

// A group's title in the group's colour.
QLabel* groupHeading(QWidget* parent, const QString& text, const QColor& color) {
    QLabel* l = kit::overline(text, parent, color);
    l->setContentsMargins(12, 14, 8, 4);
    return l;
}

// A node without a colour takes the theme's primary colour.
QColor stripeOf(const std::optional<QColor>& color) {
    return vividStripe(color.value_or(currentTheme().scheme.primary));
}

}  // namespace

// ---- row

YanMenuRow::YanMenuRow(const Look& look, QWidget* parent) : QAbstractButton(parent), look_(look) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    row_ = new QHBoxLayout(this);
    // The left margin clears whatever paintEvent draws there. A dotted row without indent starts
    // its title at 10 + 14 = 24, 4 pixels after the dot that spans 12 to 20; a child row with
    // indent 18 and no dot starts at 28.
    row_->setContentsMargins(10 + look.indent + (look.dot ? 14 : 0), 0, 6, 0);
    row_->setSpacing(6);
    title_ = new ElidedLabel(look.title, this);
    title_->setObjectName("yan-satir-baslik");
    // A highlight marks the current row, so its presence also makes the title bold and keeps it
    // from being muted. The outline colour comes first, however: an unpublished row keeps it even
    // when current.
    const bool bold = look.highlight.has_value();
    setRelativeFont(title_, {0.95, bold ? QFont::Bold : QFont::Normal});
    const AppTheme& theme = currentTheme();
    QColor text = theme.scheme.onSurface;
    if (look.outlined)
        text = theme.scheme.outline;
    else if (look.mutedWhenPlain && !bold)
        text = theme.mutedText;
    QPalette pal = title_->palette();
    pal.setColor(QPalette::WindowText, text);
    title_->setPalette(pal);
    row_->addWidget(title_, 1);
}

QString YanMenuRow::titleText() const {
    return title_->text();
}

// The pill shows only the first word and the tooltip the whole text: "3 yeni" shows 3. A blank
// badge gives an empty pill, because value(0) returns an empty string when there is no word.
QLabel* YanMenuRow::addBadge(const QString& key, const QString& badge) {
    auto* pill = new QLabel(badge.split(QLatin1Char(' '), Qt::SkipEmptyParts).value(0), this);
    pill->setObjectName(key);
    pill->setToolTip(badge);
    pill->setAlignment(Qt::AlignCenter);
    setRelativeFont(pill, {0.72, QFont::Bold});
    pill->setStyleSheet(QStringLiteral("QLabel { background: %1; color: white; border-radius: 8px; "
                                       "padding: 0px 6px; }")
                            .arg(look_.stripe.name()));
    row_->addWidget(pill, 0, Qt::AlignVCenter);
    return pill;
}

// The state and the tooltip are fixed when the button is made; folding replaces the button instead
// of changing it. The toggle methods find the new one by this key and cast it to UnfoldChevron, so
// a key of that form must belong to no other kind of tool button.
QToolButton* YanMenuRow::addUnfoldButton(const QString& key, bool open, const QString& openTip,
                                         const QString& closedTip) {
    auto* chevron = new UnfoldChevron(open, this);
    chevron->setObjectName(key);
    chevron->setToolTip(open ? openTip : closedTip);
    row_->addWidget(chevron, 0, Qt::AlignVCenter);
    return chevron;
}

QSize YanMenuRow::sizeHint() const {
    // The height follows the title's font but never drops below 32: a 16 pixel line gives 30 and
    // so 32, a 24 pixel line gives 38.
    const int line = title_->fontMetrics().height();
    return {160, qMax(32, line + 14)};
}

QSize YanMenuRow::minimumSizeHint() const {
    // The title gives way: a narrow column cuts it rather than the row.
    return {40, sizeHint().height()};
}

void YanMenuRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AppTheme& theme = currentTheme();
    // The inset leaves a pixel above and below, so the backgrounds of neighbouring rows do not
    // touch.
    const QRectF area = QRectF(rect()).adjusted(look_.indent + 4, 1, -4, -1);
    // The highlight goes before hover and focus, so the current row keeps its colour under the
    // mouse.
    if (look_.highlight) {
        QPainterPath path;
        path.addRoundedRect(area, 8, 8);
        p.fillPath(path, withOpacity(look_.stripe, *look_.highlight));
    } else if (underMouse() || hasFocus()) {
        QPainterPath path;
        path.addRoundedRect(area, 8, 8);
        p.fillPath(path, theme.scheme.surfaceContainerHigh);
    }
    // An indented row carries a two pixel line over its full height. At indent 18 it spans x 12 to
    // 14 and starts where the dot of the root above starts.
    if (look_.indent > 0) p.fillRect(QRectF(look_.indent - 6, 0, 2, height()), look_.stripe);
    if (look_.dot) {
        QPainterPath dot;
        dot.addRoundedRect(QRectF(look_.indent + 12, height() / 2.0 - 4, 8, 8), 2, 2);
        p.fillPath(dot, look_.stripe);
    }
}

// ---- menu

YanMenu::YanMenu(Actions actions, QWidget* parent) : QWidget(parent), actions_(std::move(actions)) {
    setObjectName("yan-menu");
    outer_ = new QVBoxLayout(this);
    outer_->setContentsMargins(0, 0, 0, 0);
    // Everything is drawn in the theme's colours, so a new theme builds the rows again.
    whenThemeChanges(this, [this] { reload(); });
    connect(&AuthController::instance(), &AuthController::changed, this, &YanMenu::reload);
    connect(&UserAccess::instance(), &UserAccess::changed, this, &YanMenu::reload);
    build();
}

// Neither value set means the home page is current. The tool is a tool's kod, or kod, a slash and
// the title of a sub-entry.
void YanMenu::setSelection(const std::optional<QString>& menuId, const std::optional<QString>& tool) {
    menuId_ = menuId;
    tool_ = tool;
    build();
}

void YanMenu::reload() {
    build();
}

// A second tap on the open root closes it, and a tap on another one replaces it. The rebuild comes
// first because it makes the button that is to turn. It does not undo the folding, since build()
// unfolds the current root only when menuId_ has changed.
void YanMenu::toggleRoot(const QString& id) {
    openRoot_ = openRoot_ == id ? std::nullopt : std::optional<QString>(id);
    build();
    if (auto* chevron = findChild<QToolButton*>(QStringLiteral("yan-ok-") + id))
        static_cast<UnfoldChevron*>(chevron)->animateFromOtherSide();
}

void YanMenu::toggleTool(const QString& kod) {
    openTool_ = openTool_ == kod ? std::nullopt : std::optional<QString>(kod);
    build();
    if (auto* chevron = findChild<QToolButton*>(QStringLiteral("yan-arac-ok-") + kod))
        static_cast<UnfoldChevron*>(chevron)->animateFromOtherSide();
}

// Works from the members alone and can run at any time. A knowledge base that cannot be read
// leaves its heading without rows, while home and the tools are still listed.
void YanMenu::build() {
    // 1. The path of the current menu, root first.
    MenuNodeMap nodes;
    QList<MenuNode> roots;
    try {
        nodes = MenuRepository::byId();
        roots = MenuRepository::childrenOf(std::nullopt);
    } catch (const std::exception&) {
        // Without the menu box there is nothing of the knowledge base to list.
    }
    std::optional<QString> currentRoot;
    std::optional<QString> currentChild;
    if (menuId_) {
        // The menu shows two levels, so only the first two steps of the path matter: for A > B > C
        // the root is A and the marked child is B. An empty path marks nothing.
        const QList<MenuNode> chain = menuAncestors(*menuId_, nodes);
        if (!chain.isEmpty()) currentRoot = chain.first().id;
        if (chain.size() >= 2) currentChild = chain[1].id;
    }
    // 2. and 3. A newly current menu or tool unfolds its root or tool, once.
    if (menuId_ != lastMenuId_) {
        // The id is remembered even when it is cleared. A rebuild for a new theme therefore leaves
        // a root the user folded closed, while going home and back to the same menu unfolds it
        // again.
        lastMenuId_ = menuId_;
        if (currentRoot) openRoot_ = currentRoot;
    }
    std::optional<QString> toolKey;
    // Only the part before the first slash counts here: "x/y" gives "x". Moving between
    // sub-entries of one tool is then no new tool and does not unfold it again.
    if (tool_) toolKey = tool_->section(QLatin1Char('/'), 0, 0);
    if (toolKey != lastTool_) {
        lastTool_ = toolKey;
        if (toolKey) openTool_ = toolKey;
    }

    // 4. The rows. The old ones go later: a tap on one of them may be what rebuilds.
    int scroll = 0;
    if (rows_) {
        if (auto* old = qobject_cast<QScrollArea*>(rows_)) scroll = old->verticalScrollBar()->value();
        outer_->removeWidget(rows_);
        retireWidget(rows_);  // out of lookups now, so they find only the new rows
    }
    auto* area = new QScrollArea(this);
    area->setObjectName("yan-menu-kaydirma");
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rows_ = area;
    auto* body = new QWidget(area);
    body->setObjectName("yan-menu-satirlar");
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(4, 8, 4, 12);
    col->setSpacing(1);
    const AppTheme& theme = currentTheme();
    const bool editing = KbEditing::isOn();

    auto* home = new YanMenuRow({QStringLiteral("Ana Sayfa"), theme.scheme.primary, false, 0}, body);
    home->setObjectName("yan-ana-sayfa");
    {
        // The home icon stands where the dots of the other rows are.
        auto* icon = new QLabel(home);
        icon->setObjectName("yan-ana-sayfa-ikon");
        // The home row gets no highlight; the icon's colour alone tells that neither a menu nor a
        // tool is current.
        const QColor tint = (!menuId_ && !tool_) ? theme.scheme.primary : theme.mutedText;
        icon->setProperty("tint", tint);
        icon->setPixmap(MaterialIcons::pixmap(QStringLiteral("home"), tint, 18, devicePixelRatioF()));
        // The cast holds because the row's constructor installs a QHBoxLayout. The margin of 12
        // set next puts the icon where the other rows' dots begin.
        static_cast<QHBoxLayout*>(home->layout())->insertWidget(0, icon);
        home->layout()->setContentsMargins(12, 0, 6, 0);
    }
    connect(home, &QAbstractButton::clicked, this, [this] {
        if (actions_.goHome) actions_.goHome();
    });
    col->addWidget(home);

    // Unpublished nodes are listed only while editing is on, and their outlined look tells them
    // apart. The children below follow the same rule.
    QList<MenuNode> shownRoots;
    for (const MenuNode& n : roots)
        if (n.isPublished || editing) shownRoots << n;
    col->addWidget(groupHeading(body, QStringLiteral("BİLGİ BANKASI"), theme.knowledgeHeading));
    for (const MenuNode& root : shownRoots) {
        const QColor stripe = stripeOf(colorForNode(root));
        YanMenuRow::Look look{root.title, stripe};
        look.outlined = !root.isPublished;
        // The root is marked only when it is the current page itself; with a child current the
        // mark goes to the child's row.
        if (currentRoot == root.id && !currentChild && !tool_) look.highlight = 0.18;
        auto* row = new YanMenuRow(look, body);
        row->setObjectName(QStringLiteral("yan-kok-") + root.id);
        row->setToolTip(root.title);
        const bool open = openRoot_ == root.id;
        QToolButton* unfold =
            row->addUnfoldButton(QStringLiteral("yan-ok-") + root.id, open,
                                 QStringLiteral("Alt menüleri gizle"), QStringLiteral("Alt menüleri göster"));
        // The handlers run long after this loop, so they take copies of the id and the nodes, not
        // references.
        const QString id = root.id;
        connect(unfold, &QToolButton::clicked, this, [this, id] { toggleRoot(id); });
        connect(row, &QAbstractButton::clicked, this, [this, root] {
            // A click on the row opens the root and never folds it. It is set before the callback,
            // so a rebuild caused by the navigation already shows the children, even when this
            // menu was current and step 2 would not unfold it.
            openRoot_ = root.id;
            if (actions_.goToMenu) actions_.goToMenu(root, std::nullopt);
        });
        col->addWidget(row);
        // The children of a closed root are never read. For an open one a failed read leaves the
        // root standing without children.
        if (!open) continue;
        QList<MenuNode> children;
        try {
            children = MenuRepository::childrenOf(root.id);
        } catch (const std::exception&) {
        }
        for (const MenuNode& child : children) {
            if (!child.isPublished && !editing) continue;
            YanMenuRow::Look childLook{child.title, stripe, false, 18};
            childLook.mutedWhenPlain = true;
            childLook.outlined = !child.isPublished;
            if (currentRoot == root.id && currentChild == child.id) childLook.highlight = 0.22;
            auto* c = new YanMenuRow(childLook, body);
            c->setObjectName(QStringLiteral("yan-alt-") + child.id);
            c->setToolTip(child.title);
            connect(c, &QAbstractButton::clicked, this, [this, root, child] {
                if (actions_.goToMenu) actions_.goToMenu(root, child);
            });
            col->addWidget(c);
        }
    }

    // Captures by reference because it is called only inside build(); the click handlers within it
    // outlive the call and copy the tool and the entry.
    auto toolRow = [&](const AracTanimi& t) {
        const QColor stripe = vividStripe(t.renk);
        YanMenuRow::Look look{t.baslik, stripe};
        // Equal only when the tool's own page is current; with a sub-entry current tool_ is longer
        // and matches that entry's path below.
        if (tool_ == t.kod) look.highlight = 0.18;
        auto* row = new YanMenuRow(look, body);
        row->setObjectName(QStringLiteral("yan-arac-") + t.kod);
        row->setToolTip(t.baslik);
        // The badge and the sub-entries are asked once per build.
        if (const std::optional<QString> badge = t.rozet ? t.rozet() : std::nullopt)
            row->addBadge(QStringLiteral("yan-rozet-") + t.kod, *badge);
        // Whether the function is set decides on the chevron, not what it returns, so a tool whose
        // list is empty still gets one. The list itself is asked only when the tool is open.
        const bool hasEntries = static_cast<bool>(t.maddeler);
        const bool open = hasEntries && openTool_ == t.kod;
        if (hasEntries) {
            QToolButton* unfold = row->addUnfoldButton(QStringLiteral("yan-arac-ok-") + t.kod, open,
                                                       QStringLiteral("Alt maddeleri gizle"),
                                                       QStringLiteral("Alt maddeleri göster"));
            const QString kod = t.kod;
            connect(unfold, &QToolButton::clicked, this, [this, kod] { toggleTool(kod); });
        }
        connect(row, &QAbstractButton::clicked, this, [this, t, hasEntries] {
            if (hasEntries) openTool_ = t.kod;
            if (actions_.goToTool) actions_.goToTool(t);
        });
        col->addWidget(row);
        if (!open) return;
        for (const AracMaddesi& sub : t.maddeler()) {
            // The title is part of the key, so it must be unique within its tool and setSelection
            // must receive the same text. A slash in a title does no harm: "k/a/b" still gives the
            // tool "k".
            const QString path = t.kod + QLatin1Char('/') + sub.title;
            YanMenuRow::Look subLook{sub.title, stripe, false, 18};
            subLook.mutedWhenPlain = true;
            if (tool_ == path) subLook.highlight = 0.22;
            auto* s = new YanMenuRow(subLook, body);
            s->setObjectName(QStringLiteral("yan-arac-alt-") + path);
            s->setToolTip(sub.title);
            connect(s, &QAbstractButton::clicked, this, [this, t, sub] {
                if (actions_.goToToolSub) actions_.goToToolSub(t, sub);
            });
            col->addWidget(s);
        }
    };

    // The order written here is the order on screen. A group without visible tools is skipped
    // together with its heading.
    for (const AracGrubu group : {AracGrubu::araclar, AracGrubu::gundem, AracGrubu::eczanem}) {
        const QList<AracTanimi> tools = gorunurAraclar(group, std::nullopt, true);
        if (tools.isEmpty()) continue;
        const AracGrubuBilgisi& info = aracGrubuBilgisi(group);
        col->addWidget(groupHeading(body, info.sideHeading, info.color));
        for (const AracTanimi& t : tools) toolRow(t);
    }
    // These tools come last, with a line above each one in place of a group heading.
    for (const AracTanimi& t : gorunurAraclar(AracGrubu::destek, std::nullopt, true)) {
        QFrame* line = kit::divider(body, theme.scheme.outlineVariant);
        col->addSpacing(6);
        col->addWidget(line);
        col->addSpacing(6);
        toolRow(t);
    }
    col->addStretch(1);
    area->setWidget(body);
    outer_->addWidget(area);
    area->verticalScrollBar()->setValue(scroll);
}

}  // namespace davo
