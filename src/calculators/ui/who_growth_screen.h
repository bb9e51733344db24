#pragma once

#include <QDate>
#include <optional>

#include "calculators/ui/calc_kit.h"
#include "calculators/who_growth_form.h"

class QLabel;
class QRadioButton;

namespace davo {

// Length/height, weight and BMI for age against the WHO references, with the z-score, percentile,
// category and the reference values of each entered measurement.
class WhoGrowthScreen : public CalculatorPage {
    Q_OBJECT
public:
    explicit WhoGrowthScreen(QWidget* parent = nullptr);

    void calculate();
    // Reads the tables again after a failed load; builds the form once they are all in.
    void retryLoad();

private:
    void loadTablesOrShowFailure();
    void buildForm();
    // The parts of the form that follow the state: selectors, date buttons, age line, the
    // default-mode subtitle and the correction notice.
    void refreshForm();
    void showState();
    void setSex(WhoSex sex);
    void setAgeMode(WhoAgeMode mode);
    void setChosenMode(MeasureMode mode);
    void pick(bool birth);
    WhoGrowthInput input() const;
    QWidget* resultPanel(const WhoGrowthCalculation& c);

    WhoSex sex_ = WhoSex::girl;
    WhoAgeMode ageMode_ = WhoAgeMode::months;
    std::optional<QDate> birth_;
    QDate measurement_;
    std::optional<MeasureMode> chosenMode_;
    std::optional<QString> error_;
    std::optional<WhoGrowthCalculation> result_;
    WhoSex resultSex_ = WhoSex::girl;

    QWidget* loadFailure_ = nullptr;
    QWidget* form_ = nullptr;
    QPushButton* girl_ = nullptr;
    QPushButton* boy_ = nullptr;
    QPushButton* byMonths_ = nullptr;
    QPushButton* byBirth_ = nullptr;
    CalcNumberField* months_ = nullptr;
    QWidget* dates_ = nullptr;
    QPushButton* birthPick_ = nullptr;
    QPushButton* measurePick_ = nullptr;
    QLabel* ageLine_ = nullptr;
    QRadioButton* lying_ = nullptr;
    QRadioButton* standing_ = nullptr;
    QLabel* lyingDefault_ = nullptr;
    QLabel* standingDefault_ = nullptr;
    QFrame* notice_ = nullptr;
    QLabel* noticeText_ = nullptr;
    CalcNumberField* height_ = nullptr;
    CalcNumberField* weight_ = nullptr;
};

}  // namespace davo
