#pragma once

#include <QDate>
#include <optional>

#include "calculators/ovulation.h"
#include "calculators/ui/calc_kit.h"

namespace davo {

// Ovulation, fertile window, next period and due date from the last period's first day.
class OvulasyonScreen : public CalculatorPage {
    Q_OBJECT
public:
    explicit OvulasyonScreen(QWidget* parent = nullptr);

    void calculate();
    // Opens the date picker; a picked date replaces the chosen one.
    void pickStartDate();
    void setStartDate(const QDate& date);

private:
    void showState();
    QWidget* resultCard(const OvulationCycle& c);
    QWidget* cycleStrip(const OvulationCycle& c, int cycleLength);
    QWidget* nextCycles(const QList<OvulationCycle>& cycles);

    std::optional<QDate> start_;
    int shownCycleLength_ = 28;
    std::optional<QString> error_;
    std::optional<QList<OvulationCycle>> cycles_;

    QPushButton* date_;
    QLabel* dateValue_;
    CalcNumberField* cycle_;
    CalcNumberField* luteal_;
};

}  // namespace davo
