#pragma once

#include "business/vehicle_type_repository.h"
#include "ui/kit/named_type_list_screen.h"

namespace davo {

// The vehicle types, to pick one for a vehicle ("Araç Türü Seç"); a type added there is picked
// at once. Its only opener, the vehicle form, always opens it to pick.
class VehicleTypeListScreen : public NamedTypeListScreen<VehicleType> {
public:
    explicit VehicleTypeListScreen(bool pickMode = true, QWidget* parent = nullptr);
};

}  // namespace davo
