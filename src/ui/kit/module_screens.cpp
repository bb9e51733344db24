/*
 * Keeps one process-wide table of screen factories, where registering a key again replaces its
 * factory and make runs the one found.
 */
#include "ui/kit/module_screens.h"

#include <QHash>

namespace davo {

namespace {

QHash<QString, ModuleScreens::Factory>& entries() {
    // Built on first use, so registrations during static initialization find it ready.
    static QHash<QString, ModuleScreens::Factory> all;
    return all;
}

}  // namespace

void ModuleScreens::registerScreen(const QString& key, Factory build) {
    entries()[key] = std::move(build);
}

QWidget* ModuleScreens::make(const QString& key) {
    const auto it = entries().constFind(key);
    // An empty factory counts as unregistered; calling it would throw.
    return it != entries().constEnd() && *it ? (*it)() : nullptr;
}

bool ModuleScreens::isBuilt(const QString& key) {
    const auto it = entries().constFind(key);
    return it != entries().constEnd() && *it;
}

QStringList ModuleScreens::keys() {
    return entries().keys();
}

void ModuleScreens::clear() {
    entries().clear();
}

}  // namespace davo
