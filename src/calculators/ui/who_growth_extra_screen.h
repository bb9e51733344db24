/*
 * Declares the page for three WHO growth measures that share one form. The chosen indicator
 * decides which of the fields are in use, and a stored error or result is drawn separately from
 * the form.
 */
#pragma once

#include <optional>

#include "calculators/ui/calc_kit.h"
#include "calculators/who_growth_extra.h"

namespace davo {

// Head circumference and arm circumference (MUAC) for age and weight for length or height,
// against the WHO expanded tables.
class WhoGrowthExtraScreen : public CalculatorPage {
    Q_OBJECT
public:
    explicit WhoGrowthExtraScreen(QWidget* parent = nullptr);

    void calculate();

private:
    void loadTablesOrShowFailure();
    void buildForm();
    void refreshForm();
    void showState();
    void setIndicator(ExtraGrowthIndicator indicator);

    ExtraGrowthIndicator indicator_ = ExtraGrowthIndicator::headCircumference;
    WhoSex sex_ = WhoSex::girl;
    bool lying_ = true;
    std::optional<QString> error_;
    std::optional<ExtraGrowthResult> result_;
    // The indicator that result_ was calculated for, used for the title of its card.
    ExtraGrowthIndicator resultIndicator_ = ExtraGrowthIndicator::headCircumference;

    // Set only while a load failure is on display.
    QWidget* loadFailure_ = nullptr;
    // Null until the tables have loaded. Methods test it before touching the widgets below, which
    // are created along with it.
    QWidget* form_ = nullptr;
    QPushButton* indicatorButtons_[3] = {};
    QPushButton* girl_ = nullptr;
    QPushButton* boy_ = nullptr;
    QWidget* modeRow_ = nullptr;
    QPushButton* lyingButton_ = nullptr;
    QPushButton* standingButton_ = nullptr;
    CalcNumberField* months_ = nullptr;
    CalcNumberField* measure_ = nullptr;
    CalcNumberField* length_ = nullptr;
    CalcNumberField* weight_ = nullptr;
    QLabel* monthsRange_ = nullptr;
    QLabel* lengthRange_ = nullptr;
};

}  // namespace davo
