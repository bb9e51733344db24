#include "business/fire_extinguisher_repository.h"

#include "core/box_store.h"
#include "core/record_dates.h"
#include "core/record_fields.h"
#include "core/safe_decode.h"

namespace davo {

FireExtinguisher FireExtinguisher::fromMap(const QVariantMap& map) {
    const QString kind = QStringLiteral("Yangın tüpü");
    FireExtinguisher r;
    r.id = record_fields::requiredText(map, "id", kind);
    r.location = record_fields::optionalText(map, "location", kind).value_or(QString());
    r.expiryDate = record_dates::requiredDateTime(map, "expiryDate", kind);
    return r;
}

QList<FireExtinguisher> FireExtinguisherRepository::all() const {
    return decodeAll<FireExtinguisher>(BoxStore::box(kBox).values(), &FireExtinguisher::fromMap, kBox);
}

}  // namespace davo
