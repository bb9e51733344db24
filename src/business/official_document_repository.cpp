/*
 * Stores official documents in their box, reads them back in order of expiry and words the line
 * shown under each name. The repository holds no records itself: each call goes through store(),
 * which writes a document as its toMap() map and reads it with fromMap(). Both must agree on the
 * keys, or a field is lost on the next read. add() makes the id and creation time, and update()
 * relies on that same id to reach the stored record.
 */
#include "business/official_document_repository.h"

#include <algorithm>

#include "core/named_type_seed.h"
#include "core/record_dates.h"
#include "core/record_fields.h"
#include "utils/clock.h"
#include "utils/tr_date.h"

namespace davo {

namespace {

const QString kKind = QStringLiteral("Resmi belge");

// Cheap to build on every call: it holds only the box name, while the records of the last read are
// kept per thread inside RegisterBox::decoded().
RegisterBox<OfficialDocument> store() {
    return RegisterBox<OfficialDocument>(OfficialDocumentRepository::kBox);
}

// Names decide only when both dates are missing. A document valid until 1 March comes before one
// valid until 1 June, and both before an undated one. Equal dates give false both ways, as
// std::sort requires.
bool listedBefore(const OfficialDocument& a, const OfficialDocument& b) {
    if (a.validUntil || b.validUntil) {
        if (!a.validUntil) return false;
        if (!b.validUntil) return true;
        return *a.validUntil < *b.validUntil;
    }
    return lowerNameLess(a.documentName, b.documentName);
}

}  // namespace

QString OfficialDocument::subtitle() const {
    QStringList parts;
    if (issuingAuthority && !issuingAuthority->isEmpty()) parts << *issuingAuthority;
    parts << (validUntil ? QStringLiteral("Geçerlilik: ") + formatDateLong(*validUntil)
                         : QStringLiteral("Süresiz / tarih girilmedi"));
    return parts.join(QStringLiteral(" · "));
}

QVariantMap OfficialDocument::toMap() const {
    using namespace record_dates;
    QVariantMap m{{"id", id},
                  {"documentName", documentName},
                  {"issuingAuthority", record_fields::nullable(issuingAuthority)},
                  {"validUntil", stored(validUntil)},
                  {"note", record_fields::nullable(note)},
                  {"createdAt", stored(createdAt)}};
    // The attachment adds its own entries to the same map, and fromMap() hands it the whole map to
    // find them again.
    attachment.writeTo(m);
    return m;
}

OfficialDocument OfficialDocument::fromMap(const QVariantMap& map) {
    using namespace record_fields;
    OfficialDocument r;
    r.id = requiredText(map, QStringLiteral("id"), kKind);
    r.documentName = optionalText(map, QStringLiteral("documentName"), kKind).value_or(QString());
    r.issuingAuthority = optionalText(map, QStringLiteral("issuingAuthority"), kKind);
    // Read only when it is a text; anything else reads as no date.
    if (map.value(QStringLiteral("validUntil")).typeId() == QMetaType::QString)
        r.validUntil = record_dates::optionalDateTime(map, QStringLiteral("validUntil"), kKind);
    r.note = optionalText(map, QStringLiteral("note"), kKind);
    r.attachment = AttachmentRef::fromMap(map, kKind);
    r.createdAt = record_dates::requiredDateTime(map, QStringLiteral("createdAt"), kKind);
    return r;
}

QList<OfficialDocument> OfficialDocumentRepository::all() const {
    QList<OfficialDocument> out = store().decoded();
    // Sorting detaches this list from the one decoded() keeps for the next read, so the kept
    // records stay unsorted.
    std::sort(out.begin(), out.end(), listedBefore);
    return out;
}

OfficialDocument OfficialDocumentRepository::add(const QString& documentName,
                                                 const std::optional<QString>& issuingAuthority,
                                                 const std::optional<QDateTime>& validUntil,
                                                 const std::optional<QString>& note,
                                                 const AttachmentRef& attachment) const {
    OfficialDocument d;
    d.id = newRecordId();
    d.documentName = documentName.trimmed();
    d.issuingAuthority = issuingAuthority;
    d.validUntil = validUntil;
    d.note = note;
    d.attachment = attachment;
    d.createdAt = Clock::now();
    store().put(d);
    return d;
}

void OfficialDocumentRepository::update(const OfficialDocument& document) const {
    store().put(document);
}

void OfficialDocumentRepository::remove(const QString& id) const {
    store().remove(id);
}

}  // namespace davo
