#include "sgk/sgk_registration.h"

#include "catalogue/tool_keys.h"
#include "catalogue/tool_search.h"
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
    ToolSearchRows::add({430,
                         tool_keys::kSgkReceivables,
                         "health_and_safety",
                         {"sgk", "alacak", "fatura", "ödeme", "medula", "kesinti", "tahsilat"},
                         AppFeature::personal});
    registerSgkPositionSource();
}

}  // namespace davo
