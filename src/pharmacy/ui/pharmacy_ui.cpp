#include "pharmacy/ui/pharmacy_ui.h"

#include "accounts/ui/password_gate_screen.h"
#include "kb/arac_tanimi.h"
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
    ToolScreens::setSearchScreen(QStringLiteral("Günlük İş Listesi"), [] { return new PharmacyTasksScreen; });
    ToolScreens::setSearchScreen(QStringLiteral("Eczane Analizi"), [] { return new PharmacyAnalysisScreen; });
    ToolScreens::setSearchScreen(QStringLiteral("Alışlarımda En Ucuz"),
                                 [] { return new AlislarimdaEnUcuzScreen; });
    ToolScreens::setSearchScreen(QStringLiteral("Net Maliyet Hesaplayıcı"),
                                 [] { return new NetMaliyetScreen; });
    HomePanels::add({QStringLiteral("pharmacy-data-reminder-panel"), 58,
                     [](QWidget* p) { return new PharmacyDataReminderCard(p); }});
    ToolScreens::setScreen(QStringLiteral("PAZAR"), [] { return new PazarHubScreen; });
    ToolScreens::setSubEntries(QStringLiteral("PAZAR"), [] { return PazarHubScreen::maddeler(); });
    ToolScreens::setSearchScreen(QStringLiteral("Pazar"), [] { return new PazarHubScreen; });
    ToolScreens::setSearchScreen(QStringLiteral("Eczacı Pazaryeri"), [] { return new PazaryeriScreen; });
    // The pharmacy desk: its tool (which the combined personal hub opens too), its tiles as the
    // tool's and the side menu's sub-entries, and the business position.
    ToolScreens::setScreen(QStringLiteral("VAZED ORIVUZU"), [] { return new VazedOrivuzuScreen; });
    ToolScreens::setSubEntries(QStringLiteral("VAZED ORIVUZU"), [] { return vazedOrivuzuMaddeleri(); });
    ToolScreens::setSearchScreen(QStringLiteral("Vazed Orivuzu"), [] { return new VazedOrivuzuScreen; });
    ToolScreens::setSearchScreen(QStringLiteral("Eczane Durumu"), [] { return new PharmacyPositionScreen; });
    // The vault sits among the desk's tiles; the search reaches it through the same lock.
    ToolScreens::setSearchScreen(QStringLiteral("Şifrelerim"), [] { return new PasswordGateScreen; });
    // The reminder to bring the pharmacy's figures up to date opens the analysis.
    RemindersScreen::addModuleScreenForId(PharmacyDataReminder::kReminderId,
                                          [] { return new PharmacyAnalysisScreen; });
}

}  // namespace davo
