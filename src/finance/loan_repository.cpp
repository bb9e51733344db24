#include "finance/loan_repository.h"

#include "core/box_store.h"
#include "core/record_dates.h"
#include "core/record_fields.h"
#include "core/safe_decode.h"

namespace davo {

Loan Loan::fromMap(const QVariantMap& map) {
    const QString kind = QStringLiteral("Banka kredisi");
    Loan l;
    l.id = record_fields::requiredText(map, "id", kind);
    l.bankNameFallback = record_fields::optionalText(map, "bankNameFallback", kind).value_or(QString());
    for (const QVariant& item : record_fields::optionalList(map, "installments", kind)) {
        if (!isRecordMap(item))
            record_fields::failField(kind, "installments", QStringLiteral("taksit listesi"));
        const QVariantMap m = recordMap(item);
        BankLoanInstallment i;
        i.index = record_fields::optionalInt(m, "index", int(l.installments.size()) + 1, kind);
        i.dueDate = record_dates::requiredDateTime(m, "dueDate", kind);
        i.isPaid = record_fields::optionalBool(m, "isPaid", false, kind);
        l.installments << i;
    }
    return l;
}

std::optional<BankLoanInstallment> Loan::firstUnpaid() const {
    std::optional<BankLoanInstallment> first;
    for (const BankLoanInstallment& i : installments)
        if (!i.isPaid && (!first || i.dueDate < first->dueDate)) first = i;
    return first;
}

QList<Loan> LoanRepository::all() const {
    return decodeAll<Loan>(BoxStore::box(kBox).values(), &Loan::fromMap, kBox);
}

}  // namespace davo
