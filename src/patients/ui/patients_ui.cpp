/*
 * Connects the patient screen to the tool catalogue by code and by title, with a count callback,
 * and sets up the records' restore hook.
 */
#include "patients/ui/patients_ui.h"

#include "catalogue/arac_tanimi.h"
#include "catalogue/tool_keys.h"
#include "patients/patient_repository.h"
#include "patients/ui/patient_gate_screen.h"

namespace davo {

void registerPatientsUi() {
    const auto gate = [] { return new PatientGateScreen; };
    ToolScreens::setScreen(QString(tool_keys::kPatientTrackingCode), gate);
    ToolScreens::setTitleScreen(QString(tool_keys::kPatientTracking), gate);
    // The count is a callback, so it is computed when asked for, not at registration.
    ToolScreens::setCount(QString(tool_keys::kPatientTrackingCode),
                          [] { return PatientRepository::dueFollowUpCount(); });
    PatientRepository::registerRestoreHook();
}

}  // namespace davo
