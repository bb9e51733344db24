#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace davo {

// Screens of the program's modules, reached by a key so that the header, the settings hub and
// other screens can open a module without knowing its code. An area registers a stand-in title
// for each of its screens while they are not built, and the screen itself once it lands; a key
// without a screen opens the stand-in page under its title.
class ModuleScreens {
public:
    using Factory = std::function<QWidget*()>;

    static void registerStandIn(const QString& key, const QString& title);
    static void registerScreen(const QString& key, Factory build);
    // The module's screen, or its stand-in page; a key nobody registered gets a stand-in that
    // shows the key, so a missing registration is seen rather than crashing.
    static QWidget* make(const QString& key);
    static bool isBuilt(const QString& key);
    // Tests: forget every registration.
    static void clear();
};

// The page of a module that is not built yet (key "module-stand-in").
QWidget* moduleStandIn(const QString& title);
// A settings row standing in for a module's tile (key "module-stand-in-tile").
QWidget* moduleStandInTile(const QString& title);

}  // namespace davo
