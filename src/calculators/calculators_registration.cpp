#include "calculators/calculators_registration.h"

#include "calculators/retirement_profile.h"
#include "catalogue/tool_keys.h"
#include "catalogue/tool_search.h"
#include "core/box_catalogue.h"

namespace davo {

void registerCalculatorsLogic() {
    ToolSearchRows::add({10,
                         tool_keys::kCalculators,
                         "calculate",
                         {"hesaplayıcı", "hesap", "araçlar"},
                         AppFeature::calculators});
    ToolSearchRows::add({20,
                         tool_keys::kGrowthForAge,
                         "child_care",
                         {"büyüme eğrisi", "persentil", "z skoru", "dsö", "who", "çocuk", "bebek", "kilo"},
                         AppFeature::calculators});
    ToolSearchRows::add({30,
                         tool_keys::kHeadArmWeightForHeight,
                         "straighten",
                         {"muac", "baş çevresi", "kol çevresi", "büyüme"},
                         AppFeature::calculators});
    ToolSearchRows::add({40,
                         tool_keys::kEnteralFeeding,
                         "restaurant",
                         {"mama", "kalori", "enteral", "beslenme", "espen", "mifflin", "malnütrisyon"},
                         AppFeature::calculators});
    ToolSearchRows::add(
        {50, tool_keys::kAgeCalculation, "cake", {"yaş", "gün", "doğum tarihi"}, AppFeature::calculators});
    ToolSearchRows::add({60,
                         tool_keys::kAdultBmi,
                         "monitor_weight",
                         {"vki", "bmi", "vücut kitle", "obezite", "kilo"},
                         AppFeature::calculators});
    ToolSearchRows::add({70,
                         tool_keys::kAlcoholDilution,
                         "science",
                         {"alkol", "etanol", "seyreltme", "majistral", "derece"},
                         AppFeature::calculators});
    ToolSearchRows::add({80,
                         tool_keys::kCorrectedCalcium,
                         "biotech",
                         {"kalsiyum", "albümin", "albumin", "düzeltilmiş"},
                         AppFeature::calculators});
    ToolSearchRows::add({90,
                         tool_keys::kPaediatricDose,
                         "child_care",
                         {"pediatrik", "çocuk dozu", "mg/kg", "doz", "şurup"},
                         AppFeature::calculators});
    ToolSearchRows::add(
        {100,
         tool_keys::kCreatinineClearance,
         "water_drop",
         {"kreatinin", "klirens", "crcl", "egfr", "gfr", "böbrek", "ckd-epi", "mdrd", "cockcroft"},
         AppFeature::calculators});
    ToolSearchRows::add({110,
                         tool_keys::kDoseAdjustment,
                         "tune",
                         {"doz ayarı", "böbrek", "karaciğer", "child-pugh", "child pugh", "renal", "hepatik"},
                         AppFeature::calculators});
    ToolSearchRows::add({120,
                         tool_keys::kLoanCalculation,
                         "account_balance",
                         {"kredi", "taksit", "faiz", "kkdf", "bsmv", "banka"},
                         AppFeature::calculators});
    ToolSearchRows::add({130,
                         tool_keys::kOvulation,
                         "event",
                         {"ovulasyon", "yumurtlama", "adet", "gebelik", "doğum tarihi"},
                         AppFeature::calculators});
    ToolSearchRows::add({140,
                         tool_keys::kEysPlacementScore,
                         "leaderboard",
                         {"eys", "yerleştirme", "eczane açma", "nakil", "puan"},
                         AppFeature::calculators});
    ToolSearchRows::add({150,
                         tool_keys::kMagistralPrice,
                         "medication_liquid",
                         {"majistral", "tarife", "fiyat", "preparat"},
                         AppFeature::calculators});
    ToolSearchRows::add({160,
                         tool_keys::kMagistralRisk,
                         "warning_amber",
                         {"majistral", "risk", "gmp", "gpp", "preparat", "cm/res", "avrupa konseyi"},
                         AppFeature::calculators});
    ToolSearchRows::add({170,
                         tool_keys::kSeverancePay,
                         "work_outline",
                         {"kıdem", "ihbar", "tazminat", "işten çıkış", "fesih", "tavan"},
                         AppFeature::calculators});
    ToolSearchRows::add(
        {180,
         tool_keys::kRetirementAge,
         "elderly",
         {"emeklilik", "emekli", "eyt", "yaşlılık aylığı", "prim günü", "bağ-kur", "ssk", "emekli sandığı"},
         AppFeature::calculators});
    ToolSearchRows::add({480,
                         tool_keys::kMyRetirement,
                         "elderly",
                         {"emekliliğim", "emeklilik", "prim günü", "bağ-kur"},
                         AppFeature::personal});
    RecordBoxes::add(RetirementProfileRepository::kBox, RecordBoxes::Backup::needsPassword);
}

}  // namespace davo
