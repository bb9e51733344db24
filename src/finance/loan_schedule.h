#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace davo {

// One row of an equal-instalment plan before it is stored.
struct LoanInstallmentPreview {
    int index = 0;
    QDateTime dueDate;  // local midnight
    double amount = 0;  // principal part plus interest
    double principalPortion = 0;
    double interestPortion = 0;
};

struct LoanSchedule {
    double monthlyPayment = 0;
    QList<LoanInstallmentPreview> rows;
};

// The annuity plan of a loan of `principal` lira over `count` monthly instalments at
// `monthlyRatePercent` % a month, the first due on `firstDate`; later ones fall on the same day
// of the following months, clamped into short months. Amounts stay unrounded; the last row
// clears whatever balance is left, so its amount may differ slightly from the others.
LoanSchedule buildLoanSchedule(const QDateTime& firstDate, int count, double monthlyRatePercent,
                               double principal);

// A typed monthly rate in percent ("1,89" or "1.89"); none unless it reads as a finite number
// of at least 0.
std::optional<double> parseRatePercent(const QString& text);

}  // namespace davo
