#include "backup/ui/backup_ui.h"

#include "ui/kit/module_screens.h"
#include "ui/kit/settings_rows.h"

namespace davo {

void registerBackupUi() {
    ModuleScreens::registerStandIn(QStringLiteral("backup-settings"), QStringLiteral("Yedekleme"));
    SettingsRows::add({settings_sections::kBackup, 10, [](const SettingsRowContext& c) {
                           c.tile("backup-settings", "backup", QStringLiteral("Yedekleme"),
                                  QStringLiteral("Yedek al, geri yükle, konumlar ve yedek parolası"),
                                  [] { return ModuleScreens::make(QStringLiteral("backup-settings")); });
                       }});
}

}  // namespace davo
