#pragma once

#include "core/named_type_seed.h"

namespace davo {

class SpecialTrackingTypeRepository {
public:
    // Fills an empty "be_special_tracking_types" with the built-in tracking types; a box emptied by
    // deleting every type gets them back at the next start.
    static void seedDefaultsIfEmpty() {
        seedNamedTypesIfEmpty(QStringLiteral("be_special_tracking_types"),
                              {QStringLiteral("Genel"), QStringLiteral("İlaç")});
    }
};

}  // namespace davo
