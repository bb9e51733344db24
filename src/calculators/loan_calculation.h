#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <array>
#include <optional>
#include <variant>

namespace davo {

// What a bank loan costs: the repayment schedule, interest with the two taxes levied on it
// (KKDF and BSMV), the fees taken at disbursement, and the annual rates with and without fees.
// Amounts are lira and are never rounded here; rates inside are fractions, typed rates percent.
//
// The schedule row below is a calculator's own; the stored bank loans of the personal finance
// records have an unrelated instalment record of their own.

enum class LoanRateBasis { monthly, annual };
enum class LoanPlanType { equalInstallment, equalPrincipal };

struct LoanInput {
    double amount = 0;
    int termMonths = 0;
    double ratePercent = 0;
    LoanRateBasis rateBasis = LoanRateBasis::monthly;
    LoanPlanType planType = LoanPlanType::equalInstallment;
    double kkdfPercent = 0;
    double bsmvPercent = 0;
    double upfrontFees = 0;
    QDate firstDueDate;
};

struct LoanInstallment {
    int index = 0;
    QDate dueDate;
    double amount = 0;  // principal plus interest
    double principalPortion = 0;
    double interestPortion = 0;   // taxes included
    double remainingBalance = 0;  // principal still owed after this instalment
};

struct LoanResult {
    QList<LoanInstallment> installments;
    double firstPayment = 0;
    double lastPayment = 0;
    double totalPaid = 0;
    double totalInterest = 0;
    double taxInInterest = 0;
    double feesTotal = 0;
    double netProceeds = 0;
    double monthlyRateWithTax = 0;
    double effectiveAnnualRate = 0;
    double annualCostRate = 0;
    double totalCost = 0;
};

// None when the input is acceptable, else the message of the first rule that fails.
std::optional<QString> validateLoanInput(const LoanInput& input);
// Throws std::invalid_argument with the rule's message (UTF-8) for an input that fails the check.
LoanResult calculateLoan(const LoanInput& input);
// The monthly rate at which the payments (the first one month after the start) are worth
// `received` today, found by bisection.
double monthlyIrr(const QList<double>& payments, double received);

// A typed loan amount: blanks anywhere are dropped; with a comma it is Turkish money
// ("1.234,56"); otherwise one dot followed by at most two digits is the decimal point ("1.5")
// and any other dots group thousands ("250.000", "1.234.567"). None for anything else.
std::optional<double> parseLoanAmount(const QString& text);
// A rate fraction as shown: "%3,29" for 0.0329.
QString formatLoanRate(double fraction);

// --- the fees a bank takes at disbursement, as the loan screen reads them

enum class FeeValueMode { amount, percent };

struct LoanFeeDef {
    QString key;
    QString label;
    QString note;  // empty when the fee has none
    FeeValueMode defaultMode = FeeValueMode::amount;
};

inline constexpr int kLoanFeeCount = 6;
const std::array<LoanFeeDef, kLoanFeeCount>& loanFeeTable();

struct LoanFeeItem {
    QString label;
    double amount = 0;
    bool operator==(const LoanFeeItem&) const = default;
};

// The loan form as typed; fee texts and modes are in the order of the fee table.
struct LoanForm {
    QString amount;
    QString term;
    QString rate;
    QString kkdf;
    QString bsmv;
    std::array<QString, kLoanFeeCount> feeTexts;
    std::array<FeeValueMode, kLoanFeeCount> feeModes{};
    LoanRateBasis rateBasis = LoanRateBasis::monthly;
    LoanPlanType planType = LoanPlanType::equalInstallment;
    QDate firstDueDate;
};

struct LoanFormReading {
    LoanInput input;
    QList<LoanFeeItem> fees;
};

// Reads every field in the screen's order and checks the input; the first failure's message,
// or the input with the fees it was built from.
std::variant<QString, LoanFormReading> readLoanForm(const LoanForm& form);

}  // namespace davo
