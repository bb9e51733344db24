#include "sgk/ui/sgk_ui.h"

#include "kb/arac_tanimi.h"
#include "sgk/ui/medula_import_screen.h"
#include "sgk/ui/medula_settings_row.h"
#include "sgk/ui/sgk_receivables_screen.h"
#include "ui/kit/module_screens.h"
#include "ui/kit/settings_rows.h"

namespace davo {

void registerSgkUi() {
    ToolScreens::setSearchScreen(QStringLiteral("SGK Alacaklarım"), [] { return new SgkReceivablesScreen; });
    ModuleScreens::registerScreen(QStringLiteral("sgk-receivables"), [] { return new SgkReceivablesScreen; });
    // The document and portal imports open these; their screens take the keys once they are built.
    ModuleScreens::registerStandIn(QStringLiteral("sgk-import"), QStringLiteral("PDF'ten İçe Aktar"));
    ModuleScreens::registerScreen(QStringLiteral("sgk-medula-import"), [] { return new MedulaImportScreen; });
    SettingsRows::add({settings_sections::kSgk, 10, addMedulaSettingsRow});
}

}  // namespace davo
