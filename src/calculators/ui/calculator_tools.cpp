#include "calculators/ui/calculator_tools.h"

#include "calculators/tool_titles.h"
#include "calculators/ui/doz_ayari_screen.h"
#include "calculators/ui/emeklilik_screen.h"
#include "calculators/ui/hesaplamalar_screen.h"
#include "catalogue/arac_tanimi.h"
#include "catalogue/tool_keys.h"
#include "drugs/ui/drug_card_links.h"

namespace davo {

namespace {

const QString kToolKey = QString(tool_keys::kCalculatorsCode);

CalculatorSearchEntry calculatorEntry(CalculatorId id, const char* title) {
    return {QString::fromUtf8(title), [id] { return HesaplamalarScreen::build(id); }};
}

}  // namespace

void registerCalculatorTools() {
    // The registry's "HESAPLAMALAR" row carries its own gating (the calculators module).
    ToolScreens::setScreen(kToolKey, [] { return new HesaplamalarScreen; });
    ToolScreens::setSubEntries(kToolKey, [] {
        QList<AracMaddesi> entries;
        for (const HesaplamaMaddesi& m : HesaplamalarScreen::maddeler()) entries.append({m.title, m.builder});
        return entries;
    });
    for (const CalculatorSearchEntry& e : calculatorSearchEntries())
        ToolScreens::setTitleScreen(e.title, e.opener);
    // The user's own retirement page (its search row and its tile on the pharmacy desk), with the
    // saved entries of the logged-in account, loaded on opening and saved after each calculation.
    ToolScreens::setTitleScreen(QString(tool_titles::kMyRetirement),
                                [] { return new EmeklilikScreen(true); });
    // The drug card's dose adjustment notes, with the product already picked.
    DrugCardLinks::doseAdjustment() = [](const PaidDrug& drug) { return new DozAyariScreen(drug); };
}

const QList<CalculatorSearchEntry>& calculatorSearchEntries() {
    using Id = CalculatorId;
    static const QList<CalculatorSearchEntry> entries{
        {QString(tool_keys::kCalculators), [] { return new HesaplamalarScreen; }},
        calculatorEntry(Id::whoGrowth, tool_titles::kGrowthForAge),
        calculatorEntry(Id::whoGrowthExtra, tool_titles::kHeadArmWeightForHeight),
        calculatorEntry(Id::enteralBeslenme, tool_titles::kEnteralFeeding),
        calculatorEntry(Id::yasHesaplama, tool_titles::kAgeCalculation),
        calculatorEntry(Id::vkiBmi, tool_titles::kAdultBmi),
        calculatorEntry(Id::alkolHesabi, tool_titles::kAlcoholDilution),
        calculatorEntry(Id::duzeltilmisKalsiyum, tool_titles::kCorrectedCalcium),
        calculatorEntry(Id::pediatrikDoz, tool_titles::kPaediatricDose),
        calculatorEntry(Id::kreatininKlirensi, tool_titles::kCreatinineClearance),
        calculatorEntry(Id::dozAyari, tool_titles::kDoseAdjustment),
        calculatorEntry(Id::kredi, tool_titles::kLoanCalculation),
        calculatorEntry(Id::ovulasyon, tool_titles::kOvulation),
        calculatorEntry(Id::eysPuan, tool_titles::kEysPlacementScore),
        calculatorEntry(Id::majistral, tool_titles::kMagistralPrice),
        calculatorEntry(Id::majistralRisk, tool_titles::kMagistralRisk),
        calculatorEntry(Id::tazminat, tool_titles::kSeverancePay),
        // Without the saved profile: the same screen the hub opens.
        calculatorEntry(Id::emeklilik, tool_titles::kRetirementAge),
    };
    return entries;
}

}  // namespace davo
