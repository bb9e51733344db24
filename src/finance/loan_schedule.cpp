/*
 * Builds an equal-instalment loan plan by walking the outstanding balance from one instalment to
 * the next, and passes the typed rate on to the shared percent reader.
 */
#include "finance/loan_schedule.h"

#include <cmath>

#include "utils/tr_date.h"
#include "utils/tr_number.h"

namespace davo {

LoanSchedule buildLoanSchedule(const QDateTime& firstDate, int count, double monthlyRatePercent,
                               double principal) {
    LoanSchedule s;
    if (count <= 0) return s;
    const double r = monthlyRatePercent / 100.0;
    // At rate 0 the annuity formula would be 0 / 0, so the principal is split evenly: 1200 over 12
    // instalments gives 100.
    s.monthlyPayment = r != 0 ? principal * r / (1 - std::pow(1 + r, -count)) : principal / count;
    const QDate first = firstDate.date();
    double balance = principal;
    s.rows.reserve(count);
    for (int i = 1; i <= count; ++i) {
        LoanInstallmentPreview row;
        row.index = i;
        row.interestPortion = balance * r;
        if (i < count) {
            row.principalPortion = s.monthlyPayment - row.interestPortion;
            row.amount = s.monthlyPayment;
        } else {
            // The last row repays the balance itself, so rounding residue from the earlier
            // subtractions cannot stay owed.
            row.principalPortion = balance;
            row.amount = balance + row.interestPortion;
        }
        // The month is passed unwrapped: a November start gives 13 for the third row, and
        // clampedMonthDay has to carry it into the next year.
        row.dueDate = clampedMonthDay(first.year(), first.month() + i - 1, first.day());
        s.rows.append(row);
        balance -= row.principalPortion;
        if (balance < 0) balance = 0;
    }
    return s;
}

std::optional<double> parseRatePercent(const QString& text) {
    return readPercent(text);
}

}  // namespace davo
