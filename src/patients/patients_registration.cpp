#include "patients/patients_registration.h"

namespace davo {

void registerPatientsLogic() {
    // Its row of the tool search is data (tools.json); nothing else of its logic is handed down.
}

}  // namespace davo
