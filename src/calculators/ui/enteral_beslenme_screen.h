#pragma once

#include <QDate>
#include <optional>

#include "calculators/enteral_nutrition.h"
#include "calculators/ui/calc_kit.h"

class QCheckBox;
class QLabel;

namespace davo {

// A medical formula under the reimbursement rule: the malnutrition criterion (a child by the
// WHO references, an adult by the rule's conditions), the product amounts and packages for a
// daily energy need, and for adults ESPEN and Mifflin-St Jeor hints.
class EnteralBeslenmeScreen : public CalculatorPage {
    Q_OBJECT
public:
    explicit EnteralBeslenmeScreen(QWidget* parent = nullptr);

    void calculate();

private:
    void setAdult(bool adult);
    void setMale(bool male);
    void setForm(ProductForm form);
    void pick(bool birth);
    void clearResults();
    void refreshForm();
    void refreshHints();
    void showState();
    QWidget* childCard(const ChildCriterion& c);
    QWidget* adultCard(const AdultWeightCriterion& c);
    QWidget* planCard(const EnteralPlan& plan);

    bool adult_ = false;
    bool male_ = false;
    std::optional<QDate> birth_;
    QDate measurement_;
    bool lossOverSixMonths_ = false;
    ProductForm form_ = ProductForm::liquid;

    std::optional<QString> error_;
    std::optional<EnteralCalculation> result_;

    QPushButton* childMode_;
    QPushButton* adultMode_;
    QPushButton* female_;
    QPushButton* maleButton_;
    QWidget* dates_;
    QPushButton* birthPick_;
    QPushButton* measurePick_;
    CalcNumberField* age_;
    CalcNumberField* height_;
    CalcNumberField* weight_;
    QWidget* adultBlock_;
    CalcNumberField* loss_;
    QPushButton* lossShort_;
    QPushButton* lossLong_;
    QCheckBox* illness_;
    QCheckBox* intake_;
    QCheckBox* exempt_;
    QCheckBox* dietetic_;
    CalcNumberField* daily_;
    QLabel* dailyHelper_;
    QWidget* hints_;
    QPushButton* liquid_;
    QPushButton* powder_;
    CalcNumberField* energy_;
    CalcNumberField* package_;
    CalcNumberField* coverage_;
    CalcNumberField* packages_;
    QLabel* espenSources_;
};

}  // namespace davo
