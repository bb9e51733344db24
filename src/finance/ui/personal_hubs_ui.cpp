#include "finance/ui/personal_hubs_ui.h"

#include "finance/ui/benim_hayatim_screen.h"
#include "finance/ui/hub_screen.h"
#include "finance/ui/investment_list_screen.h"
#include "finance/ui/life_position_screen.h"
#include "kb/arac_tanimi.h"
#include "ui/kit/module_screens.h"

namespace davo {

void registerPersonalHubsUi() {
    const QString personal = QStringLiteral("BENİM HAYATIM");
    const QString combined = QStringLiteral("VAZED ORIVUZU / HAYATIM");
    ToolScreens::setScreen(personal, [] { return new BenimHayatimScreen; });
    ToolScreens::setSubEntries(personal, [] { return benimHayatimMaddeleri(); });
    ToolScreens::setScreen(combined, [] { return new VazedOrivuzuHayatimHubScreen; });
    ToolScreens::setSearchScreen(QStringLiteral("Benim Hayatım"), [] { return new BenimHayatimScreen; });
    ToolScreens::setSearchScreen(QStringLiteral("Vazed Orivuzu / Hayatım"),
                                 [] { return new VazedOrivuzuHayatimHubScreen; });
    ModuleScreens::registerScreen(QStringLiteral("life-position"), [] { return new LifePositionScreen; });
    ModuleScreens::registerScreen(QStringLiteral("investment-list"), [] { return new InvestmentListScreen; });
    ToolScreens::setSearchScreen(QStringLiteral("Hayat Durumu"), [] { return new LifePositionScreen; });
    ToolScreens::setSearchScreen(QStringLiteral("Yatırımlarım"), [] { return new InvestmentListScreen; });
}

}  // namespace davo
