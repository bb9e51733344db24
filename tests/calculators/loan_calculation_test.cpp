/*
 * Checks a loan calculator along the path its data takes: readLoanForm turns typed text into a
 * LoanInput and a list of fees, validateLoanInput holds the limits, and calculateLoan builds the
 * instalments and totals. The form answers with a message or a reading, whereas calculateLoan
 * throws std::invalid_argument for input outside the limits. Many amounts are compared as
 * formatted text, which hides differences too small to display; the closing balance is compared
 * exactly. The input() and form() helpers set a fixed first due date, so results do not depend on
 * the day of the run.
 */
#include "calculators/loan_calculation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "utils/money_format.h"

using namespace davo;

namespace {

QString tl(double amount) {
    return formatMoneyDisplay(amount);
}

LoanInput input(double amount, int term, double rate, LoanRateBasis basis = LoanRateBasis::monthly,
                LoanPlanType plan = LoanPlanType::equalInstallment) {
    LoanInput in;
    in.amount = amount;
    in.termMonths = term;
    in.ratePercent = rate;
    in.rateBasis = basis;
    in.planType = plan;
    in.firstDueDate = QDate(2026, 2, 10);
    return in;
}

// Each fee starts in the mode its table entry names, which decides whether a bare number typed for
// it is read as a percentage or as an amount.
LoanForm form(const QString& amount, const QString& term, const QString& rate) {
    LoanForm f;
    f.amount = amount;
    f.term = term;
    f.rate = rate;
    for (int i = 0; i < kLoanFeeCount; ++i) f.feeModes[i] = loanFeeTable()[i].defaultMode;
    f.firstDueDate = QDate(2026, 2, 10);
    return f;
}

// An empty string stands for a form that was read successfully.
QString messageOf(const std::variant<QString, LoanFormReading>& outcome) {
    const auto* message = std::get_if<QString>(&outcome);
    return message ? *message : QString();
}

}  // namespace

TEST(LoanCalculation, EqualInstalmentsWithTaxesAndCommission) {
    LoanForm f = form("100.000", "12", "3");
    f.kkdf = "15";
    f.bsmv = "15";
    f.feeTexts[0] = "1";  // the commission, a percentage by default
    const auto outcome = readLoanForm(f);
    ASSERT_TRUE(std::holds_alternative<LoanFormReading>(outcome)) << messageOf(outcome).toStdString();
    const LoanFormReading reading = std::get<LoanFormReading>(outcome);
    EXPECT_EQ(reading.fees, (QList<LoanFeeItem>{{"Kredi Kullandırım Komisyonu", 1000.0}}));
    EXPECT_EQ(reading.input.upfrontFees, 1000.0);

    // Both taxes are charged on the interest, so the monthly rate becomes 3 × (1 + 0.15 + 0.15) =
    // 3.90 %.
    const LoanResult r = calculateLoan(reading.input);
    EXPECT_EQ(formatLoanRate(r.monthlyRateWithTax), "%3,90");
    ASSERT_EQ(r.installments.size(), 12);
    const LoanInstallment& first = r.installments.first();
    EXPECT_EQ(first.index, 1);
    // The first interest is 100,000 × 0.039 = 3,900; the rest of the payment, 6,693.48, reduces
    // the debt.
    EXPECT_EQ(tl(r.firstPayment), "10.593,48 TL");
    EXPECT_EQ(tl(first.interestPortion), "3.900,00 TL");
    EXPECT_EQ(tl(first.principalPortion), "6.693,48 TL");
    EXPECT_EQ(tl(first.remainingBalance), "93.306,52 TL");
    // Twelve times the displayed payment would be 127,121.76. The total is 6 kuruş higher because
    // the payment is not rounded inside the plan.
    EXPECT_EQ(tl(r.totalPaid), "127.121,82 TL");
    EXPECT_EQ(tl(r.totalInterest), "27.121,82 TL");
    // Of every 1.30 of interest 0.30 is tax: 27,121.82 × 0.30 / 1.30 = 6,258.88.
    EXPECT_EQ(tl(r.taxInInterest), "6.258,88 TL");
    EXPECT_EQ(tl(r.feesTotal), "1.000,00 TL");
    EXPECT_EQ(tl(r.netProceeds), "99.000,00 TL");
    EXPECT_EQ(tl(r.totalCost), "28.121,82 TL");
    // 1.039 to the twelfth power gives 58.27 %. The cost rate is higher because it is measured
    // against the 99,000 left after the fee.
    EXPECT_EQ(formatLoanRate(r.effectiveAnnualRate), "%58,27");
    EXPECT_EQ(formatLoanRate(r.annualCostRate), "%61,46");
}

