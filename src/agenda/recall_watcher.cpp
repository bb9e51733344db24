#include "agenda/recall_watcher.h"

#include "agenda/pharma_event.h"
#include "core/app_settings.h"
#include "core/box_store.h"

namespace davo {

namespace {
const char kKey[] = "recall:enabled";
}

bool RecallWatcher::isEnabled() const {
    DataBox* box = settingsBox();
    if (!box) return true;
    const QVariant v = box->get(QString::fromLatin1(kKey));
    return v.typeId() == QMetaType::Bool ? v.toBool() : true;
}

void RecallWatcher::setEnabled(bool enabled) {
    if (DataBox* box = settingsBox()) box->put(QString::fromLatin1(kKey), enabled);
}

std::optional<QDateTime> RecallWatcher::lastCheck() {
    return storedSettingsTime(QStringLiteral("recall:at"));
}

}  // namespace davo
