#include "feedback/ui/feedback_ui.h"

#include "ui/kit/module_screens.h"

namespace davo {

void registerFeedbackUi() {
    ModuleScreens::registerStandIn(QStringLiteral("feedback"), QStringLiteral("Geri Bildirimler"));
}

}  // namespace davo
