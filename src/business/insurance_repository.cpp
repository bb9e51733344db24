#include "business/insurance_repository.h"

#include "core/box_store.h"
#include "core/record_dates.h"
#include "core/record_fields.h"
#include "core/safe_decode.h"

namespace davo {

InsuranceRecord InsuranceRecord::fromMap(const QVariantMap& map) {
    const QString kind = QStringLiteral("Sigorta");
    InsuranceRecord r;
    r.id = record_fields::requiredText(map, "id", kind);
    r.type = record_fields::optionalText(map, "type", kind) == QStringLiteral("receteKesinti")
                 ? InsuranceType::receteKesinti
                 : InsuranceType::eczane;
    r.companyName = record_fields::optionalText(map, "companyName", kind).value_or(QString());
    r.dueDate = record_dates::requiredDateTime(map, "dueDate", kind);
    r.isPaid = record_fields::optionalBool(map, "isPaid", false, kind);
    return r;
}

QList<InsuranceRecord> InsuranceRepository::all() const {
    return decodeAll<InsuranceRecord>(BoxStore::box(kBox).values(), &InsuranceRecord::fromMap, kBox);
}

}  // namespace davo
