/*
 * Turns fire extinguisher records into maps and back, and keeps them in their box. Adding fills a
 * record, gives it an id and a creation time, and puts it; listing decodes the box and sorts the
 * result. The repository holds no records between calls, so a caller's list does not follow later
 * writes.
 */
#include "business/fire_extinguisher_repository.h"

#include <algorithm>

#include "core/named_type_seed.h"
#include "core/record_dates.h"
#include "core/record_fields.h"
#include "utils/clock.h"

namespace davo {

namespace {
const QString kKind = QStringLiteral("Yangın tüpü");
}

QVariantMap FireExtinguisher::toMap() const {
    using record_dates::stored;
    QVariantMap m{{"id", id},
                  {"location", location},
                  {"companyContact", companyContact},
                  {"lastFillDate", stored(lastFillDate)},
                  {"expiryDate", stored(expiryDate)},
                  {"createdAt", stored(createdAt)}};
    attachment.writeTo(m);
    return m;
}

// A missing location or contact becomes an empty string, while the id and the three dates go
// through the required readers.
FireExtinguisher FireExtinguisher::fromMap(const QVariantMap& map) {
    using namespace record_fields;
    using record_dates::requiredDateTime;
    FireExtinguisher r;
    r.id = requiredText(map, QStringLiteral("id"), kKind);
    r.location = optionalText(map, QStringLiteral("location"), kKind).value_or(QString());
    r.companyContact = optionalText(map, QStringLiteral("companyContact"), kKind).value_or(QString());
    r.lastFillDate = requiredDateTime(map, QStringLiteral("lastFillDate"), kKind);
    r.expiryDate = requiredDateTime(map, QStringLiteral("expiryDate"), kKind);
    r.attachment = AttachmentRef::fromMap(map, kKind);
    r.createdAt = requiredDateTime(map, QStringLiteral("createdAt"), kKind);
    return r;
}

// Counts on from the first of the month, because a date built directly from a day the month lacks
// would be invalid. For 29 February 2024 it takes 1 February 2025 and adds 28 days, giving 1 March
// 2025.
QDate proposedExtinguisherExpiry(const QDate& fill) {
    return QDate(fill.year() + 1, fill.month(), 1).addDays(fill.day() - 1);
}

QList<FireExtinguisher> FireExtinguisherRepository::all() const {
    QList<FireExtinguisher> out = RegisterBox<FireExtinguisher>(kBox).decoded();
    // Records with the same expiry come in no fixed order, as std::sort is not stable.
    std::sort(out.begin(), out.end(), [](const FireExtinguisher& a, const FireExtinguisher& b) {
        return a.expiryDate < b.expiryDate;
    });
    return out;
}

// The returned copy carries the new id, which reminderId() needs.
FireExtinguisher FireExtinguisherRepository::add(const QString& location, const QString& companyContact,
                                                 const QDateTime& lastFillDate, const QDateTime& expiryDate,
                                                 const AttachmentRef& attachment) const {
    FireExtinguisher r;
    r.id = newRecordId();
    r.location = location.trimmed();
    r.companyContact = companyContact.trimmed();
    r.lastFillDate = lastFillDate;
    r.expiryDate = expiryDate;
    r.attachment = attachment;
    r.createdAt = Clock::now();
    RegisterBox<FireExtinguisher>(kBox).put(r);
    return r;
}

void FireExtinguisherRepository::update(const FireExtinguisher& extinguisher) const {
    RegisterBox<FireExtinguisher>(kBox).put(extinguisher);
}

void FireExtinguisherRepository::remove(const QString& id) const {
    RegisterBox<FireExtinguisher>(kBox).remove(id);
}

}  // namespace davo
