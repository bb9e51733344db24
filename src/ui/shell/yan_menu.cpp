/*
 * Builds the side menu as a scrollable column of flat buttons: home, the published root menus,
 * then the tools by group with their sub-rows. A new selection rebuilds the whole column through
 * reload(), whereas a theme change restyles the existing row buttons in place. Each row keeps its
 * icon name, selected flag and indent as dynamic properties, so styleRow() can work from the
 * button alone. Clicks go out through the Actions callbacks and change no selection here; the
 * highlight moves once setSelection() is called.
 */
#include "ui/shell/yan_menu.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "kb/menu_repository.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/relative_font.h"
#include "ui/kit/screen_page.h"

namespace davo {

namespace {

// Colours of a row of the current theme; they are set again when the theme changes.
void styleRow(QPushButton* b) {
    const ColorScheme& s = currentTheme().scheme;
    const bool selected = b->property("selected").toBool();
    b->setIcon(MaterialIcons::icon(b->property("iconName").toString(), s.primary, 20));
    // The inner string gets its colours before it is inserted, because arg() fills the
    // lowest-numbered marker left and would otherwise hit that string's %1. An indent of 20 gives
    // 28px of left padding.
    b->setStyleSheet(
        QStringLiteral("QPushButton { text-align: left; padding: 6px 8px 6px %1px; border: none; "
                       "border-radius: 8px; %2 } QPushButton:hover { background: %3; }")
            .arg(8 + b->property("indent").toInt())
            .arg(selected ? QStringLiteral("font-weight: 700; background: %1; color: %2;")
                                .arg(s.primaryContainer.name(), s.onPrimaryContainer.name())
                          : QString())
            .arg(s.surfaceContainerHigh.name()));
}

QPushButton* row(QWidget* parent, const QString& key, const QString& icon, const QString& text, bool selected,
                 int indent = 0) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(key);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setProperty("iconName", icon);
    b->setProperty("selected", selected);
    b->setProperty("indent", indent);
    // Must follow the setProperty calls, since styleRow() reads all three back.
    styleRow(b);
    return b;
}

QLabel* heading(QWidget* parent, const QString& text) {
    auto* l = new QLabel(text, parent);
    setRelativeFont(l, {0.85, QFont::Bold});
    l->setContentsMargins(8, 12, 8, 4);
    setRole(l, "primaryText");
    return l;
}

}  // namespace

YanMenu::YanMenu(Actions actions, QWidget* parent) : QWidget(parent), actions_(std::move(actions)) {
    setObjectName("yan-menu");
    outer_ = new QVBoxLayout(this);
    outer_->setContentsMargins(0, 0, 0, 0);
    whenThemeChanges(this, [this] {
        for (auto* b : findChildren<QPushButton*>())
            if (b->property("iconName").isValid()) styleRow(b);
    });
    // Needs outer_ in place, because reload() adds the scroll area to it.
    reload();
}

void YanMenu::setSelection(const std::optional<QString>& menuId, const std::optional<QString>& tool) {
    // An unchanged selection keeps the present rows, and with them the scroll position.
    if (menuId == menuId_ && tool == tool_) return;
    menuId_ = menuId;
    tool_ = tool;
    reload();
}

void YanMenu::reload() {
    // Deletion waits for the event loop: a row's click may lead back here through its callback,
    // and that button must outlive its own signal.
    if (rows_) rows_->deleteLater();
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    rows_ = scroll;
    auto* body = new QWidget(scroll);
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(8, 8, 8, 8);
    col->setSpacing(2);
    scroll->setWidget(body);
    outer_->addWidget(scroll);

    // Home is highlighted only while neither a menu nor a tool is selected.
    auto* home = row(body, "yan-ana-sayfa", "home", QStringLiteral("Ana Sayfa"), !menuId_ && !tool_);
    connect(home, &QPushButton::clicked, this, [this] {
        if (actions_.goHome) actions_.goHome();
    });
    col->addWidget(home);

    QList<MenuNode> roots;
    try {
        for (const MenuNode& n : MenuRepository::childrenOf(std::nullopt))
            if (n.isPublished) roots << n;
    } catch (const std::exception&) {
        // Without the menu box there is nothing to list.
    }
    if (!roots.isEmpty()) col->addWidget(heading(body, QStringLiteral("BİLGİ BANKASI")));
    for (const MenuNode& n : roots) {
        auto* b = row(body, "yan-menu-" + n.id, "folder", n.title, menuId_ == n.id);
        // The node is captured by value, as roots is gone by the time of a click.
        connect(b, &QPushButton::clicked, this, [this, n] {
            if (actions_.goToMenu) actions_.goToMenu(n, std::nullopt);
        });
        col->addWidget(b);
    }
    for (const AracGrubu group : aracGruplari()) {
        const QList<AracTanimi> tools = gorunurAraclar(group, std::nullopt, true);
        if (!tools.isEmpty()) col->addWidget(heading(body, aracGrubuBilgisi(group).sideHeading));
        for (const AracTanimi& t : tools) {
            auto* b = row(body, "yan-arac-" + t.kod, t.ikon, t.baslik, tool_ == t.kod);
            connect(b, &QPushButton::clicked, this, [this, t] {
                if (actions_.goToTool) actions_.goToTool(t);
            });
            col->addWidget(b);
            // The function may be empty, and calling an empty one would throw.
            if (!t.maddeler) continue;
            for (const AracMaddesi& sub : t.maddeler()) {
                // A sub-row is selected by "code/title": with tool_ at "x/Y", sub-row Y of tool x
                // is highlighted and the row of x itself is not.
                const QString subKey = t.kod + QLatin1Char('/') + sub.title;
                auto* s = row(body, "yan-arac-alt-" + subKey, "subdirectory_arrow_right", sub.title,
                              tool_ == subKey, 20);
                connect(s, &QPushButton::clicked, this, [this, t, sub] {
                    if (actions_.goToToolSub) actions_.goToToolSub(t, sub);
                });
                col->addWidget(s);
            }
        }
    }
    auto* note = new QLabel(
        QStringLiteral("Menü ağacının tamamı ve araçlar, bilgi bankası ekranlarıyla gelecek."), body);
    note->setObjectName("yan-menu-not");
    note->setWordWrap(true);
    note->setContentsMargins(8, 16, 8, 8);
    setRole(note, "muted");
    col->addWidget(note);
    // Takes up the spare height, so a short menu stays at the top.
    col->addStretch(1);
}

}  // namespace davo
