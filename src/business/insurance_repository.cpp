/*
 * Stores insurance payments, lists them by type and state, and moves them between unpaid and paid.
 * The lists build on one another: byType filters and sorts what all() decodes, and the pending and
 * paid lists filter that result. Payment state is held in isPaid and paidAt together, and both
 * mark methods change the pair in one write. Month totals and the due text come from the
 * payment_month helpers.
 */
#include "business/insurance_repository.h"

#include <algorithm>

#include "business/payment_month.h"
#include "core/named_type_seed.h"
#include "core/record_dates.h"
#include "core/record_fields.h"
#include "utils/clock.h"
#include "utils/tr_date.h"

namespace davo {

namespace {

const QString kKind = QStringLiteral("Sigorta");

RegisterBox<InsuranceRecord> store() {
    return RegisterBox<InsuranceRecord>(InsuranceRepository::kBox);
}

// The sort key of the paid list. A record marked paid but lacking a payment time is placed by its
// creation time.
QDateTime paidOrder(const InsuranceRecord& r) {
    return r.paidAt.value_or(r.createdAt);
}

bool earlierDue(const InsuranceRecord& a, const InsuranceRecord& b) {
    return a.dueDate < b.dueDate;
}

}  // namespace

// These names are what toMap writes and fromMap compares with, so changing one would make stored
// records read back as another type.
QString insuranceTypeName(InsuranceType type) {
    return type == InsuranceType::receteKesinti ? QStringLiteral("receteKesinti") : QStringLiteral("eczane");
}

QString insuranceTypeLabel(InsuranceType type) {
    return type == InsuranceType::eczane ? QStringLiteral("Eczane Sigortası")
                                         : QStringLiteral("Reçete Kesinti Sigortası");
}

// Looks at the due date alone and ignores isPaid, so ask it for unpaid records.
QString InsuranceRecord::dueStateText() const {
    return payment_month::dueStateText(dueDate);
}

// A payment due today gives 0 and is not overdue; one due yesterday gives -1 and is.
bool InsuranceRecord::isOverdue() const {
    return !isPaid && daysBetween(Clock::now(), dueDate) < 0;
}

QVariantMap InsuranceRecord::toMap() const {
    using namespace record_dates;
    QVariantMap m{{"id", id},
                  {"type", insuranceTypeName(type)},
                  {"companyName", companyName},
                  {"policyNumber", record_fields::nullable(policyNumber)},
                  {"amount", amountValue(amount)},
                  {"dueDate", stored(dueDate)},
                  {"isPaid", isPaid},
                  {"paidAt", stored(paidAt)},
                  {"note", record_fields::nullable(note)},
                  {"createdAt", stored(createdAt)}};
    attachment.writeTo(m);
    return m;
}

// Only the id, the due date and the creation time use the required readers. Policy number, amount,
// payment time and note stay empty optionals when absent, so an unknown amount remains distinct
// from an amount of zero.
InsuranceRecord InsuranceRecord::fromMap(const QVariantMap& map) {
    using namespace record_fields;
    using namespace record_dates;
    InsuranceRecord r;
    r.id = requiredText(map, QStringLiteral("id"), kKind);
    // An absent type compares unequal to the text, so it falls to eczane just as an unknown name
    // does.
    r.type = optionalText(map, QStringLiteral("type"), kKind) == QStringLiteral("receteKesinti")
                 ? InsuranceType::receteKesinti
                 : InsuranceType::eczane;
    r.companyName = optionalText(map, QStringLiteral("companyName"), kKind).value_or(QString());
    r.policyNumber = optionalText(map, QStringLiteral("policyNumber"), kKind);
    r.amount = optionalNumber(map, QStringLiteral("amount"), kKind);
    r.dueDate = requiredDateTime(map, QStringLiteral("dueDate"), kKind);
    r.isPaid = optionalBool(map, QStringLiteral("isPaid"), false, kKind);
    r.paidAt = optionalDateTime(map, QStringLiteral("paidAt"), kKind);
    r.note = optionalText(map, QStringLiteral("note"), kKind);
    r.attachment = AttachmentRef::fromMap(map, kKind);
    r.createdAt = requiredDateTime(map, QStringLiteral("createdAt"), kKind);
    return r;
}

QList<InsuranceRecord> InsuranceRepository::all() const {
    return store().decoded();
}

QList<InsuranceRecord> InsuranceRepository::byType(InsuranceType type) const {
    QList<InsuranceRecord> out;
    for (const InsuranceRecord& r : all())
        if (r.type == type) out << r;
    std::sort(out.begin(), out.end(), earlierDue);
    return out;
}

// Keeps the order of byType, so the earliest due date is still first.
QList<InsuranceRecord> InsuranceRepository::pendingByType(InsuranceType type) const {
    QList<InsuranceRecord> out;
    for (const InsuranceRecord& r : byType(type))
        if (!r.isPaid) out << r;
    return out;
}

QList<InsuranceRecord> InsuranceRepository::paidByType(InsuranceType type) const {
    QList<InsuranceRecord> out;
    for (const InsuranceRecord& r : byType(type))
        if (r.isPaid) out << r;
    // Replaces the due date order from byType. The sort is not stable, so records with equal
    // payment times do not reliably keep their due date order.
    std::sort(out.begin(), out.end(),
              [](const InsuranceRecord& a, const InsuranceRecord& b) { return paidOrder(a) > paidOrder(b); });
    return out;
}

// Takes the records of both types together, paid and unpaid, and judges the month by the current
// clock.
MonthlySummary InsuranceRepository::monthlySummary() const {
    return payment_month::summaryOf(all(), Clock::now());
}

// The record starts unpaid, with no payment time, from the defaults of the struct. The company
// name is trimmed here; policy number and note are stored as passed.
InsuranceRecord InsuranceRepository::add(InsuranceType type, const QString& companyName,
                                         const std::optional<QString>& policyNumber,
                                         const std::optional<double>& amount, const QDateTime& dueDate,
                                         const std::optional<QString>& note,
                                         const AttachmentRef& attachment) const {
    InsuranceRecord r;
    r.id = newRecordId();
    r.type = type;
    r.companyName = companyName.trimmed();
    r.policyNumber = policyNumber;
    r.amount = amount;
    r.dueDate = dueDate;
    r.note = note;
    r.attachment = attachment;
    r.createdAt = Clock::now();
    store().put(r);
    return r;
}

// Writes the record as it stands. A caller that changes isPaid itself must keep paidAt in step.
void InsuranceRepository::update(const InsuranceRecord& record) const {
    store().put(record);
}

// Works on a copy and assigns it back after the write, so an exception from the write leaves the
// caller's record unchanged. Marking a paid record again moves its payment time to now.
void InsuranceRepository::markPaid(InsuranceRecord& record) const {
    InsuranceRecord next = record;
    next.isPaid = true;
    next.paidAt = Clock::now();
    update(next);
    record = next;
}

// Clears the payment time along with the flag, in the same copy, write, assign order as markPaid.
void InsuranceRepository::markUnpaid(InsuranceRecord& record) const {
    InsuranceRecord next = record;
    next.isPaid = false;
    next.paidAt.reset();
    update(next);
    record = next;
}

void InsuranceRepository::remove(const QString& id) const {
    store().remove(id);
}

}  // namespace davo
