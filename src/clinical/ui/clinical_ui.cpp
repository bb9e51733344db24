#include "clinical/ui/clinical_ui.h"

#include "clinical/ui/code_item_screen.h"
#include "clinical/ui/code_node_card.h"
#include "clinical/ui/lab_param_view_screen.h"
#include "datapacks/ui/provenance_banner.h"
#include "kb/ui/kb_openers.h"

namespace davo {

void registerClinicalUi() {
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
