/*
 * Hands the SGK screens to the rest of the program as factories: one under a tool title, three
 * under module keys, one for previewing a portal import, plus a builder for a settings row. No
 * screen is built here; a lambda makes a new one when it is called.
 */
#include "sgk/ui/sgk_ui.h"

#include "catalogue/arac_tanimi.h"
#include "sgk/tool_titles.h"
#include "sgk/ui/medula_import_screen.h"
#include "sgk/ui/medula_settings_row.h"
#include "sgk/ui/sgk_import_screen.h"
#include "sgk/ui/sgk_receivables_screen.h"
#include "ui/kit/module_screens.h"
#include "ui/kit/settings_rows.h"

namespace davo {

void registerSgkUi() {
    // Its search row and its tile on the pharmacy desk.
    ToolScreens::setTitleScreen(QString(tool_titles::kSgkReceivables),
                                [] { return new SgkReceivablesScreen; });
    ModuleScreens::registerScreen(QStringLiteral("sgk-receivables"), [] { return new SgkReceivablesScreen; });
    ModuleScreens::registerScreen(QStringLiteral("sgk-import"), [] { return new SgkImportScreen; });
    ModuleScreens::registerScreen(QStringLiteral("sgk-medula-import"), [] { return new MedulaImportScreen; });
    // The portal's invoices are confirmed in the import screen.
    MedulaImportScreen::setPreviewScreen(
        [](const QList<ParsedInvoice>& invoices, const QString& sourceLabel) {
            // The screen starts from invoices that are already parsed, unlike the "sgk-import"
            // factory, which passes nothing.
            return new SgkImportScreen(invoices, sourceLabel);
        });
    SettingsRows::add({settings_sections::kSgk, 10, addMedulaSettingsRow});
}

}  // namespace davo
