#pragma once

#include <optional>

#include "calculators/creatinine_clearance.h"
#include "calculators/ui/calc_kit.h"

class QPushButton;

namespace davo {

// Creatinine clearance by Cockcroft-Gault with the weight chosen from actual to ideal weight,
// its stage, and the CKD-EPI 2021 and MDRD estimates for information.
class KreatininKlirensiScreen : public CalculatorPage {
    Q_OBJECT
public:
    explicit KreatininKlirensiScreen(QWidget* parent = nullptr);

    void calculate();
    void setSex(Sex sex);
    void setCreatinineSi(bool si);

private:
    void showState();
    QWidget* resultPanel(const CrClResult& r);

    Sex sex_ = Sex::male;
    bool si_ = false;
    std::optional<QString> error_;
    std::optional<RenalCalculation> result_;

    QPushButton* male_;
    QPushButton* female_;
    CalcNumberField* age_;
    CalcNumberField* height_;
    CalcNumberField* weight_;
    CalcNumberField* creatinine_;
    LabUnitButton* unit_;
};

}  // namespace davo