TEST(LoanCalculation, EqualPrincipalOnAYearlyRate) {
    // The yearly rate is simply divided by 12, so 36 means 3 % a month. Interest falls with the
    // balance from 3,600 to 300, and the total is 3 % of 10,000 × (12 + 11 + ... + 1) = 23,400.
    const LoanResult r =
        calculateLoan(input(120000, 12, 36, LoanRateBasis::annual, LoanPlanType::equalPrincipal));
    EXPECT_EQ(tl(r.firstPayment), "13.600,00 TL");
    EXPECT_EQ(tl(r.lastPayment), "10.300,00 TL");
    for (const LoanInstallment& row : r.installments) EXPECT_EQ(tl(row.principalPortion), "10.000,00 TL");
    EXPECT_EQ(tl(r.totalInterest), "23.400,00 TL");
    EXPECT_EQ(r.taxInInterest, 0.0);
    EXPECT_EQ(r.feesTotal, 0.0);
    // With no fees and no taxes the two yearly rates agree: 1.03 to the twelfth power is about
    // 1.4258.
    EXPECT_EQ(formatLoanRate(r.effectiveAnnualRate), "%42,58");
    EXPECT_EQ(formatLoanRate(r.annualCostRate), "%42,58");
}

TEST(LoanCalculation, ZeroRateInBothPlans) {
    for (LoanPlanType plan : {LoanPlanType::equalInstallment, LoanPlanType::equalPrincipal}) {
        // At a rate of 0 the usual annuity formula becomes 0 / 0, so equal instalments need a path
        // of their own: 120,000 / 12 = 10,000.
        const LoanResult r = calculateLoan(input(120000, 12, 0, LoanRateBasis::monthly, plan));
        for (const LoanInstallment& row : r.installments) EXPECT_EQ(row.amount, 10000.0);
        EXPECT_EQ(r.totalInterest, 0.0);
        EXPECT_EQ(formatLoanRate(r.annualCostRate), "%0,00");
        EXPECT_EQ(formatLoanRate(r.effectiveAnnualRate), "%0,00");
    }
}

TEST(LoanCalculation, LastInstalmentClearsTheBalance) {
    // Awkward amounts and long terms leave floating-point remainders in the annuity.
    for (const LoanInput& in :
         {input(100000.01, 360, 1.37), input(333333.33, 7, 2.9), input(1e10, 359, 0.01),
          input(12345.67, 48, 50),
          input(98765.43, 36, 0.7, LoanRateBasis::monthly, LoanPlanType::equalPrincipal)}) {
        const LoanResult r = calculateLoan(in);
        ASSERT_EQ(r.installments.size(), in.termMonths);
        // The balance must be exactly zero, so the last instalment has to absorb whatever
        // remainder is left. The principal parts must still add up to the loan within a relative
        // 1e-12.
        EXPECT_EQ(r.installments.last().remainingBalance, 0.0);
        double principal = 0;
        for (const LoanInstallment& row : r.installments) {
            EXPECT_GE(row.remainingBalance, 0.0);
            principal += row.principalPortion;
        }
        EXPECT_NEAR(principal, in.amount, in.amount * 1e-12);
    }
}

TEST(LoanCalculation, DueDatesKeepTheThirtyFirst) {
    LoanInput in = input(60000, 14, 2);
    in.firstDueDate = QDate(2027, 12, 31);
    const LoanResult r = calculateLoan(in);
    // Dates are counted from the first one. Adding a month to the previous date would stay on the
    // 29th after February 2028 and give 29 March instead of 31 March.
    const QList<QDate> expected{{2027, 12, 31}, {2028, 1, 31},  {2028, 2, 29},  {2028, 3, 31}, {2028, 4, 30},
                                {2028, 5, 31},  {2028, 6, 30},  {2028, 7, 31},  {2028, 8, 31}, {2028, 9, 30},
                                {2028, 10, 31}, {2028, 11, 30}, {2028, 12, 31}, {2029, 1, 31}};
    for (int i = 0; i < expected.size(); ++i) EXPECT_EQ(r.installments[i].dueDate, expected[i]) << i;
}

