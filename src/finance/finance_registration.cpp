#include "finance/finance_registration.h"

namespace davo {

void registerFinanceLogic() {
    registerFinanceReminderSources();
}

}  // namespace davo
