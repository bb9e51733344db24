#include "reminders/notification_service.h"

#include "core/app_settings.h"
#include "core/box_store.h"

namespace davo {

namespace {
const char kKey[] = "push_notifications_enabled";

std::function<bool()>& preparer() {
    static std::function<bool()> p;
    return p;
}
}  // namespace

bool NotificationService::requestPermission() {
    // Nothing is scheduled yet, so there is nothing to prepare that could fail.
    return preparer() ? preparer()() : true;
}

bool NotificationService::setEnabled(bool enabled) {
    if (enabled && !requestPermission()) return false;
    NotificationSettingsRepository().setEnabled(enabled);
    return true;
}

void NotificationService::setPreparerForTests(std::function<bool()> p) {
    preparer() = std::move(p);
}

bool NotificationSettingsRepository::isEnabled() const {
    DataBox* box = settingsBox();
    if (!box) return false;
    const QVariant v = box->get(QString::fromLatin1(kKey));
    return v.typeId() == QMetaType::Bool && v.toBool();
}

void NotificationSettingsRepository::setEnabled(bool enabled) const {
    if (DataBox* box = settingsBox()) box->put(QString::fromLatin1(kKey), enabled);
}

}  // namespace davo
