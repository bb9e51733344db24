#pragma once

namespace davo {

class VehicleTypeRepository {
public:
    // Fills an empty "be_vehicle_types" with the built-in vehicle types. The records take the shape of
    // their own module, which is not here yet: until it is, nothing is written, and the box stays
    // empty so that the module seeds it at its first start.
    static void seedDefaultsIfEmpty() {}
};

}  // namespace davo
