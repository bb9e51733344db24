#include "sgk/ui/sgk_ui.h"

#include "kb/arac_tanimi.h"
#include "sgk/ui/sgk_import_screen.h"
#include "sgk/ui/sgk_receivables_screen.h"
#include "ui/kit/module_screens.h"

namespace davo {

void registerSgkUi() {
    ToolScreens::setSearchScreen(QStringLiteral("SGK Alacaklarım"), [] { return new SgkReceivablesScreen; });
    ModuleScreens::registerScreen(QStringLiteral("sgk-receivables"), [] { return new SgkReceivablesScreen; });
    ModuleScreens::registerScreen(QStringLiteral("sgk-import"), [] { return new SgkImportScreen; });
    // The portal import opens this; its screen takes the key once it is built.
    ModuleScreens::registerStandIn(QStringLiteral("sgk-medula-import"), QStringLiteral("Medula'dan Al"));
}

}  // namespace davo