TEST(LoanCalculation, RulesAndTheirBounds) {
    struct Case {
        LoanInput in;
        QString message;  // empty: accepted
    };
    // Works on a copy, so ok stays unchanged for the rows that follow.
    auto with = [](LoanInput in, auto change) {
        change(in);
        return in;
    };
    const LoanInput ok = input(100000, 12, 3);
    const QString tooHigh = "Aylık faiz %50'yi aşamaz; faiz türünü (aylık/yıllık) kontrol edin.";
    const QString taxes = "Vergi oranları %0-100 arasında olmalı.";
    // Rows sit on both sides of a limit: 600 % a year is 50 % a month and accepted, 601 is about
    // 50.08 and refused. NaN has a row because it is neither above nor below 0, so a check written
    // as amount <= 0 would miss it.
    const Case cases[] = {
        {ok, {}},
        {input(0, 12, 3), "Kredi tutarı 0'dan büyük olmalı."},
        {input(NAN, 12, 3), "Kredi tutarı 0'dan büyük olmalı."},
        {input(1e10, 12, 3), {}},
        {input(1e10 + 1, 12, 3), "Kredi tutarı çok büyük."},
        {input(100000, 0, 3), "Vade 1 ile 360 ay arasında olmalı."},
        {input(100000, 360, 3), {}},
        {input(100000, 361, 3), "Vade 1 ile 360 ay arasında olmalı."},
        {input(100000, 12, -0.01), "Faiz oranı negatif olamaz."},
        {input(100000, 12, 50), {}},
        {input(100000, 12, 50.01), tooHigh},
        {input(100000, 12, 600, LoanRateBasis::annual), {}},
        {input(100000, 12, 601, LoanRateBasis::annual), tooHigh},
        {with(ok, [](LoanInput& i) { i.kkdfPercent = 100, i.bsmvPercent = 0; }), {}},
        {with(ok, [](LoanInput& i) { i.kkdfPercent = 100.5; }), taxes},
        {with(ok, [](LoanInput& i) { i.bsmvPercent = -1; }), taxes},
        {with(ok, [](LoanInput& i) { i.upfrontFees = -1; }), "Masraf negatif olamaz."},
        {with(ok, [](LoanInput& i) { i.upfrontFees = 99999.99; }), {}},
        {with(ok, [](LoanInput& i) { i.upfrontFees = 100000; }),
         "Peşin masraflar kredi tutarından küçük olmalı."},
    };
    for (const Case& c : cases) {
        const auto message = validateLoanInput(c.in);
        EXPECT_EQ(message.value_or(QString()), c.message)
            << c.in.amount << " " << c.in.termMonths << " " << c.in.ratePercent;
    }
    // calculateLoan applies the limits itself and throws the same text, so a caller that skips
    // validateLoanInput still gets no plan for a term of 361.
    try {
        calculateLoan(input(100000, 361, 3));
        FAIL() << "accepted a term of 361";
    } catch (const std::invalid_argument& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), "Vade 1 ile 360 ay arasında olmalı.");
    }
}

// The rate sought makes the discounted payments equal the sum received. In the last case 5000 / (1
// + 4) = 1000, so the answer is 4.0, or 400 % a month.
TEST(LoanCalculation, MonthlyIrrFindsTheRate) {
    // 1000 received, 1100 paid a month later: 10 % a month.
    EXPECT_NEAR(monthlyIrr({1100}, 1000), 0.1, 1e-12);
    // Payments worth less than received: a negative rate, found below 0.
    EXPECT_NEAR(monthlyIrr({450, 450}, 1000), -0.0674514151, 1e-9);
    // Far above 100 % a month the upper bound doubles until it holds the rate.
    EXPECT_NEAR(monthlyIrr({5000}, 1000), 4.0, 1e-9);
}

