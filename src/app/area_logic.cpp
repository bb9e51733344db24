#include "app/area_logic.h"

#include <QDebug>

#include "accounts/accounts_registration.h"
#include "agenda/agenda_registration.h"
#include "business/business_registration.h"
#include "calculators/calculators_registration.h"
#include "catalogue/tool_catalogue.h"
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
    // The rows of the tool catalogue, from the areas' data files; the registrations below and the
    // screen registrations hand in what the rows open.
    ToolCatalogue::load();
    for (const QString& error : ToolCatalogue::errors())
        qWarning().noquote() << QStringLiteral("Araç kataloğu okunamadı:") << error;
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
