#pragma once

#include <optional>

#include "calculators/corrected_calcium.h"
#include "calculators/ui/calc_kit.h"

namespace davo {

// Total serum calcium corrected for a low albumin, classified low, normal or high.
class DuzeltilmisKalsiyumScreen : public CalculatorPage {
    Q_OBJECT
public:
    explicit DuzeltilmisKalsiyumScreen(QWidget* parent = nullptr);

    void calculate();
    void setAlbuminSi(bool si);

private:
    void showState();
    QWidget* resultCard(const CalciumResult& r);

    bool si_ = false;
    std::optional<QString> error_;
    std::optional<CalciumResult> result_;

    CalcNumberField* calcium_;
    CalcNumberField* albumin_;
    CalcNumberField* reference_;
    LabUnitButton* unit_;
};

}  // namespace davo
