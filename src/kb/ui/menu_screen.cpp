#include "kb/ui/menu_screen.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/app_settings.h"
#include "core/nav_history.h"
#include "core/platform_errors.h"
#include "core/shell_rules.h"
#include "kb/menu_repository.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/home_card.h"
#include "ui/kit/home_panels_registry.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/navigator.h"
#include "ui/kit/screen_page.h"
#include "ui/shell/kabuk.h"

namespace davo {

QFuture<QVariant> openMenuNode(QWidget* context, const MenuNode& node) {
    if (settingsBox()) {
        const QString ref = NavRef::menu(node.id);
        PlatformErrors::start(QStringLiteral("NavHistory.recordVisit"),
                              [ref] { appNavHistory().recordVisit(ref); });
    }
    Navigator* nav = Navigator::of(context);
    if (!nav) return {};
    return nav->push(new MenuScreen(node), routes::menu(node.id));
}

HomeMenuGrid::HomeMenuGrid(QWidget* parent) : QWidget(parent) {
    setObjectName("home-menu-grid");
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    QList<MenuNode> roots;
    try {
        for (const MenuNode& n : MenuRepository::childrenOf(std::nullopt))
            if (n.isPublished) roots << n;
    } catch (const std::exception&) {
        // Without the menu box there is nothing to list.
    }
    col->addWidget(new SectionHeader(QStringLiteral("Bilgi Bankası"), this));
    auto* grid = new QGridLayout();
    grid->setSpacing(8);
    int i = 0;
    for (const MenuNode& n : roots) {
        auto* b =
            new QPushButton(MaterialIcons::icon("folder", currentTheme().scheme.primary), n.title, this);
        b->setObjectName("home-root-" + n.id);
        b->setMinimumHeight(44);
        connect(b, &QPushButton::clicked, this, [this, n] { openMenuNode(this, n); });
        grid->addWidget(b, i / 3, i % 3);
        ++i;
    }
    col->addLayout(grid);
    auto* note =
        bodyText(roots.isEmpty()
                     ? QStringLiteral("Bilgi bankasında henüz menü yok; menüler ve içerikler veri paketiyle "
                                      "gelecek. Menü ızgarası ve araç kartları henüz yapılmadı.")
                     : QStringLiteral("Menü ızgarası ve araç kartları henüz yapılmadı; şimdilik üst menüler "
                                      "düz liste olarak gösteriliyor."),
                 this);
    note->setObjectName("home-menu-grid-note");
    setRole(note, "muted");
    col->addWidget(note);
}

MenuScreen::MenuScreen(std::optional<MenuNode> node, QWidget* parent)
    : QWidget(parent), node_(std::move(node)) {
    setObjectName(node_ ? "menu-screen" : "home-screen");
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    connect(&Kabuk::yenileme(), &IntNotifier::changed, this, &MenuScreen::reload);
    whenThemeChanges(this, [this] { reload(); });
    reload();
}

void MenuScreen::reload() {
    if (content_) {
        content_->hide();
        content_->deleteLater();
    }
    if (node_) {
        auto* page = new ScreenPage(node_->title, this);
        auto* text =
            bodyText(QStringLiteral("Menü ekranı henüz yapılmadı; bu menünün alt menüleri ve içerikleri "
                                    "bilgi bankası ekranlarıyla gelecek."),
                     page->body());
        text->setObjectName("menu-screen-not-built");
        page->column()->addWidget(text);
        page->column()->addStretch(1);
        content_ = page;
    } else {
        auto* scroll = new QScrollArea(this);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto* body = new QWidget(scroll);
        auto* col = new QVBoxLayout(body);
        col->setContentsMargins(16, 12, 16, 16);
        col->setSpacing(10);
        for (const HomePanel& panel : HomePanels::all()) {
            col->addWidget(panel.build(body));
            if (panel.spacingAfter > 0) col->addSpacing(panel.spacingAfter);
        }
        col->addStretch(1);
        scroll->setWidget(body);
        content_ = scroll;
    }
    layout_->addWidget(content_);
}

}  // namespace davo
