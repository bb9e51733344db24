#include "clinical/ui/clinical_ui.h"

#include "clinical/ui/interaction_checker_screen.h"
#include "clinical/ui/prescription_check_screen.h"
#include "kb/arac_tanimi.h"

namespace davo {

void registerClinicalUi() {
    const ScreenBuilder checker = [] { return new InteractionCheckerScreen; };
    const ScreenBuilder prescription = [] { return new PrescriptionCheckScreen; };
    ToolScreens::setScreen(QStringLiteral("ETKİLEŞİM DENETLEYİCİ"), checker);
    ToolScreens::setScreen(QStringLiteral("REÇETE KONTROL ASİSTANI"), prescription);
    ToolScreens::setSearchScreen(QStringLiteral("Etkileşim Denetleyici"), checker);
    ToolScreens::setSearchScreen(QStringLiteral("Reçete Kontrol Asistanı"), prescription);
}

}  // namespace davo