TEST(LoanAmount, ReadsBothNotations) {
    // A comma marks decimals, but a single dot is ambiguous: with exactly three digits after it,
    // it groups thousands (12.345 is 12345), otherwise it is a decimal point (12.34). Unreadable
    // or blank text gives nullopt rather than 0, and so does inf.
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"250.000", 250000},         {"250 000", 250000},    {" 1.5 ", 1.5},        {"1,5", 1.5},
        {"1.234,56", 1234.56},       {"1.234.567", 1234567}, {"12.34", 12.34},      {"12.345", 12345},
        {"250000", 250000},          {"", std::nullopt},     {"  ", std::nullopt},  {"abc", std::nullopt},
        {"1.2.3,4,5", std::nullopt}, {"12a", std::nullopt},  {"inf", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parseLoanAmount(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(LoanAmount, RateText) {
    EXPECT_EQ(formatLoanRate(0.0329), "%3,29");
    EXPECT_EQ(formatLoanRate(0.005), "%0,50");
    EXPECT_EQ(formatLoanRate(0), "%0,00");
}

TEST(LoanForm, FirstFailingFieldGivesItsMessage) {
    // Text and mode are set together because the mode decides which rule and message apply to a
    // bad value.
    auto withFee = [](LoanForm f, int fee, const QString& text, FeeValueMode mode) {
        f.feeTexts[fee] = text;
        f.feeModes[fee] = mode;
        return f;
    };
    const LoanForm ok = form("100.000", "12", "3,29");
    // 12.5 fails while being read as a term, whereas 361 reads well and is refused by the loan
    // limits. 1e999 overflows a double and is treated like a blank rate. A commission of 100 % is
    // inside its own range, yet it equals the whole loan and so breaks the fee limit.
    const struct {
        LoanForm form;
        QString message;
    } cases[] = {
        {form("", "12", "3"), "Kredi tutarını girin (örn. 250.000)."},
        {form("yüz bin", "12", "3"), "Kredi tutarını girin (örn. 250.000)."},
        {form("100000", "12.5", "3"), "Vadeyi ay olarak, tam sayı girin (örn. 36)."},
        {form("100000", "on iki", "3"), "Vadeyi ay olarak, tam sayı girin (örn. 36)."},
        {form("100000", "361", "3"), "Vade 1 ile 360 ay arasında olmalı."},
        {form("100000", "12", ""), "Faiz oranını girin (örn. 3,29)."},
        {form("100000", "12", "1e999"), "Faiz oranını girin (örn. 3,29)."},
        {[&] {
             LoanForm f = ok;
             f.bsmv = "on beş";
             return f;
         }(),
         "Vergi oranlarını sayı olarak girin (örn. 15)."},
        {withFee(ok, 0, "100,5", FeeValueMode::percent),
         "Kredi Kullandırım Komisyonu: yüzdeyi 0-100 arasında sayı olarak girin."},
        {withFee(ok, 0, "-1", FeeValueMode::percent),
         "Kredi Kullandırım Komisyonu: yüzdeyi 0-100 arasında sayı olarak girin."},
        {withFee(ok, 2, "-500", FeeValueMode::amount),
         "Dosya Masrafı: tutarı 0'dan büyük bir sayı olarak girin."},
        {withFee(ok, 5, "birkaç", FeeValueMode::amount),
         "Diğer Masraf: tutarı 0'dan büyük bir sayı olarak girin."},
        {withFee(ok, 0, "100", FeeValueMode::percent), "Peşin masraflar kredi tutarından küçük olmalı."},
        {withFee(ok, 1, "100.000", FeeValueMode::amount), "Peşin masraflar kredi tutarından küçük olmalı."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(messageOf(readLoanForm(c.form)), c.message) << c.message.toStdString();
}

TEST(LoanForm, EmptyExtrasCountZeroAndFeesAddUp) {
    // Spaces around and inside the numbers are ignored, and a tax field holding only spaces counts
    // as 0 instead of being an error.
    LoanForm f = form(" 250 000 ", " 36 ", "2,5");
    f.kkdf = "  ";
    const auto empty = readLoanForm(f);
    ASSERT_TRUE(std::holds_alternative<LoanFormReading>(empty));
    const LoanInput in = std::get<LoanFormReading>(empty).input;
    EXPECT_EQ(in.amount, 250000.0);
    EXPECT_EQ(in.termMonths, 36);
    EXPECT_EQ(in.kkdfPercent, 0.0);
    EXPECT_EQ(in.bsmvPercent, 0.0);
    EXPECT_TRUE(std::get<LoanFormReading>(empty).fees.isEmpty());
    EXPECT_EQ(calculateLoan(in).taxInInterest, 0.0);

    // The commission switched to lira, a zero fee kept as a line, a percentage on another fee.
    f.feeTexts = {"2.500", "0", "1.250,50", "", "0,5", ""};
    f.feeModes[0] = FeeValueMode::amount;
    f.feeModes[4] = FeeValueMode::percent;
    const auto fees = readLoanForm(f);
    ASSERT_TRUE(std::holds_alternative<LoanFormReading>(fees));
    const LoanFormReading reading = std::get<LoanFormReading>(fees);
    EXPECT_EQ(reading.fees, (QList<LoanFeeItem>{{"Kredi Kullandırım Komisyonu", 2500},
                                                {"Hayat Sigortası", 0},
                                                {"Dosya Masrafı", 1250.5},
                                                {"İpotek / Rehin Tesis Ücreti", 1250}}));
    EXPECT_EQ(reading.input.upfrontFees, 5000.5);
}
