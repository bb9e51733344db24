#pragma once

#include <QWidget>
#include <optional>

#include "calculators/alcohol_dilution.h"
#include "calculators/ui/calc_kit.h"

class QTabWidget;
class QVBoxLayout;

namespace davo {

// One tab of the alcohol calculator: a calculator page without its own bar that keeps its
// fields, error and result while the user looks at another tab.
class AlcoholTab : public CalculatorPage {
    Q_OBJECT
public:
    explicit AlcoholTab(QWidget* parent = nullptr);
    virtual void calculate() = 0;

protected:
    CalcNumberField* addField(const QString& label, const QString& hint, const QString& helper,
                              const QString& key, const QString& text = {});
    // Fields one under another, at most 520 wide.
    void addStacked(const QList<CalcNumberField*>& fields);
    void finishInputs(const QString& note);
    // Empties the result area and puts the error box (bold) in it when there is an error.
    QVBoxLayout* showError(const std::optional<QString>& error);
    // The volume-contraction warning and the related notes after a dilution or cross-rule result.
    static void addContractionAlertAndNotes(QVBoxLayout* area, const QString& text);

    QList<CalcNumberField*> fields_;
};

// Dilution of a stronger alcohol with water to a wanted strength and volume.
class AlcoholDilutionTab : public AlcoholTab {
    Q_OBJECT
public:
    explicit AlcoholDilutionTab(QWidget* parent = nullptr);
    void calculate() override;

private:
    void showState();
    std::optional<QString> error_;
    std::optional<AlcoholDilution> result_;
};

// Two strengths mixed by the cross rule.
class AlcoholAlligationTab : public AlcoholTab {
    Q_OBJECT
public:
    explicit AlcoholAlligationTab(QWidget* parent = nullptr);
    void calculate() override;

private:
    void showState();
    std::optional<QString> error_;
    std::optional<AlcoholAlligation> result_;
};

// An alcoholmeter reading at another temperature corrected to 20 °C.
class AlcoholmeterTab : public AlcoholTab {
    Q_OBJECT
public:
    explicit AlcoholmeterTab(QWidget* parent = nullptr);
    void calculate() override;

private:
    void showState();
    std::optional<QString> error_;
    std::optional<AlcoholmeterCorrection> result_;
};

// The alcohol calculator for compounding: dilution, cross rule and alcoholmeter, one tab each.
class AlkolHesabiScreen : public QWidget {
    Q_OBJECT
public:
    explicit AlkolHesabiScreen(QWidget* parent = nullptr);
    QTabWidget* tabs() const { return tabs_; }

private:
    QTabWidget* tabs_;
};

}  // namespace davo
