#pragma once

#include "business/named_type.h"

namespace davo {

// A kind of vehicle ("Kurye Aracı"), in "be_vehicle_types" under its id.
struct VehicleType : NamedType {
    static VehicleType fromMap(const QVariantMap& map);
};

// The vehicle types; undecodable ones are skipped and counted for the data-health report.
class VehicleTypeRepository : public NamedTypeRepository<VehicleType> {
public:
    static inline const QString kBox = QStringLiteral("be_vehicle_types");

    VehicleTypeRepository() : NamedTypeRepository<VehicleType>(kBox) {}

    // Fills an empty box with "Kurye Aracı" and "Şahsi Araç"; a box holding any entry is left alone.
    static void seedDefaultsIfEmpty();
};

}  // namespace davo
