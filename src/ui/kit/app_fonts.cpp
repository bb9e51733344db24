#include "ui/kit/app_fonts.h"

#include <QFont>
#include <QFontDatabase>

#include "utils/platform/asset_bundle.h"

namespace davo {

void installAppFonts() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    for (const char* name : {"NotoSans-Regular.ttf", "NotoSans-Bold.ttf", "DejaVuSans.ttf", "NotoColorEmoji.ttf",
                             "MaterialIcons-Regular.ttf"})
        QFontDatabase::addApplicationFont(AssetBundle::path(QStringLiteral("assets/fonts/") + name));
    QFont::insertSubstitutions(QStringLiteral("Noto Sans"),
                               {QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Color Emoji")});
}

}  // namespace davo
