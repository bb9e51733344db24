#include "pharmacy/ui/pharmacy_ui.h"

#include "accounts/ui/password_gate_screen.h"
#include "catalogue/arac_tanimi.h"
#include "catalogue/tool_keys.h"
#include "pharmacy/pharmacy_data_reminder.h"
#include "pharmacy/ui/alislarimda_en_ucuz_screen.h"
#include "pharmacy/ui/net_maliyet_screen.h"
#include "pharmacy/ui/pazar_hub_screen.h"
#include "pharmacy/ui/pazaryeri_screen.h"
#include "pharmacy/ui/pharmacy_analysis_screen.h"
#include "pharmacy/ui/pharmacy_data_reminder_card.h"
#include "pharmacy/ui/pharmacy_position_screen.h"
#include "pharmacy/ui/pharmacy_tasks_screen.h"
#include "pharmacy/ui/vazed_orivuzu_screen.h"
#include "reminders/ui/reminders_screen.h"
#include "ui/kit/home_panels_registry.h"

namespace davo {

void registerPharmacyUi() {
    // The tiles of the pharmacy desk.
    const QString hub = QString(tool_keys::kPharmacyHubCode);
    ToolScreens::setHubTileScreen(hub, QString(tool_keys::kDailyTasks),
                                  [] { return new PharmacyTasksScreen; });
    ToolScreens::setHubTileScreen(hub, QString(tool_keys::kPharmacyPosition),
                                  [] { return new PharmacyPositionScreen; });
    ToolScreens::setHubTileScreen(hub, QString(tool_keys::kPharmacyAnalysis),
                                  [] { return new PharmacyAnalysisScreen; });
    ToolScreens::setHubTileScreen(hub, QString(tool_keys::kPasswords), [] { return new PasswordGateScreen; });
    ToolScreens::setSearchScreen(QString(tool_keys::kDailyTasks), [] { return new PharmacyTasksScreen; });
    ToolScreens::setSearchScreen(QString(tool_keys::kPharmacyAnalysis),
                                 [] { return new PharmacyAnalysisScreen; });
    ToolScreens::setSearchScreen(QString(tool_keys::kCheapestPurchases),
                                 [] { return new AlislarimdaEnUcuzScreen; });
    ToolScreens::setSearchScreen(QString(tool_keys::kNetCost), [] { return new NetMaliyetScreen; });
    HomePanels::add({QStringLiteral("pharmacy-data-reminder-panel"), 58,
                     [](QWidget* p) { return new PharmacyDataReminderCard(p); }});
    ToolScreens::setScreen(QString(tool_keys::kMarketCode), [] { return new PazarHubScreen; });
    ToolScreens::setSubEntries(QString(tool_keys::kMarketCode), [] { return PazarHubScreen::maddeler(); });
    ToolScreens::setSearchScreen(QString(tool_keys::kMarket), [] { return new PazarHubScreen; });
    ToolScreens::setSearchScreen(QString(tool_keys::kMarketplace), [] { return new PazaryeriScreen; });
    // The pharmacy desk: its tool (which the combined personal hub opens too), its tiles as the
    // tool's and the side menu's sub-entries, and the business position.
    ToolScreens::setScreen(QString(tool_keys::kPharmacyHubCode), [] { return new VazedOrivuzuScreen; });
    ToolScreens::setSubEntries(QString(tool_keys::kPharmacyHubCode), [] { return vazedOrivuzuMaddeleri(); });
    ToolScreens::setSearchScreen(QString(tool_keys::kPharmacyHub), [] { return new VazedOrivuzuScreen; });
    ToolScreens::setSearchScreen(QString(tool_keys::kPharmacyPosition),
                                 [] { return new PharmacyPositionScreen; });
    // The vault sits among the desk's tiles; the search reaches it through the same lock.
    ToolScreens::setSearchScreen(QString(tool_keys::kPasswords), [] { return new PasswordGateScreen; });
    // The reminder to bring the pharmacy's figures up to date opens the analysis.
    RemindersScreen::addModuleScreenForId(PharmacyDataReminder::kReminderId,
                                          [] { return new PharmacyAnalysisScreen; });
}

}  // namespace davo
