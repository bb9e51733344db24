#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <variant>

namespace davo {

// Kidney function in conventional units: years, kg, cm, creatinine in mg/dL; clearances in
// mL/min, GFR estimates in mL/min/1.73 m².

enum class Sex { male, female };
enum class WeightBasis { actual, ideal, adjusted };
enum class RenalStage { normal, mild, moderate, severe, endStage };

struct CrClResult {
    double actualWeight = 0;
    double idealWeight = 0;  // Devine
    double adjustedWeight = 0;
    WeightBasis basis = WeightBasis::actual;
    double usedWeight = 0;
    double crcl = 0;  // Cockcroft-Gault with usedWeight
    double crclActual = 0;
    double crclIdeal = 0;
    double crclAdjusted = 0;
    RenalStage stage = RenalStage::normal;
    double egfrCkdEpi = 0;
    double egfrMdrd = 0;
};

// (140 − age) × weight ÷ (72 × creatinine), × 0.85 for a woman. Throws std::invalid_argument
// "Serum kreatinin 0'dan büyük olmalıdır." for a creatinine that is not above 0.
double cockcroftGault(int age, Sex sex, double scrMgDl, double weightKg);
// The race-free CKD-EPI 2021 creatinine equation.
double ckdEpi2021(int age, Sex sex, double scrMgDl);
// The four-variable MDRD study equation without a race factor.
double mdrd(int age, Sex sex, double scrMgDl);
// Staged on the clearance rounded to one decimal as it is shown: 89.96 shows 90.0 and is normal.
RenalStage classifyRenal(double crcl);

// Picks the weight from the ratio of actual to ideal weight: below the ideal weight the actual
// one, up to 120 % of it the ideal one, above that the adjusted one. A very short woman has an
// ideal weight of 0 or below; her actual weight is used then. Throws like cockcroftGault.
CrClResult computeCrCl(int age, Sex sex, double weightKg, double heightCm, double scrMgDl);

// How a stage and a weight basis are shown.
struct RenalStageDisplay {
    QString label;
    std::uint32_t band;  // ARGB
    std::uint32_t text;  // ARGB
};
const RenalStageDisplay& renalStageDisplay(RenalStage stage);
QString weightBasisHeading(WeightBasis basis);   // "İdeal Vücut Ağırlığı (IBW)"
QString weightBasisRowLabel(WeightBasis basis);  // "İdeal (IBW, Devine)"
// The sentence that says why the weight was chosen.
QString basisReason(const CrClResult& result);
// "71.0 kg"
QString kgText(double weight);

// What the renal screen holds when "Hesapla" is pressed.
struct RenalInput {
    Sex sex = Sex::male;
    QString age;
    QString height;
    QString weight;
    QString creatinine;
    bool creatinineSi = false;  // typed in µmol/L
};

struct RenalCalculation {
    CrClResult result;
    QStringList warnings;
};

// The screen's checks in their fixed order: the first failing one gives its message; otherwise
// the result with its warnings. Never throws.
std::variant<QString, RenalCalculation> calculateRenal(const RenalInput& input);

}  // namespace davo
