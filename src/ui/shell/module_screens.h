#pragma once

#include <QString>

class QWidget;

namespace davo {

// Screens of modules that are not built yet. Each module's screen takes the place of its factory
// here once it lands; until then a page says plainly that the module is missing.
QWidget* makeLoginScreen();
QWidget* makeMembershipGateScreen();
QWidget* makeBackupSettingsScreen();
QWidget* makeFeedbackScreen();
QWidget* makeSourceRegistryScreen();
QWidget* makeRecentChangesScreen();
QWidget* makeAnnotationsScreen();
QWidget* makeDataHealthScreen();
QWidget* makeDataPackScreen();
QWidget* makeServiceHealthScreen();
QWidget* makeNetTrafficScreen();
// Rows of the settings hub that other modules bring.
QWidget* makeEncryptionStatusTile();
QWidget* makeDataPackAutoUpdateTile();

// The page of a module that is not built yet (key "module-stand-in").
QWidget* moduleStandIn(const QString& title);

}  // namespace davo
