/*
 * Declares a calculator page that collects the facts of one ended employment and keeps the latest
 * input and result as members. resultCard() takes an input and a result together, and the page
 * stores one of each as optionals, so having nothing calculated yet is a valid state.
 */
#pragma once

#include <QDate>
#include <optional>

#include "calculators/severance.h"
#include "calculators/severance_ceiling_store.h"
#include "calculators/ui/calc_kit.h"

class QCheckBox;
class QComboBox;
class QLabel;

namespace davo {

// Severance, notice and unused-leave pay for one ending of employment. Opened empty from the
// calculators, or prefilled from a staff card.
struct TazminatPrefill {
    QString employeeName;
    // An empty optional means the value is unknown, which differs from a real 0, such as no unused
    // leave days.
    std::optional<QDate> hireDate;
    std::optional<QDate> exitDate;
    std::optional<double> grossMonthlyWage;
    std::optional<int> unusedLeaveDays;
    std::optional<QDate> referenceDate;
};

class TazminatScreen : public CalculatorPage {
    Q_OBJECT
public:
    explicit TazminatScreen(const TazminatPrefill& prefill = {}, QWidget* parent = nullptr);

    void calculate();
    void setHireDate(const QDate& date);
    void setExitDate(const QDate& date);
    void setReason(TerminationReason reason);

private:
    QLineEdit* money(const QString& label, const QString& hint, const QString& help, const QString& key,
                     QWidget* parent);
    void pick(bool hire);
    void showDates();
    void showError(const QString& message);
    void showState();
    QWidget* resultCard(const SeveranceInput& in, const SeveranceResult& r);

    TazminatPrefill prefill_;
    // Can be empty, unlike exit_, which is a plain QDate and is null until it is assigned.
    std::optional<QDate> hire_;
    QDate exit_;
    TerminationReason reason_ = TerminationReason::employerNoCause;
    bool noticeGiven_ = false;
    std::optional<QString> error_;
    std::optional<SeveranceInput> lastInput_;
    std::optional<SeveranceResult> result_;
    SeveranceCeilingStore store_;

    // These pointers have no initial value, so the constructor must set them before another method
    // reads them.
    CalcDateLine* hireButton_;
    CalcDateLine* exitButton_;
    QLineEdit* wage_;
    QLineEdit* road_;
    QLineEdit* meal_;
    QLineEdit* other_;
    QLineEdit* bonus_;
    QLineEdit* ceiling_;
    CalcNumberField* stamp_;
    CalcNumberField* leave_;
    QComboBox* reasonBox_;
    QCheckBox* notice_;
    QLabel* noticeHelp_;
};

}  // namespace davo
