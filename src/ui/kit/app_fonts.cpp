#include "ui/kit/app_fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <exception>

#include "utils/pdf_fonts.h"
#include "utils/platform/asset_bundle.h"

namespace davo {

void installAppFonts() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    // The text faces are the documents' fonts too: registered once, here, for both.
    try {
        registerPdfFonts();
    } catch (const std::exception&) {
        // A missing face falls back to the system's; a document names what is missing.
    }
    for (const char* name : {"NotoColorEmoji.ttf", "MaterialIcons-Regular.ttf"})
        QFontDatabase::addApplicationFont(AssetBundle::path(QStringLiteral("assets/fonts/") + name));
    QFont::insertSubstitutions(QStringLiteral("Noto Sans"),
                               {QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Color Emoji")});
}

}  // namespace davo
