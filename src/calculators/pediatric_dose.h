#pragma once

#include <QString>
#include <optional>
#include <variant>

namespace davo {

// A child's single and daily dose from a weight-based dose, optionally capped by a daily maximum
// and converted into millilitres of a liquid. Weights in kg, doses in mg.

enum class DoseType { perDose, perDay };
enum class DrugForm { solid, liquid };

struct PediatricDoseResult {
    double weightKg = 0;
    double mgPerKg = 0;
    DoseType doseType = DoseType::perDose;
    int timesPerDay = 1;
    DrugForm form = DrugForm::solid;
    double rawDailyMg = 0;            // before the cap
    double perDoseMg = 0;             // after the cap
    double dailyMg = 0;               // after the cap
    std::optional<double> perDoseMl;  // liquid only
    std::optional<double> dailyMl;    // liquid only
    bool capped = false;
    std::optional<double> maxDailyMg;
};

// Throws std::invalid_argument with a Turkish message for a weight or dose not above 0, a count
// other than 1, 2, 3, 4 or 6, a maximum not above 0, or a liquid without both concentration
// values above 0. Nothing is rounded.
PediatricDoseResult computePediatricDose(double weightKg, double mgPerKg, DoseType doseType, int timesPerDay,
                                         DrugForm form, std::optional<double> concentrationMg,
                                         std::optional<double> concentrationMl,
                                         std::optional<double> maxDailyMg);

// x rounded to `maxDecimals` places, then trailing zeros and a trailing point dropped: 12.5, 15, 0.46.
QString doseNumber(double x, int maxDecimals = 2);
// One decimal from 10 mg up, two below: "12.3 mg", "7.25 mg".
QString doseMg(double mg);
// One decimal from 1 mL up, two below: "3 mL", "0.45 mL".
QString doseMl(double ml);

// What the screen holds when "Hesapla" is pressed.
struct PediatricDoseInput {
    QString weight;
    QString mgPerKg;
    DoseType doseType = DoseType::perDose;
    int timesPerDay = 3;
    DrugForm form = DrugForm::solid;
    QString concentrationMg;
    QString concentrationMl;
    QString maxDaily;
};

// The screen's checks in their fixed order; the first failing one gives its message, otherwise
// the result. Never throws.
std::variant<QString, PediatricDoseResult> calculatePediatricDose(const PediatricDoseInput& input);

}  // namespace davo
