#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace davo {

// One stored instalment of a bank loan, numbered from 1. (LoanInstallment is the loan
// calculator's plan row, which has nothing to do with these records.)
struct BankLoanInstallment {
    int index = 0;
    QDateTime dueDate;
    double amount = 0;  // principal part plus interest
    double principalPortion = 0;
    double interestPortion = 0;
    bool isPaid = false;
    std::optional<QDateTime> paidAt;  // when it was ticked off
};

// A payment outside the plan. It lowers the remaining balance only.
struct ExtraPayment {
    QString id;
    QDateTime date;
    double amount = 0;
    std::optional<QString> note;
};

// A bank loan with its instalment plan, computed once when it was entered and stored with it.
struct Loan {
    QString id;
    QString bankId;
    QString bankNameFallback;  // the bank's name when the loan was saved; the loan's name
    double principalAmount = 0;
    int installmentCount = 0;
    double monthlyInterestRatePercent = 0;
    QDateTime firstInstallmentDate;
    std::optional<QDateTime> disbursementDate;
    double downPaymentAmount = 0;
    bool isBusiness = false;
    QList<ExtraPayment> extraPayments;
    QList<BankLoanInstallment> installments;  // in index order
    QDateTime createdAt;

    QVariantMap toMap() const;
    // An instalment or extra payment that is not a map makes the whole loan undecodable.
    static Loan fromMap(const QVariantMap& map);

    // The first instalment's amount; 0 without instalments.
    double monthlyPayment() const;
    int paidCount() const;
    // At least one instalment and all of them paid.
    bool isFullyPaid() const;
    // Of the unpaid instalments, the one due first; none when all are paid or there are none.
    std::optional<BankLoanInstallment> nextUnpaidInstallment() const;
    // The principal less the paid principal parts, the down payment and the extra payments;
    // never below 0.
    double remainingBalance() const;
    QString reminderId() const { return QStringLiteral("bkredi_") + id; }
};

// This month's loan payments: paid by the month of ticking, due by the month of the due date.
struct LoanMonthlySummary {
    double paid = 0;
    double remaining = 0;
    double total = 0;
};

// The loans in "be_loans".
class LoanRepository {
public:
    static inline const QString kBox = QStringLiteral("be_loans");

    // Every loan, by bank name (plain lower-case, code-unit order); undecodable records are
    // skipped and counted.
    QList<Loan> all() const;
    // Builds the plan with buildLoanSchedule and stores the loan with it. No text is trimmed.
    Loan add(const QString& bankId, const QString& bankNameFallback, double principalAmount,
             int installmentCount, double monthlyInterestRatePercent, const QDateTime& firstInstallmentDate,
             const std::optional<QDateTime>& disbursementDate, double downPaymentAmount,
             bool isBusiness) const;
    void update(const Loan& loan) const;
    void remove(const QString& id) const;
    // These change the given object and write it; on a failed write the object is left as it was.
    void setInstallmentPaid(Loan& loan, int index, bool paid) const;
    void addExtraPayment(Loan& loan, const QDateTime& date, const std::optional<QString>& note,
                         double amount) const;
    void deleteExtraPayment(Loan& loan, const QString& id) const;
    // Over every loan, business and personal, for the month of `now` (default the clock).
    LoanMonthlySummary monthlySummary(std::optional<QDateTime> now = std::nullopt) const;
};

}  // namespace davo
