#include "calculators/ui/calculator_tools.h"

#include "calculators/ui/doz_ayari_screen.h"
#include "calculators/ui/emeklilik_screen.h"
#include "calculators/ui/hesaplamalar_screen.h"
#include "drugs/ui/drug_card_links.h"
#include "kb/arac_tanimi.h"
#include "kb/tool_keys.h"

namespace davo {

namespace {

const QString kToolKey = QString(tool_keys::kCalculatorsCode);

CalculatorSearchEntry calculatorEntry(CalculatorId id, const QString& title, const QStringList& keywords) {
    return {title, calculatorInfo(id).icon, keywords, AppFeature::calculators,
            [id] { return HesaplamalarScreen::build(id); }};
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
        ToolScreens::setSearchScreen(e.title, e.opener);
    // The user's own retirement page, with the saved entries of the logged-in account.
    ToolScreens::setSearchScreen(QString(tool_keys::kMyRetirement), [] { return new EmeklilikScreen(true); });
    // The drug card's dose adjustment notes, with the product already picked.
    DrugCardLinks::doseAdjustment() = [](const PaidDrug& drug) { return new DozAyariScreen(drug); };
}

const QList<CalculatorSearchEntry>& calculatorSearchEntries() {
    using Id = CalculatorId;
    static const QList<CalculatorSearchEntry> entries{
        {QString(tool_keys::kCalculators),
         QStringLiteral("calculate"),
         {QStringLiteral("hesaplayıcı"), QStringLiteral("hesap"), QStringLiteral("araçlar")},
         AppFeature::calculators,
         [] { return new HesaplamalarScreen; }},
        calculatorEntry(Id::whoGrowth, QString(tool_keys::kGrowthForAge),
                        {"büyüme eğrisi", "persentil", "z skoru", "dsö", "who", "çocuk", "bebek", "kilo"}),
        calculatorEntry(Id::whoGrowthExtra, QString(tool_keys::kHeadArmWeightForHeight),
                        {"muac", "baş çevresi", "kol çevresi", "büyüme"}),
        calculatorEntry(Id::enteralBeslenme, QString(tool_keys::kEnteralFeeding),
                        {"mama", "kalori", "enteral", "beslenme", "espen", "mifflin", "malnütrisyon"}),
        calculatorEntry(Id::yasHesaplama, QString(tool_keys::kAgeCalculation),
                        {"yaş", "gün", "doğum tarihi"}),
        calculatorEntry(Id::vkiBmi, QString(tool_keys::kAdultBmi),
                        {"vki", "bmi", "vücut kitle", "obezite", "kilo"}),
        calculatorEntry(Id::alkolHesabi, QString(tool_keys::kAlcoholDilution),
                        {"alkol", "etanol", "seyreltme", "majistral", "derece"}),
        calculatorEntry(Id::duzeltilmisKalsiyum, QString(tool_keys::kCorrectedCalcium),
                        {"kalsiyum", "albümin", "albumin", "düzeltilmiş"}),
        calculatorEntry(Id::pediatrikDoz, QString(tool_keys::kPaediatricDose),
                        {"pediatrik", "çocuk dozu", "mg/kg", "doz", "şurup"}),
        calculatorEntry(
            Id::kreatininKlirensi, QString(tool_keys::kCreatinineClearance),
            {"kreatinin", "klirens", "crcl", "egfr", "gfr", "böbrek", "ckd-epi", "mdrd", "cockcroft"}),
        calculatorEntry(Id::dozAyari, QString(tool_keys::kDoseAdjustment),
                        {"doz ayarı", "böbrek", "karaciğer", "child-pugh", "child pugh", "renal", "hepatik"}),
        calculatorEntry(Id::kredi, QString(tool_keys::kLoanCalculation),
                        {"kredi", "taksit", "faiz", "kkdf", "bsmv", "banka"}),
        calculatorEntry(Id::ovulasyon, QString(tool_keys::kOvulation),
                        {"ovulasyon", "yumurtlama", "adet", "gebelik", "doğum tarihi"}),
        calculatorEntry(Id::eysPuan, QString(tool_keys::kEysPlacementScore),
                        {"eys", "yerleştirme", "eczane açma", "nakil", "puan"}),
        calculatorEntry(Id::majistral, QString(tool_keys::kMagistralPrice),
                        {"majistral", "tarife", "fiyat", "preparat"}),
        calculatorEntry(Id::majistralRisk, QString(tool_keys::kMagistralRisk),
                        {"majistral", "risk", "gmp", "gpp", "preparat", "cm/res", "avrupa konseyi"}),
        calculatorEntry(Id::tazminat, QString(tool_keys::kSeverancePay),
                        {"kıdem", "ihbar", "tazminat", "işten çıkış", "fesih", "tavan"}),
        // Without the saved profile: the same screen the hub opens.
        calculatorEntry(Id::emeklilik, QString(tool_keys::kRetirementAge),
                        {"emeklilik", "emekli", "eyt", "yaşlılık aylığı", "prim günü", "bağ-kur", "ssk",
                         "emekli sandığı"}),
    };
    return entries;
}

}  // namespace davo
