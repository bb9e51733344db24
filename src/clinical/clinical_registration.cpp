#include "clinical/clinical_registration.h"

namespace davo {

void registerClinicalLogic() {
    // Its row of the tool search is data (tools.json); nothing else of its logic is handed down.
}

}  // namespace davo
