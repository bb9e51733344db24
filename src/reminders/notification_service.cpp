#include "reminders/notification_service.h"

#include <QDebug>
#include <exception>

#include "core/app_settings.h"
#include "core/box_store.h"
#include "core/settings_keys.h"
#include "utils/platform/desktop_notifier.h"

namespace davo {

namespace {

std::function<bool()>& preparer() {
    static std::function<bool()> p;
    return p;
}
}  // namespace

bool NotificationService::requestPermission() {
    // Nothing is scheduled yet, so there is nothing to prepare that could fail.
    return preparer() ? preparer()() : true;
}

void NotificationService::showNow(const QString& body, int id, const QString& title) {
    try {
        if (!requestPermission()) return;
        DesktopNotifier::instance().show(id, title, body);
    } catch (const std::exception& e) {
        qDebug().noquote() << "Bildirim gösterilemedi:" << e.what();
    } catch (...) {
        qDebug().noquote() << "Bildirim gösterilemedi.";
    }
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
    return settingBool(settings_keys::kPushNotificationsEnabled, false);
}

void NotificationSettingsRepository::setEnabled(bool enabled) const {
    storeSetting(settings_keys::kPushNotificationsEnabled, enabled);
}

}  // namespace davo
