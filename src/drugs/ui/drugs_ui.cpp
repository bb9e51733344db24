/*
 * Connects the drug screens to the places that open them, by storing factory functions rather than
 * screens. Nothing is built during registration; each call of a factory makes a new screen without
 * a parent, for the caller to take over. A search hit, a search query and a drug-list link each
 * have their own factory, which turns its arguments into those of the matching screen.
 */
#include "drugs/ui/drugs_ui.h"

#include "catalogue/arac_tanimi.h"
#include "catalogue/tool_keys.h"
#include "drugs/drug_search_source.h"
#include "drugs/tool_titles.h"
#include "drugs/ui/paid_drug_detail_screen.h"
#include "drugs/ui/paid_drugs_screen.h"
#include "drugs/ui/turk_farmakopesi_screen.h"
#include "kb/ui/arama_sonuc_paneli.h"
#include "kb/ui/kb_openers.h"

namespace davo {

void registerDrugsUi() {
    ToolScreens::setTitleScreen(QString(tool_titles::kTurkishPharmacopoeia),
                                [] { return new TurkFarmakopesiScreen; });
    ToolScreens::setScreen(QString(tool_keys::kDrugDatabaseCode), [] { return new PaidDrugsScreen; });
    ToolScreens::setTitleScreen(QString(tool_keys::kDrugDatabase), [] { return new PaidDrugsScreen; });
    SearchDrugScreens::card() = [](const SearchDrug& hit) -> QWidget* {
        // A hit that leads to no product gives null instead of a card, so callers must allow for
        // that.
        const PaidDrug* drug = productOf(hit);
        return drug ? new PaidDrugDetailScreen(*drug) : nullptr;
    };
    SearchDrugScreens::list() = [](const QString& query) {
        return new PaidDrugsScreen(std::nullopt, std::nullopt, PaidDrugFilter{}, query);
    };
    // A drug-list link: its title, its description and only its prescription type as the filter.
    KbScreens::drugList() = [](const QString& title, const QString& description,
                               const std::optional<QString>& prescriptionType) {
        PaidDrugFilter filter;
        filter.prescriptionType = prescriptionType;
        return new PaidDrugsScreen(title, description, filter);
    };
}

}  // namespace davo
