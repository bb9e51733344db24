#include "feedback/feedback_registration.h"

namespace davo {

void registerFeedbackLogic() {
    // Its row of the tool search is data (tools.json); nothing else of its logic is handed down.
}

}  // namespace davo
