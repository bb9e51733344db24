#include "reminders/notification_service.h"

#include <QDebug>
#include <QHash>
#include <QSet>
#include <exception>

#include "catalogue/tool_keys.h"
#include "core/app_settings.h"
#include "core/box_store.h"
#include "core/settings_keys.h"
#include "reminders/reminder_service.h"
#include "utils/clock.h"
#include "utils/platform/desktop_notifier.h"
#include "utils/test_resets.h"
#include "utils/tr_date.h"

namespace davo {

namespace {

struct State {
    std::function<bool()> preparer;
    std::function<std::optional<QString>(const QDateTime&)> expiryBody;
    std::function<std::optional<QString>(const QDateTime&)> registeredExpiryBody;
    bool pluginReady = false;
    // What the last plan handed over in this run planned (each notice's identity, in plan order)
    // and when each was to be shown; none before the first and after a cancel.
    std::optional<QStringList> handedOver;
    QHash<QString, QDateTime> handedAt;
};

State& state() {
    static State s;
    return s;
}

// Prepares the platform; a failure is not retried in the same run. Planned times are local
// wall-clock times, so no zone needs loading.
bool ensureInit() {
    State& s = state();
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

std::optional<ScheduledNotice> expirySummary(const QDateTime& now) {
    std::optional<QString> body;
    try {
        const State& s = state();
        if (s.expiryBody)
            body = s.expiryBody(now);
        else if (s.registeredExpiryBody)
            body = s.registeredExpiryBody(now);
    } catch (...) {
        return std::nullopt;
    }
    if (!body) return std::nullopt;
    return ScheduledNotice{NotificationService::kExpirySummaryId, QString(tool_keys::kExpiry), *body,
                           QDateTime(now.date().addDays(1), QTime(9, 0))};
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

namespace {

// A notice and its moment to the second, as the helper's plan file keeps it.
QString identity(const ScheduledNotice& n) {
    return QString::number(n.id) + QLatin1Char('\x1f') + n.title + QLatin1Char('\x1f') + n.body +
           QLatin1Char('@') + QString::number(n.at.toSecsSinceEpoch());
}

// After a write only what it changed is planned anew: a notice handed over before with the same
// identity and day keeps its moment, and one whose moment has passed and that is no longer
// waiting was shown already, so it stays out. Otherwise an overdue reminder would be announced
// again by every unrelated save.
QList<ScheduledNotice> keepWhatWasPlanned(const QList<ScheduledNotice>& plan, const QStringList& keys,
                                          const QDateTime& now, QHash<QString, QDateTime>* handedAt) {
    std::optional<QSet<QString>> waiting;
    try {
        if (const auto pending = DesktopNotifier::instance().pendingPlan()) {
            waiting.emplace();
            for (const ScheduledNotice& n : *pending) waiting->insert(identity(n));
        }
    } catch (...) {
        // Unknown: a notice whose moment has passed counts as shown.
    }
    const QHash<QString, QDateTime> before = *handedAt;
    handedAt->clear();
    QList<ScheduledNotice> out;
    for (qsizetype i = 0; i < plan.size(); ++i) {
        ScheduledNotice n = plan[i];
        const auto old = before.constFind(keys[i]);
        if (old != before.constEnd()) {
            n.at = *old;
            const bool stillWaiting = waiting && waiting->contains(identity(n));
            if (n.at <= now && !stillWaiting) {
                handedAt->insert(keys[i], n.at);
                continue;
            }
        }
        handedAt->insert(keys[i], n.at);
        out.append(n);
    }
    return out;
}

// Plans every reminder and the expiry summary. With `afterWrite`, nothing is handed over while
// the plan's notifications are those handed over last, and what is unchanged keeps its moment.
void resyncPlan(bool afterWrite) {
    try {
        if (!NotificationService::isEnabled()) return;
    } catch (...) {
        return;
    }
    ensureInit();
    const QDateTime now = Clock::now();
    QList<ReminderEntry> entries;
    try {
        entries = ReminderService().collect(now);
    } catch (const std::exception& e) {
        logFailure("Hatırlatmalar okunamadı:", &e);
    } catch (...) {
        logFailure("Hatırlatmalar okunamadı.", nullptr);
    }
    QList<ScheduledNotice> plan;
    QStringList planned;
    for (const ReminderEntry& entry : entries)
        for (const PlannedNotification& p : planReminderNotifications(entry, now)) {
            plan.append({reminderNotificationId(entry.id, p.kind), p.title, p.body,
                         notificationFireTime(p.day, now)});
            planned << QString::number(plan.last().id) + p.title + p.toString();
        }
    if (const std::optional<ScheduledNotice> summary = expirySummary(now)) {
        plan.append(*summary);
        planned << summary->body + summary->at.toString(Qt::ISODate);
    }
    State& s = state();
    if (afterWrite && s.handedOver == planned) return;
    QHash<QString, QDateTime> handedAt;
    if (afterWrite && s.handedOver) {
        handedAt = s.handedAt;
        plan = keepWhatWasPlanned(plan, planned, now, &handedAt);
    } else {
        for (qsizetype i = 0; i < plan.size(); ++i) handedAt.insert(planned[i], plan[i].at);
    }
    // The whole plan replaces the old one in one step; when that fails the old plan stays.
    try {
        DesktopNotifier::instance().replacePlan(plan);
        s.handedOver = planned;
        s.handedAt = handedAt;
    } catch (const std::exception& e) {
        logFailure("Bildirim planı kaydedilemedi:", &e);
    } catch (...) {
        logFailure("Bildirim planı kaydedilemedi.", nullptr);
    }
}

}  // namespace

void NotificationService::resync() {
    resyncPlan(false);
}

void NotificationService::resyncAfterChange() {
    resyncPlan(true);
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
    state().handedOver.reset();
    state().handedAt.clear();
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
    s.pluginReady = false;
    s.handedOver.reset();
    s.handedAt.clear();
}

bool NotificationSettingsRepository::isEnabled() const {
    return settingBool(settings_keys::kPushNotificationsEnabled, false);
}

void NotificationSettingsRepository::setEnabled(bool enabled) const {
    storeSetting(settings_keys::kPushNotificationsEnabled, enabled);
}

namespace {
const TestResets::On kTestReset(ResetStage::State, [] { NotificationService::resetForTests(); });
}  // namespace

}  // namespace davo
