/*
 * Adds the knowledge base to the program's shared registries: one home panel, two screens under
 * string keys and three settings entries. registerKbUi hands over factories that capture nothing,
 * so they hold no widget of their own and build one when they are run. Two of the settings entries
 * are tiles that reach their screens through ModuleScreens::make with the keys registered here;
 * the third, addMenuSeedReport, builds its block from the result MenuSeedService keeps.
 */
#include "kb/ui/kb_ui.h"

#include <QLabel>
#include <QVBoxLayout>

#include "kb/menu_seed_service.h"
#include "kb/ui/annotation_widgets.h"
#include "kb/ui/home_menu_grid.h"
#include "kb/ui/menu_screen.h"
#include "kb/ui/recent_changes_screen.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/home_panels_registry.h"
#include "ui/kit/module_screens.h"
#include "ui/kit/primitives.h"
#include "ui/kit/relative_font.h"
#include "ui/kit/settings_rows.h"

namespace davo {

namespace {

// What the one-time seeding of the standard menus did, while its result is kept.
void addMenuSeedReport(const SettingsRowContext& c) {
    // With no kept result the function returns before the divider, so the section gets neither a
    // line nor an empty block.
    const std::optional<MenuSeedResult> seed = MenuSeedService::lastResult();
    if (!seed) return;
    c.divider();
    auto* block = new QWidget(c.body);
    block->setObjectName("menu-seed");
    auto* b = new QVBoxLayout(block);
    b->setContentsMargins(16, 4, 16, 4);
    auto* heading = new QLabel(QStringLiteral("Menü Kurulumu"), block);
    setRelativeFont(heading, {1.15, QFont::Medium});
    // The count is shown even when nothing was created, as "0 yeni menü eklendi."
    auto* count = new QLabel(QStringLiteral("%1 yeni menü eklendi.").arg(seed->createdCount), block);
    count->setObjectName("menu-seed-count");
    b->addWidget(heading);
    b->addWidget(count);
    if (!seed->missingRoots.isEmpty()) {
        b->addSpacing(6);
        auto* missing = new QLabel(QStringLiteral("Şu üst menüler bulunamadığı için atlandı (tam adlarını "
                                                  "bildirirseniz eklenir): ") +
                                       seed->missingRoots.join(QStringLiteral(", ")),
                                   block);
        missing->setObjectName("menu-seed-missing");
        missing->setWordWrap(true);
        kit::setTextColor(missing, currentTheme().scheme.error);
        b->addWidget(missing);
    }
    c.column->addWidget(block);
}

}  // namespace

void registerKbUi() {
    HomePanels::add(
        {QStringLiteral("home-menu-grid"), 20, [](QWidget* p) { return HomeMenuGrid::homePanel(p); }, 4});
    // The key ties registration to use: the tile below passes the same string to make, so both
    // must change together.
    ModuleScreens::registerScreen(QStringLiteral("recent-changes"), [] { return new RecentChangesScreen; });
    ModuleScreens::registerScreen(QStringLiteral("annotations"), [] { return new AnnotationsScreen; });
    SettingsRows::add({settings_sections::kReports, 10, addMenuSeedReport});
    SettingsRows::add(
        {settings_sections::kContent, 20, [](const SettingsRowContext& c) {
             c.tile("recent-changes", "update", QStringLiteral("Ne Değişti"),
                    QStringLiteral("Son günlerde güncellenen notlar ve her birinde neyin değiştiği"),
                    [] { return ModuleScreens::make(QStringLiteral("recent-changes")); });
         }});
    SettingsRows::add(
        {settings_sections::kContent, 30, [](const SettingsRowContext& c) {
             // The tile's own id is "my-annotations" while the screen key is "annotations"; make
             // needs the latter.
             c.tile("my-annotations", "sticky_note_2", QStringLiteral("Şerhlerim"),
                    QStringLiteral("İçeriklere iliştirdiğiniz kişisel notlar; yalnızca size görünür"),
                    [] { return ModuleScreens::make(QStringLiteral("annotations")); });
         }});
}

}  // namespace davo
