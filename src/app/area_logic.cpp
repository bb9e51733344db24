#include "app/area_logic.h"

#include "accounts/accounts_registration.h"
#include "agenda/agenda_registration.h"
#include "business/business_registration.h"
#include "calculators/calculators_registration.h"
#include "clinical/clinical_registration.h"
#include "drugs/drug_search_source.h"
#include "drugs/drugs_registration.h"
#include "feedback/feedback_registration.h"
#include "finance/finance_registration.h"
#include "kb/kb_registration.h"
#include "patients/patients_registration.h"
#include "pharmacy/pharmacy_registration.h"
#include "reminders/reminders_registration.h"
#include "sgk/sgk_registration.h"

namespace davo {

void registerAllAreaLogic() {
    registerAccountsLogic();
    registerKbLogic();
    registerCalculatorsLogic();
    registerDrugsLogic();
    registerDrugSearch();
    registerClinicalLogic();
    registerAgendaLogic();
    registerRemindersLogic();
    registerBusinessLogic();
    registerFinanceLogic();
    registerSgkLogic();
    registerPharmacyLogic();
    registerPatientsLogic();
    registerFeedbackLogic();
}

}  // namespace davo
