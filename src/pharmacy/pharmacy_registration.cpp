#include "pharmacy/pharmacy_registration.h"

#include "finance/net_worth.h"
#include "pharmacy/pharmacy_position.h"

namespace davo {

void registerPharmacyLogic() {
    registerPharmacyReminderSources();
    setBusinessPositionSource([] { return loadPharmacyPositionSources().build().net(); });
}

}  // namespace davo
