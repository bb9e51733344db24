#pragma once

#include <QDate>
#include <array>
#include <optional>

#include "calculators/loan_calculation.h"
#include "calculators/ui/calc_kit.h"

class QLabel;

namespace davo {

class SegmentedChoice;

// What a bank loan costs before signing: instalments, schedule, interest with its taxes, fees,
// the amount received and the annual cost rate. Nothing is stored.
class KrediHesaplamaScreen : public CalculatorPage {
    Q_OBJECT
public:
    explicit KrediHesaplamaScreen(QWidget* parent = nullptr);

    void calculate();
    QDate firstDueDate() const { return firstDue_; }
    void setFirstDueDate(const QDate& date);

private:
    void pickFirstDueDate();
    void setRateBasis(LoanRateBasis basis);
    void setFeeMode(int fee, FeeValueMode mode);
    void showState();
    QWidget* resultCard(const LoanResult& r) const;
    QWidget* scheduleCard(const LoanResult& r) const;

    LoanRateBasis basis_ = LoanRateBasis::monthly;
    LoanPlanType plan_ = LoanPlanType::equalInstallment;
    QDate firstDue_;
    std::array<FeeValueMode, kLoanFeeCount> feeModes_{};
    std::optional<QString> error_;
    std::optional<LoanInput> lastInput_;
    std::optional<LoanResult> result_;
    QList<LoanFeeItem> feeItems_;

    CalcNumberField* amount_;
    CalcNumberField* term_;
    CalcNumberField* rate_;
    CalcNumberField* kkdf_;
    CalcNumberField* bsmv_;
    std::array<CalcNumberField*, kLoanFeeCount> fees_{};
    CalcDateLine* firstDueLine_;
};

}  // namespace davo
