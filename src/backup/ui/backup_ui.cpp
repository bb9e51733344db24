#include "backup/ui/backup_ui.h"

#include "backup/ui/backup_restore_screen.h"
#include "backup/ui/backup_settings_screen.h"
#include "catalogue/arac_tanimi.h"
#include "ui/kit/module_screens.h"
#include "ui/kit/settings_rows.h"

namespace davo {

void registerBackupUi() {
    ModuleScreens::registerScreen(QStringLiteral("backup-settings"), [] { return new BackupSettingsScreen; });
    ModuleScreens::registerScreen(QStringLiteral("backup-restore"), [] { return new BackupRestoreScreen; });
    // The rows of the tool search ("yedek", "geri yükle") open the same screens as the settings.
    ToolScreens::setTitleScreen(QStringLiteral("Yedekleme"), [] { return new BackupSettingsScreen; });
    ToolScreens::setTitleScreen(QStringLiteral("Yedekten Geri Yükle (Eski Versiyona Dön)"),
                                [] { return new BackupRestoreScreen; });
    // The way back for a device whose accounts are lost: no login, the accounts start afresh.
    ModuleScreens::registerScreen(QStringLiteral("backup-restore-recovery"),
                                  [] { return new BackupRestoreScreen(RestoreMode::recovery); });
    SettingsRows::add({settings_sections::kBackup, 10, [](const SettingsRowContext& c) {
                           c.tile("backup-settings", "backup", QStringLiteral("Yedekleme"),
                                  QStringLiteral("Yedek al, geri yükle, konumlar ve yedek parolası"),
                                  [] { return new BackupSettingsScreen; });
                       }});
}

}  // namespace davo
