#include "agenda/recall_watcher.h"

#include "agenda/pharma_event.h"
#include "core/app_settings.h"
#include "core/box_store.h"
#include "core/settings_keys.h"

namespace davo {

bool RecallWatcher::isEnabled() const {
    return settingBool(settings_keys::kRecallEnabled, true);
}

void RecallWatcher::setEnabled(bool enabled) {
    storeSetting(settings_keys::kRecallEnabled, enabled);
}

std::optional<QDateTime> RecallWatcher::lastCheck() {
    return storedSettingsTime(QStringLiteral("recall:at"));
}

}  // namespace davo
