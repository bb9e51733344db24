#pragma once

namespace davo {

class SpecialTrackingTypeRepository {
public:
    // Fills an empty "be_special_tracking_types" with the built-in special tracking types. The records take
    // the shape of their own module, which is not here yet: until it is, nothing is written, and the box
    // stays empty so that the module seeds it at its first start.
    static void seedDefaultsIfEmpty() {}
};

}  // namespace davo
