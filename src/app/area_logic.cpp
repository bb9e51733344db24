#include "app/area_logic.h"

#include "business/business_registration.h"
#include "drugs/drug_search_source.h"
#include "finance/finance_registration.h"
#include "pharmacy/pharmacy_registration.h"
#include "reminders/reminders_registration.h"

namespace davo {

void registerAllAreaLogic() {
    registerDrugSearch();
    registerRemindersLogic();
    registerBusinessLogic();
    registerFinanceLogic();
    registerPharmacyLogic();
}

}  // namespace davo
