#pragma once

#include <QString>

class QWidget;

namespace davo {

struct AppUser;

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

// Makes a new recovery code for the user and shows it once.
void regenerateRecoveryCode(QWidget* context, const AppUser& user);

// The page of a module that is not built yet (key "module-stand-in").
QWidget* moduleStandIn(const QString& title);

}  // namespace davo
