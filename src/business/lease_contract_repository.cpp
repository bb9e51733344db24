/*
 * Keeps rent contracts in their box and prepares their text for the list and the PDF table.
 * Contracts are decoded and sorted by landlord on each listing, and the rent total is summed from
 * that same listing. Both writing paths, add and update, end in one put. Amounts stay doubles in
 * lira and are rounded only when they are turned into text.
 */
#include "business/lease_contract_repository.h"

#include <algorithm>

#include "core/named_type_seed.h"
#include "core/record_dates.h"
#include "core/record_fields.h"
#include "utils/clock.h"
#include "utils/money_format.h"
#include "utils/tr_date.h"

namespace davo {

namespace {
const QString kKind = QStringLiteral("Kira sözleşmesi");
}

// Returns both ids even when the contract has no end date, so a caller can address either reminder
// without checking which one exists.
QStringList LeaseContract::reminderIds() const {
    return {QStringLiteral("kira_") + id, QStringLiteral("kira_") + id + QStringLiteral("_bitis")};
}

// Compares the month alone, in local time, so it holds in every year and from the first to the
// last day of that month. With a rentIncreaseMonth of 3 it is true on 1 March and false on 1
// April.
bool LeaseContract::inIncreasePeriod(const QDateTime& now) const {
    return now.toLocalTime().date().month() == rentIncreaseMonth;
}

QString LeaseContract::rowDetails() const {
    // A scale of 1 rounds to whole lira: 25000.50 is shown as 25001. The PDF rows use a scale of
    // 100 and keep the kuruş.
    QString text = QStringLiteral("Kira: %1 TL").arg(roundScaledHalfAway(currentRentAmount, 1));
    text += QStringLiteral("\nArtış ayı: ") + trMonthName(rentIncreaseMonth);
    if (contractEndDate) text += QStringLiteral("\nSözleşme bitiş: ") + formatDateShort(*contractEndDate);
    return text;
}

QVariantMap LeaseContract::toMap() const {
    using record_dates::stored;
    QVariantMap m{{"id", id},
                  {"landlordName", landlordName},
                  {"landlordContact", landlordContact},
                  {"currentRentAmount", currentRentAmount},
                  {"startDate", stored(startDate)},
                  {"rentIncreaseMonth", rentIncreaseMonth},
                  {"contractEndDate", stored(contractEndDate)},
                  {"includeInTotal", includeInTotal},
                  {"createdAt", stored(createdAt)}};
    attachment.writeTo(m);
    return m;
}

// Absent values get working defaults: empty landlord and contact, a rent of 0, January as the
// increase month, and the total switch off. A missing end date stays an empty optional, which the
// row text leaves out and the PDF shows as a dash.
LeaseContract LeaseContract::fromMap(const QVariantMap& map) {
    using namespace record_fields;
    using namespace record_dates;
    LeaseContract c;
    c.id = requiredText(map, QStringLiteral("id"), kKind);
    c.landlordName = optionalText(map, QStringLiteral("landlordName"), kKind).value_or(QString());
    c.landlordContact = optionalText(map, QStringLiteral("landlordContact"), kKind).value_or(QString());
    c.currentRentAmount = optionalNumber(map, QStringLiteral("currentRentAmount"), kKind).value_or(0.0);
    c.startDate = requiredDateTime(map, QStringLiteral("startDate"), kKind);
    c.rentIncreaseMonth = optionalInt(map, QStringLiteral("rentIncreaseMonth"), 1, kKind);
    c.contractEndDate = optionalDateTime(map, QStringLiteral("contractEndDate"), kKind);
    c.includeInTotal = optionalBool(map, QStringLiteral("includeInTotal"), false, kKind);
    c.attachment = AttachmentRef::fromMap(map, kKind);
    c.createdAt = requiredDateTime(map, QStringLiteral("createdAt"), kKind);
    return c;
}

// The box order is not kept. Landlords whose names compare equal in lower case come in no fixed
// order.
QList<LeaseContract> LeaseContractRepository::all() const {
    QList<LeaseContract> list = RegisterBox<LeaseContract>(kBox).decoded();
    std::sort(list.begin(), list.end(), [](const LeaseContract& a, const LeaseContract& b) {
        return lowerNameLess(a.landlordName, b.landlordName);
    });
    return list;
}

// Sums unrounded amounts, and gives 0 for an empty box or when no contract is switched on.
double LeaseContractRepository::totalIncludedAmount() const {
    double total = 0;
    for (const LeaseContract& c : all())
        if (c.includeInTotal) total += c.currentRentAmount;
    return total;
}

// The increase month is stored as passed, so the caller must give 1 to 12. The returned contract
// carries the new id from which the reminder ids are built.
LeaseContract LeaseContractRepository::add(const QString& landlordName, const QString& landlordContact,
                                           double currentRentAmount, const QDateTime& startDate,
                                           int rentIncreaseMonth,
                                           const std::optional<QDateTime>& contractEndDate,
                                           bool includeInTotal, const AttachmentRef& attachment) const {
    LeaseContract c;
    c.id = newRecordId();
    c.landlordName = landlordName.trimmed();
    c.landlordContact = landlordContact.trimmed();
    c.currentRentAmount = currentRentAmount;
    c.startDate = startDate;
    c.rentIncreaseMonth = rentIncreaseMonth;
    c.contractEndDate = contractEndDate;
    c.includeInTotal = includeInTotal;
    c.attachment = attachment;
    c.createdAt = Clock::now();
    update(c);
    return c;
}

// Stores the contract as given; the trimming of landlord and contact happens in add alone.
void LeaseContractRepository::update(const LeaseContract& contract) const {
    RegisterBox<LeaseContract>(kBox).put(contract);
}

void LeaseContractRepository::remove(const QString& id) const {
    RegisterBox<LeaseContract>(kBox).remove(id);
}

namespace lease_contracts {

// The four headings must stay in the order in which pdfRows fills its cells.
QStringList pdfHeaders() {
    return {QStringLiteral("Mülk Sahibi"), QStringLiteral("Kira Tutarı"), QStringLiteral("Artış Ayı"),
            QStringLiteral("Sözleşme Bitiş")};
}

// One row for each contract, in the order of the list passed in, whatever its includeInTotal says.
QList<QStringList> pdfRows(const QList<LeaseContract>& list) {
    QList<QStringList> rows;
    for (const LeaseContract& c : list)
        rows << QStringList{
            c.landlordName,
            formatMoneyFromCents(roundScaledHalfAway(c.currentRentAmount, 100)) + QStringLiteral(" TL"),
            trMonthName(c.rentIncreaseMonth),
            c.contractEndDate ? formatDateShort(*c.contractEndDate) : QStringLiteral("-")};
    return rows;
}

}  // namespace lease_contracts

}  // namespace davo
