/*
 * Fills the registries from which the shell takes its screens, settings rows, home panels and
 * tools. registerAreas empties four of them, then lets the shell and each area add their own
 * entries. The shell's entries are mostly factories: registering builds no widget, and one is made
 * when a factory is called.
 */
#include "app/ui/area_registrations.h"

#include "accounts/ui/accounts_ui.h"
#include "agenda/ui/agenda_ui.h"
#include "app/ui/shell/app_update_band.h"
#include "app/ui/shell/appearance_screen.h"
#include "app/ui/shell/data_health_screen.h"
#include "app/ui/shell/encryption_status_tile.h"
#include "app/ui/shell/home_notice_panel.h"
#include "app/ui/shell/home_quick_row.h"
#include "app/ui/shell/home_stats_panel.h"
#include "app/ui/shell/updates_panel.h"
#include "backup/ui/backup_ui.h"
#include "business/ui/business_ui.h"
#include "calculators/ui/calculator_tools.h"
#include "catalogue/arac_tanimi.h"
#include "clinical/ui/clinical_ui.h"
#include "datapacks/ui/datapacks_ui.h"
#include "drugs/ui/drugs_ui.h"
#include "feedback/ui/feedback_ui.h"
#include "finance/ui/finance_registers_ui.h"
#include "finance/ui/personal_hubs_ui.h"
#include "kb/ui/kb_ui.h"
#include "kb/ui/menu_screen.h"
#include "patients/ui/patients_ui.h"
#include "pharmacy/ui/pharmacy_ui.h"
#include "reminders/ui/reminders_ui.h"
#include "sgk/ui/sgk_ui.h"
#include "ui/kit/home_panels_registry.h"
#include "ui/kit/module_screens.h"
#include "ui/kit/settings_rows.h"
#include "ui/kit/shell_context.h"

namespace davo {

namespace {

// Adds what belongs to the shell itself and to no single area. It relies on registerAreas having
// emptied the registries, since its add calls would otherwise put a second set of entries beside
// the first.
void registerShellUi() {
    // A single hook, not a list: assigning it replaces the earlier one, so a repeated call needs
    // no clearing here.
    ShellContext::noticePanel() = [](QWidget* parent) -> QWidget* {
        return new HomeNoticePanel(false, 0, parent);
    };
    // The same screen can also be opened from the settings row further down; each way builds its
    // own instance.
    ModuleScreens::registerScreen(QStringLiteral("data-health"), [] { return new DataHealthScreen; });
    using namespace settings_sections;
    SettingsRows::add({kAccount, 20, [](const SettingsRowContext& c) {
                           c.tile("settings-appearance", "palette", QStringLiteral("Görünüm"),
                                  QStringLiteral("Tema (açık/koyu) ve yazı boyutu"),
                                  [] { return new AppearanceScreen; });
                       }});
    SettingsRows::add(
        {kContent, 40, [](const SettingsRowContext& c) {
             c.tile("data-health", "shield", QStringLiteral("Veri Sağlığı"),
                    QStringLiteral("Yedek alınıyor mu ve dolu mu, şifreleme, boş dallar, eksik künye"),
                    [] { return new DataHealthScreen; });
         }});
    // This row puts a finished widget straight into the column, where the tiles above pass a
    // title, a description and a screen to open.
    SettingsRows::add(
        {kContent, 50, [](const SettingsRowContext& c) { c.column->addWidget(new EncryptionStatusTile); }});
    HomePanels::add({QStringLiteral("app-update-band"), 10, [](QWidget* p) { return new AppUpdateBand(p); }});
    HomePanels::add({QStringLiteral("home-quick-row"), 30, [](QWidget* p) {
                         // The inner function captures p by value because it runs on a later
                         // choice of a menu, when the factory's parameter is long gone. Menus are
                         // opened from p, the panel's parent, not from the row.
                         return new HomeQuickRow([p](const MenuNode& n) { openMenuNode(p, n); }, p);
                     }});
    HomePanels::add(
        {QStringLiteral("home-stats-panel"), 50, [](QWidget* p) { return new HomeStatsPanel(p); }});
    HomePanels::add(
        {QStringLiteral("updates-panel"), 70, [](QWidget* p) { return new UpdatesPanel(p); }, 0, true});
}

}  // namespace

void registerAreas() {
    // The four clears come before the first registration; one placed further down would throw away
    // what was registered above it. A new area's call therefore goes below them.
    ModuleScreens::clear();
    SettingsRows::clear();
    HomePanels::clear();
    ToolScreens::clear();
    registerShellUi();
    registerAccountsUi();
    registerKbUi();
    registerAgendaUi();
    registerRemindersUi();
    registerDatapacksUi();
    registerDrugsUi();
    registerClinicalUi();
    registerBackupUi();
    registerFeedbackUi();
    registerCalculatorTools();
    registerPharmacyUi();
    registerPatientsUi();
    registerBusinessUi();
    registerPersonalHubsUi();
    registerFinanceRegistersUi();
    registerSgkUi();
}

}  // namespace davo
