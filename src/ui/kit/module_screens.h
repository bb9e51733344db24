#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace davo {

// Screens of the program's modules, reached by a key so that the header, the settings hub and
// other screens can open a module without knowing its code. Each area registers its screens at
// start-up; a test checks that every key the program opens is registered.
class ModuleScreens {
public:
    using Factory = std::function<QWidget*()>;

    static void registerScreen(const QString& key, Factory build);
    // The module's screen; nullptr for a key nobody registered (the navigator ignores it).
    static QWidget* make(const QString& key);
    static bool isBuilt(const QString& key);
    static QStringList keys();
    // Tests: forget every registration.
    static void clear();
};

}  // namespace davo
