#include "patients/ui/patients_ui.h"

#include "kb/arac_tanimi.h"
#include "patients/patient_repository.h"
#include "patients/ui/patient_gate_screen.h"

namespace davo {

void registerPatientsUi() {
    const auto gate = [] { return new PatientGateScreen; };
    ToolScreens::setScreen(QStringLiteral("HASTA TAKİP ASİSTANI"), gate);
    ToolScreens::setSearchScreen(QStringLiteral("Hasta Takip Asistanı"), gate);
    ToolScreens::setCount(QStringLiteral("HASTA TAKİP ASİSTANI"),
                          [] { return PatientRepository::dueFollowUpCount(); });
    PatientRepository::registerRestoreHook();
}

}  // namespace davo
