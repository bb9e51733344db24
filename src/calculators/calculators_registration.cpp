/*
 * Registers the box of saved retirement profiles under the backup rule that needs a password.
 */
#include "calculators/calculators_registration.h"

#include "calculators/retirement_profile.h"
#include "core/box_catalogue.h"

namespace davo {

void registerCalculatorsLogic() {
    RecordBoxes::add(RetirementProfileRepository::kBox, RecordBoxes::Backup::needsPassword);
}

}  // namespace davo
