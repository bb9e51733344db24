#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace davo {

// One installment of a bank loan; installments are numbered from 1. (LoanInstallment is the loan
// calculator's plan row.)
struct BankLoanInstallment {
    int index = 1;
    QDateTime dueDate;
    bool isPaid = false;
};

// A bank loan, as far as the reminders read it.
struct Loan {
    QString id;
    QString bankNameFallback;
    QList<BankLoanInstallment> installments;

    static Loan fromMap(const QVariantMap& map);
    // Of the unpaid installments, the one due first; none when all are paid.
    std::optional<BankLoanInstallment> firstUnpaid() const;
};

// Reads "be_loans"; the register and its screens come with the personal finance module, so
// nothing writes the box yet.
class LoanRepository {
public:
    static inline const QString kBox = QStringLiteral("be_loans");
    // Every loan in box order; undecodable records are skipped and counted.
    QList<Loan> all() const;
};

}  // namespace davo
