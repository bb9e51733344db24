#include "patients/patients_registration.h"

#include "catalogue/tool_keys.h"
#include "catalogue/tool_search.h"

namespace davo {

void registerPatientsLogic() {
    ToolSearchRows::add({650,
                         tool_keys::kPatientTracking,
                         "monitor_heart",
                         {"hasta", "takip", "kronik", "tansiyon", "şeker", "ilaç uyumu"},
                         AppFeature::patientTracking});
}

}  // namespace davo
