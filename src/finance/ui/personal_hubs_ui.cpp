#include "finance/ui/personal_hubs_ui.h"

#include "finance/ui/benim_hayatim_screen.h"
#include "finance/ui/hub_screen.h"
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
    // Screens the personal hub opens whose modules come later.
    ModuleScreens::registerStandIn(QStringLiteral("life-position"), QStringLiteral("Hayat Durumu"));
    ModuleScreens::registerStandIn(QStringLiteral("investment-list"), QStringLiteral("Yatırımlarım"));
}

}  // namespace davo
