#include "reminders/notification_service.h"

#include <QDebug>
#include <exception>

#include "core/app_settings.h"
#include "core/box_store.h"
#include "core/settings_keys.h"
#include "reminders/reminder_service.h"
#include "utils/clock.h"
#include "utils/platform/desktop_notifier.h"
#include "utils/tr_date.h"

namespace davo {

namespace {

struct State {
    std::function<bool()> preparer;
    std::function<std::optional<QString>(const QDateTime&)> expiryBody;
    std::function<std::optional<QString>(const QDateTime&)> registeredExpiryBody;
    bool zonesReady = false;
    bool pluginReady = false;
    QTimeZone zone;
};

State& state() {
    static State s;
    return s;
}

// Loads the zone once and prepares the platform once; failures are not retried in the same run.
bool ensureInit() {
    State& s = state();
    if (!s.zonesReady) {
        s.zone = QTimeZone(QByteArrayLiteral("Europe/Istanbul"));
        if (!s.zone.isValid()) s.zone = QTimeZone::systemTimeZone();
        s.zonesReady = true;
    }
    bool prepared = true;
    if (s.preparer) {
        try {
            prepared = s.preparer();
        } catch (...) {
            prepared = false;
        }
    }
    s.pluginReady = true;
    return prepared;
}

void logFailure(const char* what, const std::exception* e) {
    if (e)
        qDebug().noquote() << what << e->what();
    else
        qDebug().noquote() << what;
}

void schedule(int id, const QString& title, const QString& body, const QDateTime& at) {
    try {
        DesktopNotifier::instance().scheduleAt(id, title, body, at);
    } catch (const std::exception& e) {
        logFailure("Bildirim planlanamadı:", &e);
    } catch (...) {
        logFailure("Bildirim planlanamadı.", nullptr);
    }
}

void scheduleExpirySummary(const QDateTime& now) {
    std::optional<QString> body;
    try {
        const State& s = state();
        if (s.expiryBody)
            body = s.expiryBody(now);
        else if (s.registeredExpiryBody)
            body = s.registeredExpiryBody(now);
    } catch (...) {
        return;
    }
    if (!body) return;
    const QDateTime at(now.date().addDays(1), QTime(9, 0));
    schedule(NotificationService::kExpirySummaryId, QStringLiteral("SKT / Stok Takibi"), *body,
             at.toTimeZone(NotificationService::zone()));
}

}  // namespace

QString PlannedNotification::toString() const {
    return kind + QStringLiteral("@") + day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(": ") +
           body;
}

QList<PlannedNotification> planReminderNotifications(const ReminderEntry& entry, const QDateTime& now) {
    const QDateTime day = dateOnly(entry.date);
    if (daysBetween(now, entry.date) > 3)
        return {{QStringLiteral("lead3"), entry.title, entry.subtitle + QStringLiteral(": 3 gün kaldı."),
                 day.date().addDays(-3).startOfDay()},
                {QStringLiteral("due"), entry.title, entry.subtitle + QStringLiteral(": bugün."), day}};
    return {{QStringLiteral("now"), entry.title, entry.message, day}};
}

QDateTime notificationFireTime(const QDateTime& day, const QDateTime& now) {
    const QDateTime nine(day.date(), QTime(9, 0));
    return nine > now ? nine : now.addSecs(5);
}

int reminderNotificationId(const QString& entryId, const QString& kind) {
    // FNV-1a over the UTF-8 text: the same in every run, unlike the seeded hash of Qt's containers.
    quint32 h = 2166136261u;
    const QByteArray bytes = (entryId + QLatin1Char('#') + kind).toUtf8();
    for (const char ch : bytes) {
        h ^= quint8(ch);
        h *= 16777619u;
    }
    return int(h & 0x7fffffffu);
}

bool NotificationService::isEnabled() {
    return NotificationSettingsRepository().isEnabled();
}

QTimeZone NotificationService::zone() {
    ensureInit();
    return state().zone;
}

void NotificationService::resync() {
    try {
        if (!isEnabled()) return;
    } catch (...) {
        return;
    }
    ensureInit();
    try {
        DesktopNotifier::instance().cancelAll();
    } catch (const std::exception& e) {
        logFailure("Planlı bildirimler kaldırılamadı:", &e);
        return;
    } catch (...) {
        logFailure("Planlı bildirimler kaldırılamadı.", nullptr);
        return;
    }
    const QDateTime now = Clock::now();
    QList<ReminderEntry> entries;
    try {
        entries = ReminderService().collect(now);
    } catch (const std::exception& e) {
        logFailure("Hatırlatmalar okunamadı:", &e);
    } catch (...) {
        logFailure("Hatırlatmalar okunamadı.", nullptr);
    }
    const QTimeZone tz = state().zone;
    for (const ReminderEntry& entry : entries)
        for (const PlannedNotification& p : planReminderNotifications(entry, now))
            schedule(reminderNotificationId(entry.id, p.kind), p.title, p.body,
                     notificationFireTime(p.day, now).toTimeZone(tz));
    scheduleExpirySummary(now);
}

void NotificationService::showNow(const QString& body, int id, const QString& title) {
    try {
        ensureInit();
        DesktopNotifier::instance().show(id, title, body);
    } catch (const std::exception& e) {
        logFailure("Bildirim gösterilemedi:", &e);
    } catch (...) {
        logFailure("Bildirim gösterilemedi.", nullptr);
    }
}

bool NotificationService::requestPermission() {
    return ensureInit();
}

bool NotificationService::setEnabled(bool enabled) {
    if (enabled) {
        if (!requestPermission()) return false;
        NotificationSettingsRepository().setEnabled(true);
        resync();
        return true;
    }
    NotificationSettingsRepository().setEnabled(false);
    ensureInit();
    try {
        DesktopNotifier::instance().cancelAll();
    } catch (...) {
        logFailure("Planlı bildirimler kaldırılamadı.", nullptr);
    }
    return true;
}

void NotificationService::setPreparerForTests(std::function<bool()> p) {
    state().preparer = std::move(p);
}

void NotificationService::setExpirySummaryBody(std::function<std::optional<QString>(const QDateTime&)> body) {
    state().registeredExpiryBody = std::move(body);
}

void NotificationService::setExpiryBodyForTests(
    std::function<std::optional<QString>(const QDateTime&)> body) {
    state().expiryBody = std::move(body);
}

void NotificationService::resetForTests() {
    State& s = state();
    s.preparer = {};
    s.expiryBody = {};
    s.zonesReady = false;
    s.pluginReady = false;
}

bool NotificationSettingsRepository::isEnabled() const {
    return settingBool(settings_keys::kPushNotificationsEnabled, false);
}

void NotificationSettingsRepository::setEnabled(bool enabled) const {
    storeSetting(settings_keys::kPushNotificationsEnabled, enabled);
}

}  // namespace davo
