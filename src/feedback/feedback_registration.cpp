#include "feedback/feedback_registration.h"

#include "catalogue/tool_keys.h"
#include "catalogue/tool_search.h"

namespace davo {

void registerFeedbackLogic() {
    ToolSearchRows::add({300,
                         tool_keys::kSuggestions,
                         "lightbulb_outline",
                         {"öneri", "istek", "geri bildirim"},
                         AppFeature::suggestions});
}

}  // namespace davo
