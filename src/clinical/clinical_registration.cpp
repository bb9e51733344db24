#include "clinical/clinical_registration.h"

#include "catalogue/tool_keys.h"
#include "catalogue/tool_search.h"

namespace davo {

void registerClinicalLogic() {
    ToolSearchRows::add({210,
                         tool_keys::kInteractionChecker,
                         "compare_arrows",
                         {"etkileşim", "ilaç etkileşimi", "cyp", "qt", "serotonin"},
                         AppFeature::interactions});
    ToolSearchRows::add({270,
                         tool_keys::kPrescriptionCheck,
                         "fact_check",
                         {"reçete", "kontrol", "renkli reçete", "sut", "endikasyon"},
                         AppFeature::prescriptionCheck});
}

}  // namespace davo
