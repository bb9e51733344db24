#include "business/lease_contract_repository.h"

#include "core/box_store.h"
#include "core/record_dates.h"
#include "core/record_fields.h"
#include "core/safe_decode.h"

namespace davo {

LeaseContract LeaseContract::fromMap(const QVariantMap& map) {
    const QString kind = QStringLiteral("Kira sözleşmesi");
    LeaseContract r;
    r.id = record_fields::requiredText(map, "id", kind);
    r.landlordName = record_fields::optionalText(map, "landlordName", kind).value_or(QString());
    r.rentIncreaseMonth = record_fields::optionalInt(map, "rentIncreaseMonth", 1, kind);
    r.contractEndDate = record_dates::optionalDateTime(map, "contractEndDate", kind);
    return r;
}

QList<LeaseContract> LeaseContractRepository::all() const {
    return decodeAll<LeaseContract>(BoxStore::box(kBox).values(), &LeaseContract::fromMap, kBox);
}

}  // namespace davo
