#include "calculators/ui/calculator_tools.h"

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
    // The tile of the pharmacy desk: the user's own retirement profile, loaded
    // on opening and saved after each calculation.
    const QString hub = QString(tool_keys::kPharmacyHubCode);
    ToolScreens::setHubTileScreen(hub, QString(tool_keys::kMyRetirement),
                                  [] { return new EmeklilikScreen(true); });
    // The registry's "HESAPLAMALAR" row carries its own gating (the calculators module).
    ToolScreens::setScreen(kToolKey, [] { return new HesaplamalarScreen; });
    ToolScreens::setSubEntries(kToolKey, [] {
        QList<AracMaddesi> entries;
        for (const HesaplamaMaddesi& m : HesaplamalarScreen::maddeler()) entries.append({m.title, m.builder});
        return entries;
    });
    for (const CalculatorSearchEntry& e : calculatorSearchEntries())
        ToolScreens::setSearchScreen(e.title, e.opener);
    // The user's own retirement page, with the saved entries of the logged-in account.
    ToolScreens::setSearchScreen(QString(tool_keys::kMyRetirement), [] { return new EmeklilikScreen(true); });
    // The drug card's dose adjustment notes, with the product already picked.
    DrugCardLinks::doseAdjustment() = [](const PaidDrug& drug) { return new DozAyariScreen(drug); };
}

const QList<CalculatorSearchEntry>& calculatorSearchEntries() {
    using Id = CalculatorId;
    static const QList<CalculatorSearchEntry> entries{
        {QString(tool_keys::kCalculators), [] { return new HesaplamalarScreen; }},
        calculatorEntry(Id::whoGrowth, tool_keys::kGrowthForAge),
        calculatorEntry(Id::whoGrowthExtra, tool_keys::kHeadArmWeightForHeight),
        calculatorEntry(Id::enteralBeslenme, tool_keys::kEnteralFeeding),
        calculatorEntry(Id::yasHesaplama, tool_keys::kAgeCalculation),
        calculatorEntry(Id::vkiBmi, tool_keys::kAdultBmi),
        calculatorEntry(Id::alkolHesabi, tool_keys::kAlcoholDilution),
        calculatorEntry(Id::duzeltilmisKalsiyum, tool_keys::kCorrectedCalcium),
        calculatorEntry(Id::pediatrikDoz, tool_keys::kPaediatricDose),
        calculatorEntry(Id::kreatininKlirensi, tool_keys::kCreatinineClearance),
        calculatorEntry(Id::dozAyari, tool_keys::kDoseAdjustment),
        calculatorEntry(Id::kredi, tool_keys::kLoanCalculation),
        calculatorEntry(Id::ovulasyon, tool_keys::kOvulation),
        calculatorEntry(Id::eysPuan, tool_keys::kEysPlacementScore),
        calculatorEntry(Id::majistral, tool_keys::kMagistralPrice),
        calculatorEntry(Id::majistralRisk, tool_keys::kMagistralRisk),
        calculatorEntry(Id::tazminat, tool_keys::kSeverancePay),
        // Without the saved profile: the same screen the hub opens.
        calculatorEntry(Id::emeklilik, tool_keys::kRetirementAge),
    };
    return entries;
}

}  // namespace davo
