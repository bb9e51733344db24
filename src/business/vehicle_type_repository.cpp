/*
 * Supplies the Turkish label and the two default names with which vehicle types use the shared
 * named-type helpers.
 */
#include "business/vehicle_type_repository.h"

#include "core/named_type_seed.h"

namespace davo {

VehicleType VehicleType::fromMap(const QVariantMap& map) {
    VehicleType t;
    // Assigning the base part fills the whole object, as VehicleType adds no fields.
    static_cast<NamedType&>(t) = namedTypeFromMap(map, QStringLiteral("Araç türü"));
    return t;
}

void VehicleTypeRepository::seedDefaultsIfEmpty() {
    seedNamedTypesIfEmpty(kBox, {QStringLiteral("Kurye Aracı"), QStringLiteral("Şahsi Araç")});
}

}  // namespace davo
