/*
 * Sums the unpaid cheques and notes, the rents and the gross pay into at most three position
 * lines, each with its count. businessPositionItems works only on the lists it is given; the
 * function registered at the end reads the three repositories each time it is called and passes
 * them in. A group whose test fails gives no line rather than a zero.
 */
#include "business/business_position.h"

namespace davo {

QList<PositionItem> businessPositionItems(const QList<FinancialDocument>& documents,
                                          const QList<LeaseContract>& leases,
                                          const QList<StaffMember>& staff) {
    QList<PositionItem> items;

    double unpaidDocuments = 0;
    int unpaidCount = 0;
    for (const FinancialDocument& document : documents) {
        if (document.isPaid || !document.amount) continue;
        unpaidDocuments += *document.amount;
        ++unpaidCount;
    }
    if (unpaidCount > 0)
        items.append({PositionSection::liabilities,
                      10,
                      {unpaidDocuments, QStringLiteral("Çek / senet"),
                       QStringLiteral("%1 adet ödenmemiş").arg(unpaidCount)}});

    double rent = 0;
    for (const LeaseContract& lease : leases) rent += lease.currentRentAmount;
    // The sum decides whether there is a line, but the count takes in every lease: rents of 10000
    // and 0 read "2 sözleşme".
    if (rent > 0)
        items.append({PositionSection::monthlyFixed,
                      20,
                      {rent, QStringLiteral("Kira"), QStringLiteral("%1 sözleşme").arg(leases.size())}});

    double pay = 0;
    int paidStaff = 0;
    for (const StaffMember& member : staff) {
        if (member.terminationDate || !member.grossSalary || *member.grossSalary <= 0) continue;
        pay += *member.grossSalary;
        // Rises only together with the sum, so the line names the people whose pay is in it, not
        // the whole staff.
        ++paidStaff;
    }
    if (paidStaff > 0)
        items.append({PositionSection::monthlyFixed,
                      30,
                      {pay, QStringLiteral("Personel (brüt)"), QStringLiteral("%1 kişi").arg(paidStaff)}});
    return items;
}

void registerBusinessPositionSource() {
    PositionSources::add(QStringLiteral("business"), [] {
        return businessPositionItems(FinancialDocumentRepository().all(), LeaseContractRepository().all(),
                                     StaffRepository().all());
    });
}

}  // namespace davo
