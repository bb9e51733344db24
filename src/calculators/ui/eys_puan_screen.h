/*
 * Declares the score form and its repeating row. EysRowCard only holds and reports input, while
 * EysPuanScreen owns the list of rows, wires their buttons through the accessors and runs the
 * calculation. The screen numbers its rows again after each addition or removal.
 */
#pragma once

#include <QList>
#include <QPointer>
#include <optional>

#include "calculators/eys_reference.h"
#include "calculators/eys_score.h"
#include "calculators/ui/calc_kit.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace davo {

// One editable service row: the district, years and coefficient, the two period boxes and the
// SEGE level of the district last picked from the list.
class EysRowCard : public QFrame {
    Q_OBJECT
public:
    // onCalculate is handed to the coefficient field, which lets the screen calculate from within
    // a row.
    EysRowCard(std::function<void()> onCalculate, QWidget* parent = nullptr);

    void setIndex(int index, bool removable, bool transferred);
    EysRowText text() const;
    bool afterDoctorate() const;
    // An empty district keeps the typed name; the level always replaces the coefficient.
    void applyDistrict(const QString& district, int level);

    QLineEdit* district() const { return district_; }
    QToolButton* pickButton() const { return pick_; }
    QToolButton* removeButton() const { return remove_; }
    QCheckBox* doctorateBox() const { return doctorate_; }
    QCheckBox* beforeTransferBox() const { return beforeTransfer_; }

private:
    QLabel* heading_;
    QToolButton* remove_;
    QLineEdit* district_;
    QToolButton* pick_;
    QLabel* levelNote_;
    CalcNumberField* years_;
    CalcNumberField* coefficient_;
    QCheckBox* doctorate_;
    QCheckBox* beforeTransfer_;
    std::optional<int> segeLevel_;
};

// The pharmacist placement-score estimator with the past periods' lowest scores.
class EysPuanScreen : public ScreenPage {
    Q_OBJECT
public:
    explicit EysPuanScreen(QWidget* parent = nullptr);

    void addRow();
    void removeRow(int index);
    void pickDistrict(int index);
    void calculate();
    int rowCount() const { return int(rows_.size()); }

private:
    void relayoutRows();
    void clearResult();
    void showState();
    void updateFormulaNote();
    QWidget* resultCard(const EysScoreResult& r);
    QWidget* cutoffCard(double score);

    // Kept in display order; a row's index here is the one in its object names.
    QList<EysRowCard*> rows_;
    QVBoxLayout* rowsColumn_;
    QCheckBox* yearsFromRows_;
    CalcNumberField* total_;
    QCheckBox* transferred_;
    QVBoxLayout* resultColumn_;
    QLabel* formula_;
    // Both are filled by calculate() and drawn by showState(); clearResult() resets only the
    // result.
    std::optional<QString> error_;
    std::optional<EysScoreResult> result_;
};

}  // namespace davo
