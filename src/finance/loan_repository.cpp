/*
 * Stores bank loans together with their whole installment plan and extra payments, and derives
 * balances, progress and monthly sums from those embedded rows. The plan is built once, when a
 * loan is added; later operations only mark rows as paid or change the list of extra payments, and
 * each of them writes the complete loan again. Methods that take a loan by reference change a
 * copy, write it and only then assign it back, so the caller's object does not run ahead of the
 * box when a write throws.
 */
#include "finance/loan_repository.h"

#include <algorithm>

#include "core/named_type_seed.h"
#include "core/record_dates.h"
#include "core/record_fields.h"
#include "core/register_record.h"
#include "core/safe_decode.h"
#include "finance/finance_fields.h"
#include "finance/loan_schedule.h"
#include "utils/clock.h"

namespace davo {

namespace {

const QString kKind = QStringLiteral("Banka kredisi");

// The elements of a list of embedded records; anything but a map makes the loan undecodable.
template <typename T, typename F>
QList<T> embedded(const QVariantMap& map, const QString& key, F decode) {
    // kKind names the record type in error messages, so a fault in an embedded row is reported as
    // a fault of the loan.
    const QVariantList items = record_fields::optionalList(map, key, kKind);
    QList<T> out;
    out.reserve(items.size());
    for (const QVariant& item : items) {
        // Checked before decoding, because one unusable row must fail the loan: skipping it would
        // quietly change the balance and the paid count.
        if (!isRecordMap(item)) record_fields::failField(kKind, key, QStringLiteral("kayıt listesi"));
        out.append(decode(recordMap(item)));
    }
    return out;
}

BankLoanInstallment installmentFromMap(const QVariantMap& m) {
    using namespace record_fields;
    BankLoanInstallment i;
    // setInstallmentPaid finds rows by this number, not by their position in the list. A row
    // stored without it reads as 0.
    i.index = finance_fields::wholeNumber(m, QStringLiteral("index"), 0, kKind);
    // The due date has no default, since nextUnpaidInstallment and monthlySummary both place a row
    // by it; missing amounts merely count as 0.
    i.dueDate = record_dates::requiredDateTime(m, QStringLiteral("dueDate"), kKind);
    i.amount = finance_fields::amountOrZero(m, QStringLiteral("amount"), kKind);
    i.principalPortion = finance_fields::amountOrZero(m, QStringLiteral("principalPortion"), kKind);
    i.interestPortion = finance_fields::amountOrZero(m, QStringLiteral("interestPortion"), kKind);
    i.isPaid = optionalBool(m, QStringLiteral("isPaid"), false, kKind);
    i.paidAt = record_dates::optionalDateTime(m, QStringLiteral("paidAt"), kKind);
    return i;
}

QVariantMap installmentToMap(const BankLoanInstallment& i) {
    return {{"index", i.index},
            {"dueDate", record_dates::stored(i.dueDate)},
            {"amount", i.amount},
            {"principalPortion", i.principalPortion},
            {"interestPortion", i.interestPortion},
            {"isPaid", i.isPaid},
            {"paidAt", record_dates::stored(i.paidAt)}};
}

ExtraPayment extraPaymentFromMap(const QVariantMap& m) {
    using namespace record_fields;
    ExtraPayment p;
    p.id = requiredText(m, QStringLiteral("id"), kKind);
    p.date = record_dates::requiredDateTime(m, QStringLiteral("date"), kKind);
    p.amount = finance_fields::amountOrZero(m, QStringLiteral("amount"), kKind);
    p.note = optionalText(m, QStringLiteral("note"), kKind);
    return p;
}

QVariantMap extraPaymentToMap(const ExtraPayment& p) {
    return {{"id", p.id},
            {"date", record_dates::stored(p.date)},
            {"amount", p.amount},
            {"note", record_fields::nullable(p.note)}};
}

// Compares the year too, so March of one year does not match March of the next.
bool sameMonth(const QDate& a, const QDate& b) {
    return a.year() == b.year() && a.month() == b.month();
}

}  // namespace

QVariantMap Loan::toMap() const {
    // The rows are saved with the loan rather than recalculated on reading, because they carry the
    // paid marks and dates.
    QVariantList extras, rows;
    for (const ExtraPayment& p : extraPayments) extras << extraPaymentToMap(p);
    for (const BankLoanInstallment& i : installments) rows << installmentToMap(i);
    return {{"id", id},
            {"bankId", bankId},
            {"bankNameFallback", bankNameFallback},
            {"principalAmount", principalAmount},
            {"installmentCount", installmentCount},
            {"monthlyInterestRatePercent", monthlyInterestRatePercent},
            {"firstInstallmentDate", record_dates::stored(firstInstallmentDate)},
            {"disbursementDate", record_dates::stored(disbursementDate)},
            {"downPaymentAmount", downPaymentAmount},
            {"isBusiness", isBusiness},
            {"extraPayments", extras},
            {"installments", rows},
            {"createdAt", record_dates::stored(createdAt)}};
}

Loan Loan::fromMap(const QVariantMap& map) {
    using namespace record_fields;
    Loan l;
    l.id = requiredText(map, QStringLiteral("id"), kKind);
    l.bankId = optionalText(map, QStringLiteral("bankId"), kKind).value_or(QString());
    l.bankNameFallback = optionalText(map, QStringLiteral("bankNameFallback"), kKind).value_or(QString());
    l.principalAmount = finance_fields::amountOrZero(map, QStringLiteral("principalAmount"), kKind);
    // Kept as a separate figure: paidCount and isFullyPaid go by the installment rows, not by this
    // number.
    l.installmentCount = finance_fields::wholeNumber(map, QStringLiteral("installmentCount"), 0, kKind);
    l.monthlyInterestRatePercent =
        finance_fields::amountOrZero(map, QStringLiteral("monthlyInterestRatePercent"), kKind);
    l.firstInstallmentDate =
        record_dates::requiredDateTime(map, QStringLiteral("firstInstallmentDate"), kKind);
    l.disbursementDate = record_dates::optionalDateTime(map, QStringLiteral("disbursementDate"), kKind);
    l.downPaymentAmount = finance_fields::amountOrZero(map, QStringLiteral("downPaymentAmount"), kKind);
    l.isBusiness = optionalBool(map, QStringLiteral("isBusiness"), false, kKind);
    // embedded reads the list through optionalList and applies the given decoder to each element,
    // so both lists follow the same failure rule.
    l.extraPayments = embedded<ExtraPayment>(map, QStringLiteral("extraPayments"), extraPaymentFromMap);
    l.installments = embedded<BankLoanInstallment>(map, QStringLiteral("installments"), installmentFromMap);
    l.createdAt = record_dates::requiredDateTime(map, QStringLiteral("createdAt"), kKind);
    return l;
}

double Loan::monthlyPayment() const {
    // Takes the first row in the list, paid or not; a loan without rows has a payment of 0.
    return installments.isEmpty() ? 0.0 : installments.first().amount;
}

int Loan::paidCount() const {
    return int(std::count_if(installments.begin(), installments.end(),
                             [](const BankLoanInstallment& i) { return i.isPaid; }));
}

bool Loan::isFullyPaid() const {
    // Without the first condition a loan with no rows would count as paid off, since 0 of 0 are
    // paid.
    return !installments.isEmpty() && paidCount() == installments.size();
}

std::optional<BankLoanInstallment> Loan::nextUnpaidInstallment() const {
    // Points into the loan's own list while searching; the row is copied only on return, so the
    // result stays valid after the loan is gone.
    const BankLoanInstallment* first = nullptr;
    for (const BankLoanInstallment& i : installments)
        if (!i.isPaid && (!first || i.dueDate < first->dueDate)) first = &i;
    if (!first) return std::nullopt;
    return *first;
}

// Only the principal part of a paid row lowers the balance, as interest repays no debt. With
// 100000 borrowed, 20000 down, a paid row holding 5000 of principal and an extra payment of 10000,
// 65000 is left.
double Loan::remainingBalance() const {
    double left = principalAmount - downPaymentAmount;
    for (const BankLoanInstallment& i : installments)
        if (i.isPaid) left -= i.principalPortion;
    for (const ExtraPayment& p : extraPayments) left -= p.amount;
    // Extra payments may exceed what is owed; the balance then stops at 0.
    return left < 0 ? 0.0 : left;
}

QList<Loan> LoanRepository::all() const {
    // Every plan is long and most calls find the loans unchanged (the reminders read them on
    // every refresh), so what was decoded and sorted is used again until the box changes.
    return RegisterBox<Loan>(kBox).decodedUnlessUnchanged([](QList<Loan>& loans) {
        // Sorts by bank name alone, so loans with the same name have no guaranteed order among
        // themselves.
        std::sort(loans.begin(), loans.end(), [](const Loan& a, const Loan& b) {
            return lowerNameLess(a.bankNameFallback, b.bankNameFallback);
        });
    });
}

Loan LoanRepository::add(const QString& bankId, const QString& bankNameFallback, double principalAmount,
                         int installmentCount, double monthlyInterestRatePercent,
                         const QDateTime& firstInstallmentDate,
                         const std::optional<QDateTime>& disbursementDate, double downPaymentAmount,
                         bool isBusiness) const {
    Loan l;
    l.id = newRecordId();
    l.bankId = bankId;
    l.bankNameFallback = bankNameFallback;
    l.principalAmount = principalAmount;
    l.installmentCount = installmentCount;
    l.monthlyInterestRatePercent = monthlyInterestRatePercent;
    l.firstInstallmentDate = firstInstallmentDate;
    l.disbursementDate = disbursementDate;
    l.downPaymentAmount = downPaymentAmount;
    l.isBusiness = isBusiness;
    // The plan is worked out here and never again in this class: update() saves the rows as they
    // are, so changing the rate, principal or count of a stored loan does not alter its
    // installments.
    const LoanSchedule plan = buildLoanSchedule(firstInstallmentDate, installmentCount,
                                                monthlyInterestRatePercent, principalAmount);
    for (const LoanInstallmentPreview& row : plan.rows) {
        // The paid mark and its date are not set, so a new row keeps its defaults for both.
        BankLoanInstallment i;
        i.index = row.index;
        i.dueDate = row.dueDate;
        i.amount = row.amount;
        i.principalPortion = row.principalPortion;
        i.interestPortion = row.interestPortion;
        l.installments.append(i);
    }
    l.createdAt = Clock::now();
    update(l);
    return l;
}

void LoanRepository::update(const Loan& loan) const {
    RegisterBox<Loan>(kBox).put(loan);
}

void LoanRepository::remove(const QString& id) const {
    RegisterBox<Loan>(kBox).remove(id);
}

// Marks every row with the given index and, when unpaid again, clears its date. An index that
// matches nothing changes no row, but the loan is still written.
void LoanRepository::setInstallmentPaid(Loan& loan, int index, bool paid) const {
    Loan changed = loan;
    for (BankLoanInstallment& i : changed.installments) {
        if (i.index != index) continue;
        i.isPaid = paid;
        // monthlySummary needs this date to place the payment in a month. Marking a paid row as
        // paid again moves the date to now.
        i.paidAt = paid ? std::optional<QDateTime>(Clock::now()) : std::nullopt;
    }
    update(changed);
    loan = changed;
}

// An extra payment lowers remainingBalance only; the installments keep their amounts and dates.
void LoanRepository::addExtraPayment(Loan& loan, const QDateTime& date, const std::optional<QString>& note,
                                     double amount) const {
    Loan changed = loan;
    // The braces fill the fields by position, so this order has to follow the declaration. The new
    // id is what deleteExtraPayment later looks for.
    changed.extraPayments.append({newRecordId(), date, amount, note});
    update(changed);
    loan = changed;
}

void LoanRepository::deleteExtraPayment(Loan& loan, const QString& id) const {
    Loan changed = loan;
    // An unknown id removes nothing, yet the unchanged loan is written all the same.
    changed.extraPayments.removeIf([&](const ExtraPayment& p) { return p.id == id; });
    update(changed);
    loan = changed;
}

// Paid rows belong to the month they were paid in, unpaid ones to the month they are due. A row of
// 500 due in March and paid in April adds 500 to both paid and total in April, and nothing to
// March once it is paid.
LoanMonthlySummary LoanRepository::monthlySummary(std::optional<QDateTime> now) const {
    const QDate today = now.value_or(Clock::now()).date();
    LoanMonthlySummary s;
    // Reads the box directly, since sums do not depend on the order that all() provides.
    for (const Loan& loan : RegisterBox<Loan>(kBox).decoded()) {
        for (const BankLoanInstallment& i : loan.installments) {
            if (i.isPaid) {
                // A paid row without a payment date cannot be assigned to a month and is left out
                // of the sums.
                if (i.paidAt && sameMonth(i.paidAt->date(), today)) {
                    s.paid += i.amount;
                    s.total += i.amount;
                }
            } else if (sameMonth(i.dueDate.date(), today)) {
                s.total += i.amount;
            }
        }
    }
    // Every paid amount was also added to the total, so the difference is exactly the unpaid rows
    // due this month; overdue rows from earlier months are not in it.
    s.remaining = s.total - s.paid;
    return s;
}

}  // namespace davo
