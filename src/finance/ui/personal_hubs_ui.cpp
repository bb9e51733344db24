/*
 * Registers factories for the two personal hubs, the life position screen and the investment list.
 * Each lambda makes a new screen without a parent on every call, so the caller has to take it
 * over. The same screen is entered under more than one key: the hubs by tool code and by title,
 * the other two by module name and by title.
 */
#include "finance/ui/personal_hubs_ui.h"

#include "catalogue/arac_tanimi.h"
#include "catalogue/tool_keys.h"
#include "finance/tool_titles.h"
#include "finance/ui/benim_hayatim_screen.h"
#include "finance/ui/hub_screen.h"
#include "finance/ui/investment_list_screen.h"
#include "finance/ui/life_position_screen.h"
#include "ui/kit/module_screens.h"

namespace davo {

void registerPersonalHubsUi() {
    const QString personal = QString(tool_keys::kMyLifeCode);
    const QString combined = QString(tool_keys::kPersonalCode);
    ToolScreens::setScreen(personal, [] { return new BenimHayatimScreen; });
    // Only this hub hands over sub-entries; the combined one registers just its screen.
    ToolScreens::setSubEntries(personal, [] { return benimHayatimMaddeleri(); });
    ToolScreens::setScreen(combined, [] { return new VazedOrivuzuHayatimHubScreen; });
    ToolScreens::setTitleScreen(QString(tool_keys::kMyLife), [] { return new BenimHayatimScreen; });
    ToolScreens::setTitleScreen(QString(tool_keys::kPersonal),
                                [] { return new VazedOrivuzuHayatimHubScreen; });
    ModuleScreens::registerScreen(QStringLiteral("life-position"), [] { return new LifePositionScreen; });
    ModuleScreens::registerScreen(QStringLiteral("investment-list"), [] { return new InvestmentListScreen; });
    ToolScreens::setTitleScreen(QString(tool_titles::kLifePosition), [] { return new LifePositionScreen; });
    ToolScreens::setTitleScreen(QString(tool_titles::kInvestments), [] { return new InvestmentListScreen; });
}

}  // namespace davo
