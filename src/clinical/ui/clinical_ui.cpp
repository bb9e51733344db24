/*
 * Connects the clinical screens and cards to the places that open them: the tool registry, the
 * drug card and the knowledge-base openers. Other parts hold only replaceable functions, and
 * registerClinicalUi fills them in, so it has to run before any of them is used. The functions run
 * later, on each use, and build their widget or notes afresh.
 */
#include "clinical/ui/clinical_ui.h"

#include "catalogue/arac_tanimi.h"
#include "catalogue/tool_keys.h"
#include "clinical/drug_context.h"
#include "clinical/interaction_rules.h"
#include "clinical/ui/code_item_screen.h"
#include "clinical/ui/code_node_card.h"
#include "clinical/ui/drug_interactions_section.h"
#include "clinical/ui/interaction_checker_screen.h"
#include "clinical/ui/lab_param_view_screen.h"
#include "clinical/ui/prescription_check_screen.h"
#include "drugs/ui/drug_card_links.h"
#include "kb/content_repository.h"
#include "kb/menu_repository.h"
#include "kb/ui/kb_openers.h"

namespace davo {

void registerClinicalUi() {
    // Each builder is registered under both a code and a title, so either way in opens the same
    // kind of screen. This form starts without a drug; the drug card's versions below pass one in.
    const ScreenBuilder checker = [] { return new InteractionCheckerScreen; };
    const ScreenBuilder prescription = [] { return new PrescriptionCheckScreen; };
    ToolScreens::setScreen(QString(tool_keys::kInteractionCheckerCode), checker);
    ToolScreens::setScreen(QString(tool_keys::kPrescriptionCheckCode), prescription);
    ToolScreens::setTitleScreen(QString(tool_keys::kInteractionChecker), checker);
    ToolScreens::setTitleScreen(QString(tool_keys::kPrescriptionCheck), prescription);
    // The drug card's ways into the checks, its interactions card and its related notes.
    DrugCardLinks::interactionChecker() = [](const PaidDrug& d) { return new InteractionCheckerScreen(d); };
    DrugCardLinks::prescriptionCheck() = [](const PaidDrug& d) { return new PrescriptionCheckScreen(d); };
    DrugCardLinks::interactions() = [](const PaidDrug& d, QWidget* page) {
        return drugInteractionsSection(d, page);
    };
    DrugCardLinks::relatedNotes() = [](const PaidDrug& d) {
        // The rules can be absent, in which case the context is built with an empty list and the
        // notes still appear.
        const auto rules = InteractionIndex::instance().rules();
        const DrugContext c = buildDrugContext(d, *ContentRepository::all(), *MenuRepository::all(),
                                               rules ? *rules : QList<InteractionRule>());
        DrugRelatedNotes notes;
        notes.keywords = c.keywords;
        for (const DrugSection& s : c.sections) {
            // Copies the context's section into the drug card's own type. The total is passed on
            // as it is and not counted from the hits, while each hit keeps only its item and
            // breadcrumb.
            DrugRelatedNotes::Section out{s.def.id, s.def.title, s.total, {}};
            for (const DrugHit& h : s.hits) out.hits.append({h.item, h.breadcrumb});
            notes.sections.append(out);
        }
        return notes;
    };
    KbScreens::codeItem() = [](const ContentItem& item) -> QWidget* { return new CodeItemScreen(item); };
    KbScreens::codeNodeCard() = [](const QString& nodeId) { return codeNodeCardForMenu(nodeId); };
    KbScreens::labelledView() = [](const ContentItem& item, const QStringList& highlight) -> QWidget* {
        return new LabParamViewScreen(item, highlight);
    };
}

}  // namespace davo
