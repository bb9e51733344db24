#pragma once

#include <optional>

#include "calculators/adult_bmi.h"
#include "calculators/ui/calc_kit.h"

namespace davo {

// The adult body-mass index with its WHO class, the healthy weight range for the height and the
// kilograms that bring the weight into it; under 18 only the index and a pointer to the growth
// calculator.
class VkiBmiScreen : public CalculatorPage {
    Q_OBJECT
public:
    explicit VkiBmiScreen(QWidget* parent = nullptr);

    void calculate();

private:
    void showState();
    QWidget* resultCard(const AdultBmiCalculation& c);

    std::optional<QString> error_;
    std::optional<AdultBmiCalculation> result_;

    CalcNumberField* age_;
    CalcNumberField* height_;
    CalcNumberField* weight_;
};

}  // namespace davo
