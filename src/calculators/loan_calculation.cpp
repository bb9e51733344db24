/*
 * Builds a loan's repayment plan and its cost figures. readLoanForm turns typed text into a
 * LoanInput and checks it with validateLoanInput; calculateLoan repeats that check, builds the
 * instalments, and asks monthlyIrr for the rate that includes the upfront fees. Rates are
 * percentages in the input but fractions inside the calculation and in the result.
 */
#include "calculators/loan_calculation.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "calculators/calc_number.h"
#include "utils/money_format.h"
#include "utils/tr_date.h"
#include "utils/tr_number.h"

namespace davo {

namespace {

// A yearly rate is divided by 12 without compounding, so 24 % a year is 2 % a month.
double monthlyRatePercent(const LoanInput& in) {
    return in.rateBasis == LoanRateBasis::monthly ? in.ratePercent : in.ratePercent / 12;
}

// The first payment is discounted by one full month. For example, a single payment of 110 at a
// rate of 0.1 is worth 100.
double presentValue(const QList<double>& payments, double rate) {
    double sum = 0;
    double discount = 1;
    for (double payment : payments) {
        discount *= 1 + rate;
        sum += payment / discount;
    }
    return sum;
}

bool inPercentRange(double value) {
    return value >= 0 && value <= 100;
}

}  // namespace

std::optional<QString> validateLoanInput(const LoanInput& in) {
    // Written so that a value that is not a number fails the rule it meets first.
    if (!(in.amount > 0)) return QStringLiteral("Kredi tutarı 0'dan büyük olmalı.");
    if (!(in.amount <= 1e10)) return QStringLiteral("Kredi tutarı çok büyük.");
    if (in.termMonths < 1 || in.termMonths > 360) return QStringLiteral("Vade 1 ile 360 ay arasında olmalı.");
    if (!(in.ratePercent >= 0)) return QStringLiteral("Faiz oranı negatif olamaz.");
    // The limit applies to the monthly rate after conversion, so a yearly rate may be as high as
    // 600.
    if (!(monthlyRatePercent(in) <= 50))
        return QStringLiteral("Aylık faiz %50'yi aşamaz; faiz türünü (aylık/yıllık) kontrol edin.");
    if (!inPercentRange(in.kkdfPercent) || !inPercentRange(in.bsmvPercent))
        return QStringLiteral("Vergi oranları %0-100 arasında olmalı.");
    if (!(in.upfrontFees >= 0)) return QStringLiteral("Masraf negatif olamaz.");
    // Guarantees positive net proceeds, which monthlyIrr needs as the amount to match.
    if (in.upfrontFees >= in.amount) return QStringLiteral("Peşin masraflar kredi tutarından küçük olmalı.");
    return std::nullopt;
}

// Throws std::invalid_argument with the first validation message, so the arithmetic below can rely
// on a positive amount and at least one month.
LoanResult calculateLoan(const LoanInput& in) {
    if (const auto message = validateLoanInput(in)) throw std::invalid_argument(message->toStdString());
    const int n = in.termMonths;
    const double t = (in.kkdfPercent + in.bsmvPercent) / 100;
    // The taxes are levied on the interest, so they raise the rate the borrower pays.
    const double r = monthlyRatePercent(in) / 100 * (1 + t);
    const double equalPrincipal = in.amount / n;
    // At a zero rate the annuity formula would be 0 / 0, so the amount is simply split evenly.
    const double annuity = r != 0 ? in.amount * r / (1 - std::pow(1 + r, -n)) : equalPrincipal;

    LoanResult result;
    result.installments.reserve(n);
    double balance = in.amount;
    QList<double> payments;
    payments.reserve(n);
    for (int i = 1; i <= n; ++i) {
        // Interest is charged on the balance before this month's repayment, so it has to be
        // computed before the balance changes.
        const double interest = balance * r;
        // The last instalment takes whatever is left, rounding remainders included.
        const double principal = i == n                                          ? balance
                                 : in.planType == LoanPlanType::equalInstallment ? annuity - interest
                                                                                 : equalPrincipal;
        balance -= principal;
        // Rounding can push the balance slightly below zero, which would otherwise appear in the
        // plan.
        if (balance < 0) balance = 0;
        // Dates are counted from the first due date, not from the previous instalment, so an
        // adjusted day in one month does not carry over to later ones. The month argument can run
        // past 12, and the helper has to accept that.
        const QDate due =
            clampedMonthDay(in.firstDueDate.year(), in.firstDueDate.month() + i - 1, in.firstDueDate.day())
                .date();
        result.installments.append({i, due, principal + interest, principal, interest, balance});
        payments.append(principal + interest);
        result.totalInterest += interest;
        result.totalPaid += principal + interest;
    }
    result.firstPayment = result.installments.first().amount;
    result.lastPayment = result.installments.last().amount;
    // Takes the tax share back out of the taxed interest: with t = 0.3, interest of 130 contains
    // 0.3 * 130 / 1.3 = 30 of tax.
    result.taxInInterest = t != 0 ? t * result.totalInterest / (1 + t) : 0;
    result.feesTotal = in.upfrontFees;
    result.netProceeds = in.amount - in.upfrontFees;
    result.monthlyRateWithTax = r;
    result.effectiveAnnualRate = std::pow(1 + r, 12) - 1;
    // The payments are set against the amount left after fees, so fees raise this rate above the
    // effective annual one; without fees the two agree up to rounding.
    result.annualCostRate = std::pow(1 + monthlyIrr(payments, result.netProceeds), 12) - 1;
    result.totalCost = result.totalPaid + in.upfrontFees - in.amount;
    return result;
}

// Finds the rate at which the payments are worth the received amount today. For positive payments
// that value falls as the rate rises, so the interval can be halved towards the answer.
double monthlyIrr(const QList<double>& payments, double received) {
    // The upper bound doubles until it lies beyond the answer. This matters because the allowed
    // input can exceed 1.0: 50 % a month with 200 % tax is a rate of 1.5. The cap ends the search
    // if no bound is found.
    double upper = 1.0;
    while (presentValue(payments, upper) > received && upper < 1e6) upper *= 2;
    // Starting below zero keeps a rate of exactly 0, as in an interest-free loan without fees,
    // inside the interval.
    double lower = -0.5;
    // A fixed number of halvings: the bounds end far below any shown digit.
    for (int i = 0; i < 200; ++i) {
        const double mid = (lower + upper) / 2;
        if (presentValue(payments, mid) > received) {
            lower = mid;
        } else {
            upper = mid;
        }
    }
    return (lower + upper) / 2;
}

std::optional<double> parseLoanAmount(const QString& typed) {
    return readLoanAmount(typed);
}

// Takes a fraction and puts the sign in front: 0.0329 becomes "%3,29".
QString formatLoanRate(double fraction) {
    return QStringLiteral("%") + formatFixed(fraction * 100, 2).replace(QChar('.'), QChar(','));
}

const std::array<LoanFeeDef, kLoanFeeCount>& loanFeeTable() {
    // The row order matters: readLoanForm uses the same index for this table, the fee texts and
    // the fee modes.
    static const std::array<LoanFeeDef, kLoanFeeCount> table{{
        {QStringLiteral("komisyon"), QStringLiteral("Kredi Kullandırım Komisyonu"),
         QStringLiteral("Genelde kredi tutarının yüzdesi olarak alınır."), FeeValueMode::percent},
        {QStringLiteral("sigorta"), QStringLiteral("Hayat Sigortası"), {}, FeeValueMode::amount},
        {QStringLiteral("dosya"), QStringLiteral("Dosya Masrafı"), {}, FeeValueMode::amount},
        {QStringLiteral("ekspertiz"), QStringLiteral("Ekspertiz Ücreti"),
         QStringLiteral("İpotekli/teminatlı kredilerde (konut, taşıt vb.)."), FeeValueMode::amount},
        {QStringLiteral("ipotek"), QStringLiteral("İpotek / Rehin Tesis Ücreti"),
         QStringLiteral("Teminatlı kredilerde."), FeeValueMode::amount},
        {QStringLiteral("diger"), QStringLiteral("Diğer Masraf"), {}, FeeValueMode::amount},
    }};
    return table;
}

// Returns the first message found, or the checked input together with the fees that were filled
// in.
std::variant<QString, LoanFormReading> readLoanForm(const LoanForm& form) {
    const auto amount = parseLoanAmount(form.amount);
    if (!amount) return QStringLiteral("Kredi tutarını girin (örn. 250.000).");
    const auto term = parseCalcWholeNumber(form.term);
    if (!term) return QStringLiteral("Vadeyi ay olarak, tam sayı girin (örn. 36).");
    const auto rate = parseCalcNumber(form.rate);
    if (!rate || !std::isfinite(*rate)) return QStringLiteral("Faiz oranını girin (örn. 3,29).");
    const auto tax = [](const QString& text) -> std::optional<double> {
        // A blank tax counts as 0, while unreadable text stays empty and is reported below.
        if (text.trimmed().isEmpty()) return 0.0;
        return parseCalcNumber(text);
    };
    const auto kkdf = tax(form.kkdf);
    const auto bsmv = tax(form.bsmv);
    if (!kkdf || !bsmv) return QStringLiteral("Vergi oranlarını sayı olarak girin (örn. 15).");

    LoanFormReading reading;
    double fees = 0;
    for (int i = 0; i < kLoanFeeCount; ++i) {
        const QString text = form.feeTexts[i].trimmed();
        if (text.isEmpty()) continue;
        const LoanFeeDef& def = loanFeeTable()[i];
        double fee = 0;
        if (form.feeModes[i] == FeeValueMode::percent) {
            const auto percent = parseCalcNumber(text);
            if (!percent || !inPercentRange(*percent))
                return def.label + QStringLiteral(": yüzdeyi 0-100 arasında sayı olarak girin.");
            // A percentage refers to the loan amount: 1.5 on 200000 is a fee of 3000.
            fee = *percent * *amount / 100;
        } else {
            const auto typed = parseLoanAmount(text);
            if (!typed || *typed < 0)
                return def.label + QStringLiteral(": tutarı 0'dan büyük bir sayı olarak girin.");
            fee = *typed;
        }
        reading.fees.append({def.label, fee});
        fees += fee;
    }

    LoanInput& in = reading.input;
    in.amount = *amount;
    // A term beyond the int range is out of range all the same.
    in.termMonths =
        int(std::clamp<qint64>(*term, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    in.ratePercent = *rate;
    in.rateBasis = form.rateBasis;
    in.planType = form.planType;
    in.kkdfPercent = *kkdf;
    in.bsmvPercent = *bsmv;
    in.upfrontFees = fees;
    in.firstDueDate = form.firstDueDate;
    // Catches what single fields cannot show, such as fees that together reach the loan amount.
    if (const auto message = validateLoanInput(in)) return *message;
    return reading;
}

}  // namespace davo
