/*
 * Hooks the pharmacy's boxes, reminder source and net position into the shared registries, which
 * then reach them without naming the pharmacy.
 */
#include "pharmacy/pharmacy_registration.h"

#include "core/box_catalogue.h"
#include "finance/net_worth.h"
#include "pharmacy/pharmacy_data_repository.h"
#include "pharmacy/pharmacy_position.h"
#include "pharmacy/pharmacy_task_repository.h"

namespace davo {

void registerPharmacyLogic() {
    RecordBoxes::add(PharmacyDataRepository::kBox, RecordBoxes::Backup::needsPassword);
    RecordBoxes::add(PharmacyTaskRepository::kTasksBox, RecordBoxes::Backup::open);
    RecordBoxes::add(PharmacyTaskRepository::kDoneBox, RecordBoxes::Backup::open);
    registerPharmacyReminderSources();
    // The position is loaded on each call of the lambda, not at registration.
    setBusinessPositionSource([] { return loadPharmacyPosition().net(); });
}

}  // namespace davo
