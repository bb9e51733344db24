#pragma once

#include <QFrame>
#include <optional>

#include "calculators/pediatric_dose.h"
#include "calculators/ui/calc_kit.h"

class QComboBox;
class QLabel;
class QPushButton;
class QVariantAnimation;

namespace davo {

// The box above a capped dose: its fill pulses between dark and bright red and its white border
// between 2 and 4 pixels, for as long as it shows; key "ped-cap-warning".
class CapWarningBox : public QFrame {
    Q_OBJECT
public:
    explicit CapWarningBox(double maxDailyMg, QWidget* parent = nullptr);
    bool pulsing() const;
    // 0 at dark red and a 2-pixel border, 1 at bright red and 4 pixels.
    double phase() const { return phase_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QVariantAnimation* pulse_;
    double phase_ = 0;
};

// A child's single and daily dose from a weight-based dose, with an optional daily cap and the
// millilitres of a liquid.
class PediatrikDozScreen : public CalculatorPage {
    Q_OBJECT
public:
    explicit PediatrikDozScreen(QWidget* parent = nullptr);

    void calculate();
    void setDoseType(DoseType type);
    void setTimesPerDay(int times);
    void setForm(DrugForm form);

private:
    void showState();
    QWidget* doseCard(const PediatricDoseResult& r);
    // A selector changed: the result goes, an error stays.
    void dropResult();

    DoseType doseType_ = DoseType::perDose;
    int timesPerDay_ = 3;
    DrugForm form_ = DrugForm::solid;
    std::optional<QString> error_;
    std::optional<PediatricDoseResult> result_;

    CalcNumberField* weight_;
    CalcNumberField* mgPerKg_;
    QPushButton* perDose_;
    QPushButton* perDay_;
    QComboBox* times_;
    QPushButton* solid_;
    QPushButton* liquid_;
    QWidget* concentration_;
    CalcNumberField* concMg_;
    CalcNumberField* concMl_;
    CalcNumberField* maxDaily_;
    QLabel* capNote_;
};

}  // namespace davo
