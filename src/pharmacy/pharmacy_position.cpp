#include "pharmacy/pharmacy_position.h"

#include "sgk/sgk_repository.h"

namespace davo {

namespace {

double sumOf(const QList<PositionLine>& lines) {
    double total = 0;
    for (const PositionLine& line : lines) total += line.amount;
    return total;
}

QString counted(int count, const char* unit) {
    return QString::number(count) + QString::fromUtf8(unit);
}

}  // namespace

double PharmacyPosition::totalReceivables() const {
    return sumOf(receivables);
}
double PharmacyPosition::totalLiabilities() const {
    return sumOf(liabilities);
}
double PharmacyPosition::monthlyFixedTotal() const {
    return sumOf(monthlyFixed);
}

std::optional<double> PharmacyPosition::coverageRatio() const {
    const double receivable = totalReceivables();
    if (receivable == 0) return std::nullopt;
    return totalLiabilities() / receivable * 100;
}

PharmacyPosition buildPharmacyPosition(const QList<CreditCard>& cards,
                                       const QList<FinancialDocument>& documents,
                                       const QList<LeaseContract>& leases, const QList<Loan>& loans,
                                       const QList<PeriodReconciliation>& sgkPeriods,
                                       const QList<StaffMember>& staff) {
    PharmacyPosition position;

    // Each period on its own: an overpaid period does not lower what the others still owe.
    double outstanding = 0;
    int owingPeriods = 0;
    double pendingReturn = 0;
    for (const PeriodReconciliation& period : sgkPeriods) {
        const double open = period.totalPayable() - period.received();
        if (open > 0) {
            outstanding += open;
            ++owingPeriods;
        }
        pendingReturn += period.pendingReturn();
    }
    if (outstanding > 0)
        position.receivables.append(
            {outstanding, QStringLiteral("SGK bekleyen alacak"), counted(owingPeriods, " dönem")});
    if (pendingReturn > 0)
        position.receivables.append({pendingReturn, QStringLiteral("İade bekleyen reçete"),
                                     QStringLiteral("iade tamamlanınca ödenir")});

    double unpaidDocuments = 0;
    int unpaidCount = 0;
    for (const FinancialDocument& document : documents) {
        if (document.isPaid || !document.amount) continue;
        unpaidDocuments += *document.amount;
        ++unpaidCount;
    }
    if (unpaidCount > 0)
        position.liabilities.append(
            {unpaidDocuments, QStringLiteral("Çek / senet"), counted(unpaidCount, " adet ödenmemiş")});

    double statements = 0;
    int businessCards = 0;
    for (const CreditCard& card : cards) {
        if (!card.isBusiness || !card.statementAmount) continue;
        statements += *card.statementAmount;
        ++businessCards;
    }
    if (businessCards > 0)
        position.liabilities.append(
            {statements, QStringLiteral("Kredi kartı (işletme)"), counted(businessCards, " kart ekstresi")});

    double instalments = 0;
    int businessLoans = 0;
    for (const Loan& loan : loans) {
        if (!loan.isBusiness || loan.isFullyPaid()) continue;
        instalments += loan.monthlyPayment();
        ++businessLoans;
    }
    if (businessLoans > 0)
        position.monthlyFixed.append(
            {instalments, QStringLiteral("Kredi taksiti (işletme)"), counted(businessLoans, " kredi")});

    double rent = 0;
    for (const LeaseContract& lease : leases) rent += lease.currentRentAmount;
    if (rent > 0)
        position.monthlyFixed.append(
            {rent, QStringLiteral("Kira"), counted(static_cast<int>(leases.size()), " sözleşme")});

    double pay = 0;
    int paidStaff = 0;
    for (const StaffMember& member : staff) {
        if (member.terminationDate || !member.grossSalary || *member.grossSalary <= 0) continue;
        pay += *member.grossSalary;
        ++paidStaff;
    }
    if (paidStaff > 0)
        position.monthlyFixed.append({pay, QStringLiteral("Personel (brüt)"), counted(paidStaff, " kişi")});

    return position;
}

PharmacyPositionSources loadPharmacyPositionSources() {
    PharmacyPositionSources sources;
    sources.cards = CreditCardRepository().all();
    sources.documents = FinancialDocumentRepository().all();
    sources.leases = LeaseContractRepository().all();
    sources.loans = LoanRepository().all();
    const SgkRepository sgk;
    sources.sgkPeriods = reconcileSgk(sgk.invoices(), sgk.medulaDetails(), sgk.payments());
    sources.staff = StaffRepository().all();
    return sources;
}

}  // namespace davo
