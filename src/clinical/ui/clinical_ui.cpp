#include "clinical/ui/clinical_ui.h"

#include "clinical/ui/code_item_screen.h"
#include "clinical/ui/code_node_card.h"
#include "clinical/ui/interaction_checker_screen.h"
#include "clinical/ui/lab_param_view_screen.h"
#include "clinical/ui/prescription_check_screen.h"
#include "datapacks/ui/provenance_banner.h"
#include "kb/arac_tanimi.h"
#include "kb/ui/kb_openers.h"

namespace davo {

void registerClinicalUi() {
    const ScreenBuilder checker = [] { return new InteractionCheckerScreen; };
    const ScreenBuilder prescription = [] { return new PrescriptionCheckScreen; };
    ToolScreens::setScreen(QStringLiteral("ETKİLEŞİM DENETLEYİCİ"), checker);
    ToolScreens::setScreen(QStringLiteral("REÇETE KONTROL ASİSTANI"), prescription);
    ToolScreens::setSearchScreen(QStringLiteral("Etkileşim Denetleyici"), checker);
    ToolScreens::setSearchScreen(QStringLiteral("Reçete Kontrol Asistanı"), prescription);
    KbScreens::codeItem() = [](const ContentItem& item) -> QWidget* { return new CodeItemScreen(item); };
    KbScreens::codeNodeCard() = [](const QString& nodeId) { return codeNodeCardForMenu(nodeId); };
    KbScreens::labelledView() = [](const ContentItem& item, const QStringList& highlight) -> QWidget* {
        return new LabParamViewScreen(item, highlight);
    };
    KbScreens::provenanceBanner() = [](const ContentItem& item) -> QWidget* {
        return new ProvenanceBanner(item);
    };
}

}  // namespace davo
