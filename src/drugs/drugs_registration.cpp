#include "drugs/drugs_registration.h"

#include "catalogue/tool_keys.h"
#include "catalogue/tool_search.h"

namespace davo {

void registerDrugsLogic() {
    ToolSearchRows::add({190,
                         tool_keys::kDrugDatabase,
                         "medication",
                         {"ilaç", "barkod", "etken madde", "eşdeğer", "sgk", "ek-4", "atc", "fiyat"},
                         AppFeature::drugDb});
    ToolSearchRows::add(
        {200,
         tool_keys::kTurkishPharmacopoeia,
         "menu_book",
         {"farmakope", "türk farmakopesi", "monograf", "latince", "avrupa farmakopesi", "majistral", "tf"},
         AppFeature::drugDb});
}

}  // namespace davo
