#include "pharmacy/ui/pharmacy_ui.h"

#include "accounts/ui/password_gate_screen.h"
#include "catalogue/arac_tanimi.h"
#include "catalogue/tool_keys.h"
#include "pharmacy/tool_titles.h"
#include "pharmacy/ui/alislarimda_en_ucuz_screen.h"
#include "pharmacy/ui/net_maliyet_screen.h"
#include "pharmacy/ui/pazar_hub_screen.h"
#include "pharmacy/ui/pazaryeri_screen.h"
#include "pharmacy/ui/pharmacy_analysis_screen.h"
#include "pharmacy/ui/pharmacy_data_reminder_card.h"
#include "pharmacy/ui/pharmacy_position_screen.h"
#include "pharmacy/ui/pharmacy_tasks_screen.h"
#include "pharmacy/ui/vazed_orivuzu_screen.h"
#include "ui/kit/home_panels_registry.h"

namespace davo {

void registerPharmacyUi() {
    // Search rows and tiles of the pharmacy desk; the analysis is also what the reminder to bring
    // the pharmacy's figures up to date opens.
    ToolScreens::setTitleScreen(QString(tool_titles::kDailyTasks), [] { return new PharmacyTasksScreen; });
    ToolScreens::setTitleScreen(QString(tool_titles::kPharmacyAnalysis),
                                [] { return new PharmacyAnalysisScreen; });
    ToolScreens::setTitleScreen(QString(tool_titles::kCheapestPurchases),
                                [] { return new AlislarimdaEnUcuzScreen; });
    ToolScreens::setTitleScreen(QString(tool_titles::kNetCost), [] { return new NetMaliyetScreen; });
    HomePanels::add({QStringLiteral("pharmacy-data-reminder-panel"), 58,
                     [](QWidget* p) { return new PharmacyDataReminderCard(p); }});
    ToolScreens::setScreen(QString(tool_keys::kMarketCode), [] { return new PazarHubScreen; });
    ToolScreens::setSubEntries(QString(tool_keys::kMarketCode), [] { return PazarHubScreen::maddeler(); });
    ToolScreens::setTitleScreen(QString(tool_keys::kMarket), [] { return new PazarHubScreen; });
    ToolScreens::setTitleScreen(QString(tool_titles::kMarketplace), [] { return new PazaryeriScreen; });
    // The pharmacy desk: its tool (which the combined personal hub opens too), its tiles as the
    // tool's and the side menu's sub-entries, and the business position.
    ToolScreens::setScreen(QString(tool_keys::kPharmacyHubCode), [] { return new VazedOrivuzuScreen; });
    ToolScreens::setSubEntries(QString(tool_keys::kPharmacyHubCode), [] { return vazedOrivuzuMaddeleri(); });
    ToolScreens::setTitleScreen(QString(tool_keys::kPharmacyHub), [] { return new VazedOrivuzuScreen; });
    ToolScreens::setTitleScreen(QString(tool_keys::kPharmacyPosition),
                                [] { return new PharmacyPositionScreen; });
    // The vault sits among the desk's tiles; the search reaches it through the same lock.
    ToolScreens::setTitleScreen(QString(tool_titles::kPasswords), [] { return new PasswordGateScreen; });
}

}  // namespace davo
