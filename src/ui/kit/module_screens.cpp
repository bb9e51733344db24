#include "ui/kit/module_screens.h"

#include <QHash>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/kit/app_theme.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/screen_page.h"

namespace davo {

namespace {

struct Entry {
    QString title;
    ModuleScreens::Factory build;
};

QHash<QString, Entry>& entries() {
    static QHash<QString, Entry> all;
    return all;
}

}  // namespace

void ModuleScreens::registerStandIn(const QString& key, const QString& title) {
    entries()[key].title = title;
}

void ModuleScreens::registerScreen(const QString& key, Factory build) {
    entries()[key].build = std::move(build);
}

QWidget* ModuleScreens::make(const QString& key) {
    const auto it = entries().constFind(key);
    if (it == entries().constEnd()) return moduleStandIn(key);
    if (it->build) return it->build();
    return moduleStandIn(it->title.isEmpty() ? key : it->title);
}

bool ModuleScreens::isBuilt(const QString& key) {
    const auto it = entries().constFind(key);
    return it != entries().constEnd() && it->build;
}

void ModuleScreens::clear() {
    entries().clear();
}

QWidget* moduleStandIn(const QString& title) {
    return messagePage(title, QStringLiteral("construction"),
                       QStringLiteral("Bu bölüm henüz yapılmadı; programın sonraki bir sürümüyle gelecek."),
                       QStringLiteral("module-stand-in"));
}

QWidget* moduleStandInTile(const QString& title) {
    auto* tile = new QLabel(title + QStringLiteral(": bu bölüm henüz yapılmadı."));
    tile->setObjectName("module-stand-in-tile");
    tile->setWordWrap(true);
    tile->setContentsMargins(16, 8, 16, 8);
    setRole(tile, "muted");
    return tile;
}

}  // namespace davo
