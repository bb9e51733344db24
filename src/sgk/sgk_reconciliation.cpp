/*
 * Joins invoices, portal details and payments into periods, and computes what was billed,
 * received, deducted and still expected. Details are matched by file number and payments by
 * invoice number; payments without a number go to a pool that is shared out by period. The period
 * figures are sums over the per-invoice ones plus the pool, worked out on each call, so nothing
 * cached can go stale. The date functions derive a period's deadlines from its text alone.
 */
#include "sgk/sgk_reconciliation.h"

#include <QHash>
#include <QStringList>
#include <algorithm>
#include <cmath>

#include "utils/clock.h"
#include "utils/month_key.h"
#include "utils/tr_holidays.h"

namespace davo {

namespace {

// An empty list gives 0, so periods without invoices or pool payments need no special case.
template <typename T, typename F>
double sumOf(const QList<T>& items, F value) {
    double sum = 0;
    for (const T& item : items) sum += value(item);
    return sum;
}

double amountOf(const SgkPayment& p) {
    return p.amount;
}

// Day `day` of the month `monthsAhead` after the period's month, local midnight; months past
// December (or before January) roll into the neighbouring years.
QDate periodDay(const QString& period, int monthsAhead, int day) {
    // For 2025-11, three months ahead and day 15, this takes 15 January 2025 and adds 10 + 3
    // months, giving 15 February 2026. Adding months carries the year over; the days used here, 7
    // and 15, exist in every month and so are not shortened.
    const MonthKeyParts parts = readMonthKey(period);
    int year = parts.year.value_or(0);
    if (!QDate(year, 1, 1).isValid()) year = Clock::today().year();  // the calendar has no year 0
    const int month = parts.month.value_or(1);
    return QDate(year, 1, day).addMonths(month - 1 + monthsAhead);
}

QDateTime midnight(const QDate& day) {
    return QDateTime(day, QTime(0, 0));
}

}  // namespace

// ---- InvoiceReconciliation

double InvoiceReconciliation::received() const {
    return sumOf(payments, amountOf);
}

double InvoiceReconciliation::deductions() const {
    // Must come before the sum, which reads through the detail. A 0 here can therefore also mean
    // that no detail is known.
    if (!medula) return 0;
    return medula->deductionTotal() + medula->prescriptionDeduction + medula->proportionalDeduction +
           medula->samplingDeduction;
}

std::optional<double> InvoiceReconciliation::expected() const {
    if (!medula) return std::nullopt;
    // A final payable of 1000 with 50 of accounting deductions gives 950; the other deductions are
    // not taken off in this branch. Without a final payable, a total of 1000 less 50 cash
    // contributions and 100 deductions gives 850.
    if (medula->finalPayable > 0) return medula->finalPayable - medula->deductionTotal();
    // Contributions deducted from salaries are paid by the institution, so only cash ones come off.
    return invoice.totalPayable - (medula->examinationShareCash + medula->prescriptionShareCash) -
           deductions();
}

std::optional<double> InvoiceReconciliation::difference() const {
    const std::optional<double> e = expected();
    if (!e) return std::nullopt;
    // Negative when less arrived than expected: 940 received against 950 gives -10.
    return received() - *e;
}

bool InvoiceReconciliation::isUnbalanced() const {
    // Without a payment or a detail there is nothing to compare, so such an invoice is not
    // reported as unbalanced.
    if (!medula || payments.isEmpty()) return false;
    const std::optional<double> d = difference();
    return !(d && std::abs(*d) < kSgkMoneyTolerance);  // a NaN never balances
}

bool InvoiceReconciliation::needsMedula() const {
    return !payments.isEmpty() && !medula;
}

// ---- PeriodReconciliation

double PeriodReconciliation::totalPayable() const {
    return sumOf(invoices, [](const InvoiceReconciliation& r) { return r.invoice.totalPayable; });
}

double PeriodReconciliation::invoicePayments() const {
    return sumOf(invoices, [](const InvoiceReconciliation& r) { return r.received(); });
}

double PeriodReconciliation::poolTotal() const {
    return sumOf(poolPayments, amountOf);
}

double PeriodReconciliation::received() const {
    return invoicePayments() + poolTotal();
}

double PeriodReconciliation::deductions() const {
    return sumOf(invoices, [](const InvoiceReconciliation& r) { return r.deductions(); });
}

double PeriodReconciliation::pendingReturn() const {
    // An invoice without a detail adds 0, as its returns are unknown.
    return sumOf(invoices,
                 [](const InvoiceReconciliation& r) { return r.medula ? r.medula->returnAmount : 0.0; });
}

QList<InvoiceReconciliation> PeriodReconciliation::unbalanced() const {
    QList<InvoiceReconciliation> out;
    for (const InvoiceReconciliation& r : invoices)
        if (r.isUnbalanced()) out << r;
    return out;
}

QList<InvoiceReconciliation> PeriodReconciliation::needingMedula() const {
    QList<InvoiceReconciliation> out;
    for (const InvoiceReconciliation& r : invoices)
        if (r.needsMedula()) out << r;
    return out;
}

bool PeriodReconciliation::hasNoPayment() const {
    // Pool payments count here, whereas isFullyPaid looks at payments that name an invoice; a
    // period paid through the pool can thus be false in both.
    return received() == 0;
}

int PeriodReconciliation::prescriptionCount() const {
    int n = 0;
    for (const InvoiceReconciliation& r : invoices) n += r.invoice.prescriptionCount;
    return n;
}

bool PeriodReconciliation::isFullyPaid() const {
    // The empty test is needed because all_of is true for an empty range.
    return !invoices.isEmpty() &&
           std::all_of(invoices.begin(), invoices.end(),
                       [](const InvoiceReconciliation& r) { return !r.payments.isEmpty(); });
}

// ---- reconcileSgk

QList<PeriodReconciliation> reconcileSgk(const QList<SgkInvoice>& invoices,
                                         const QList<SgkMedulaDetail>& medulaDetails,
                                         const QList<SgkPayment>& payments) {
    QHash<QString, SgkMedulaDetail> detailByFile;
    for (const SgkMedulaDetail& d : medulaDetails) detailByFile.insert(d.fileNo, d);  // the later one wins

    // Split once up front, so that each invoice finds its payments by lookup; appending keeps the
    // list's order within each number.
    QHash<QString, QList<SgkPayment>> paymentsByNo;
    QList<SgkPayment> pool;
    for (const SgkPayment& p : payments) {
        if (p.invoiceNo && !p.invoiceNo->isEmpty())
            paymentsByNo[*p.invoiceNo] << p;
        else
            pool << p;
    }

    QList<PeriodReconciliation> groups;
    QHash<QString, qsizetype> groupIndex;
    // Finds or creates a period's group. The index is recorded before the append, when the size is
    // still the new group's position. The returned reference can dangle after the next append, so
    // it must be used at once.
    const auto groupOf = [&](const QString& period) -> PeriodReconciliation& {
        auto it = groupIndex.constFind(period);
        if (it == groupIndex.constEnd()) {
            it = groupIndex.insert(period, groups.size());
            groups.append(PeriodReconciliation{period, {}, {}});
        }
        return groups[*it];
    };

    for (const SgkInvoice& invoice : invoices) {
        InvoiceReconciliation r{invoice, std::nullopt, {}};
        if (invoice.fileNo) {
            const auto it = detailByFile.constFind(*invoice.fileNo);
            if (it != detailByFile.constEnd()) r.medula = *it;
        }
        // Payments without a number went to the pool, so "" finds nothing here.
        r.payments = paymentsByNo.value(invoice.invoiceNo);
        groupOf(invoice.period).invoices << r;
    }
    // Creates groups for periods that have pool payments but no invoice; otherwise that money
    // would appear nowhere. The payments themselves are attached in the next loop.
    for (const SgkPayment& p : pool)
        if (p.period && !p.period->isEmpty()) groupOf(*p.period);

    for (PeriodReconciliation& g : groups) {
        std::stable_sort(g.invoices.begin(), g.invoices.end(),
                         [](const InvoiceReconciliation& a, const InvoiceReconciliation& b) {
                             return a.invoice.totalPayable > b.invoice.totalPayable;
                         });
        for (const SgkPayment& p : pool)
            if (p.period && *p.period == g.period) g.poolPayments << p;
    }
    // Sorting comes last because it moves the groups and makes the positions kept in groupIndex
    // wrong. Descending text order puts the newest period first and the empty period at the end.
    std::stable_sort(
        groups.begin(), groups.end(),
        [](const PeriodReconciliation& a, const PeriodReconciliation& b) { return a.period > b.period; });
    return groups;
}

// ---- Dates

QDateTime sgkInvoiceDueDate(const QString& period) {
    return midnight(periodDay(period, 1, 7));
}

// For 2025-11 the start is 15 February 2026, a Sunday, so the day moves to Monday the 16th, and
// further if that is an official holiday. Each step tests both conditions again, so a holiday next
// to a weekend is passed as well.
QDateTime sgkExpectedPaymentDate(const QString& period) {
    // Whole calendar days: stepping 24 hours would leave midnight across a daylight-saving change.
    QDate day = periodDay(period, 3, 15);
    while (day.dayOfWeek() >= Qt::Saturday || isOfficialHoliday(midnight(day))) day = day.addDays(1);
    return midnight(day);
}

}  // namespace davo
