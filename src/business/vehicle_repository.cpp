#include "business/vehicle_repository.h"

#include "core/box_store.h"
#include "core/record_dates.h"
#include "core/record_fields.h"
#include "core/safe_decode.h"

namespace davo {

Vehicle Vehicle::fromMap(const QVariantMap& map) {
    const QString kind = QStringLiteral("Araç");
    Vehicle r;
    r.id = record_fields::requiredText(map, "id", kind);
    r.plate = record_fields::optionalText(map, "plate", kind).value_or(QString());
    r.inspectionEnd = record_dates::requiredDateTime(map, "inspectionEnd", kind);
    r.trafficInsuranceEnd = record_dates::requiredDateTime(map, "trafficInsuranceEnd", kind);
    r.kaskoEnd = record_dates::optionalDateTime(map, "kaskoEnd", kind);
    return r;
}

QList<Vehicle> VehicleRepository::all() const {
    return decodeAll<Vehicle>(BoxStore::box(kBox).values(), &Vehicle::fromMap, kBox);
}

}  // namespace davo
