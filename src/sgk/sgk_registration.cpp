/*
 * Enters the invoice, payment and portal detail boxes as needing a password for backup and the
 * country box as open, then registers the position source.
 */
#include "sgk/sgk_registration.h"

#include "core/box_catalogue.h"
#include "sgk/sgk_position.h"
#include "sgk/sgk_repository.h"

namespace davo {

void registerSgkLogic() {
    using B = RecordBoxes::Backup;
    RecordBoxes::add(SgkRepository::kInvoicesBox, B::needsPassword);
    RecordBoxes::add(SgkRepository::kPaymentsBox, B::needsPassword);
    RecordBoxes::add(SgkRepository::kMedulaBox, B::needsPassword);
    RecordBoxes::add(SgkRepository::kCountriesBox, B::open);
    registerSgkPositionSource();
}

}  // namespace davo
