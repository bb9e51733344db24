#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace davo {

struct ReminderEntry;

// One desktop notification planned for a reminder.
struct PlannedNotification {
    QString kind;   // "lead3" (three days ahead), "due" (on the day) or "now" (single notice)
    QString title;  // the reminder's module title
    QString body;
    QDateTime day;  // local midnight of the day it is shown on

    // "due@2025-06-25: Çek · Depo A: bugün."
    QString toString() const;
};

// An entry more than three days ahead gets a notice three days before and one on the day;
// anything nearer (or past) gets one notice carrying its message, on its own day.
QList<PlannedNotification> planReminderNotifications(const ReminderEntry& entry, const QDateTime& now);
// 09:00 on the day, or five seconds after `now` when that moment has passed.
QDateTime notificationFireTime(const QDateTime& day, const QDateTime& now);
// The id of a reminder's notification: a fixed hash of "<entry id>#<kind>", 31 bits. The same
// entry and kind give the same id in every run, so planning again replaces instead of adding.
int reminderNotificationId(const QString& entryId, const QString& kind);

// Desktop notifications: the reminders planned for 09:00 and the daily expiry summary,
// rebuilt by each resync while the switch is on, and single notices shown at once for other
// modules. Nothing here throws to its caller except a failed write of the switch.
class NotificationService {
public:
    static constexpr int kExpirySummaryId = 5458772;

    static bool isEnabled();
    // Replaces every planned notification by the current plan in one step; does nothing while
    // switched off, and keeps the old plan when the new one could not be handed over. Times are
    // planned in the local zone (09:00 local stays 09:00 after a zone or daylight-saving change).
    static void resync();
    // The resync after a change in the records: handed over only when what it plans (ids, texts,
    // days) differs from what the last resync of this run handed over, and then planning anew only
    // what changed: a notice handed over before and unchanged keeps its moment, and one already
    // shown is not shown again, so saving an unrelated record never repeats a notice.
    static void resyncAfterChange();

    // Shows one desktop notification at once, whatever the switch says; any failure of the
    // platform is swallowed (written to the debug console).
    static void showNow(const QString& body, int id, const QString& title);

    // Prepares the notifications; the desktop asks for no permission, so this is true unless
    // the preparation a test hands in refuses.
    static bool requestPermission();
    // On: asks for permission first and stores nothing when it is refused (false), else stores
    // the switch and resyncs. Off: stores the switch and cancels every planned notification. A
    // failed write is thrown.
    static bool setEnabled(bool enabled);

    // The body of the daily expiry summary at a moment, none when there is nothing to say; set
    // by the expiry register's area at start-up (no summary until then).
    static void setExpirySummaryBody(std::function<std::optional<QString>(const QDateTime&)> body);

    // Tests: the preparation step (an empty function restores the real one).
    static void setPreparerForTests(std::function<bool()> preparer);
    // Tests: the body of the expiry summary at a moment (an empty function restores the
    // registered one).
    static void setExpiryBodyForTests(std::function<std::optional<QString>(const QDateTime&)> body);
    // Tests: forget that the platform was prepared.
    static void resetForTests();
};

// The stored switch of desktop notifications: "push_notifications_enabled" in "be_settings".
class NotificationSettingsRepository {
public:
    // False when nothing is stored or the box is not open.
    bool isEnabled() const;
    void setEnabled(bool enabled) const;
};

}  // namespace davo
