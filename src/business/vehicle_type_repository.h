#pragma once

#include "core/named_type_seed.h"

namespace davo {

class VehicleTypeRepository {
public:
    // Fills an empty "be_vehicle_types" with the built-in vehicle types.
    static void seedDefaultsIfEmpty() {
        seedNamedTypesIfEmpty(QStringLiteral("be_vehicle_types"),
                              {QStringLiteral("Kurye Aracı"), QStringLiteral("Şahsi Araç")});
    }
};

}  // namespace davo
