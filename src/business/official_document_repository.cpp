#include "business/official_document_repository.h"

#include "core/box_store.h"
#include "core/record_dates.h"
#include "core/record_fields.h"
#include "core/safe_decode.h"

namespace davo {

OfficialDocument OfficialDocument::fromMap(const QVariantMap& map) {
    const QString kind = QStringLiteral("Resmi belge");
    OfficialDocument r;
    r.id = record_fields::requiredText(map, "id", kind);
    r.documentName = record_fields::optionalText(map, "documentName", kind).value_or(QString());
    r.validUntil = record_dates::optionalDateTime(map, "validUntil", kind);
    return r;
}

QList<OfficialDocument> OfficialDocumentRepository::all() const {
    return decodeAll<OfficialDocument>(BoxStore::box(kBox).values(), &OfficialDocument::fromMap, kBox);
}

}  // namespace davo
