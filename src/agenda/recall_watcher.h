#pragma once

#include <qcoro/qcorotask.h>

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <optional>

#include "agenda/titck_feed.h"

namespace davo {

class ClockTimer;

// Watches the agency's recall announcements while the program runs: 20 seconds after start and
// then every 3 hours it loads the recall list, remembers the links it has seen ("recall:seen",
// oldest first, at most 400), counts the new ones as unread and shows a desktop notification for
// each (a single summary for more than three). The first look only takes note of what is already
// published. Its state lives in "be_settings"; without the box it looks at nothing.
class RecallWatcher : public QObject {
    Q_OBJECT
public:
    static constexpr int kSummaryId = 1380270913;  // 0x52454341, "RECA"
    static constexpr int kSeenCap = 400;

    static RecallWatcher& instance();

    // Starts the timers once; a second call does nothing.
    void start();
    bool isStarted() const { return started_; }

    // One look; the new recalls (none on the first look, when disabled, too early or on failure).
    QCoro::Task<QList<Announcement>> check();

    // "recall:enabled" in "be_settings"; on when nothing is stored or the box is not open.
    bool isEnabled() const;
    // Stores the switch (nothing without the box) and notifies; a failed write is thrown.
    void setEnabled(bool enabled);
    // "recall:unread"; 0 when absent or without the box.
    int unreadCount() const;
    // Clears the unread count (no write when it is 0 already).
    void markRead();
    // Whether "recall:seen" holds a text: the first look has been taken.
    bool hasBaseline() const;
    // The stored links, oldest first, without repeats.
    QStringList seen() const;

    // The last successful look, "recall:at" (ISO-8601); none when missing, unreadable, later than
    // now (a clock set back must not silence the watcher until then) or without the box.
    static std::optional<QDateTime> lastCheck();

    // The notification id of one recall: a fixed 31-bit hash of its link.
    static int notificationId(const QString& url);

    // Tests: stops the timers and forgets that it was started.
    void resetForTests();

Q_SIGNALS:
    void changed();

private:
    RecallWatcher() = default;
    void runCheckSwallowingErrors();

    bool started_ = false;
    QPointer<ClockTimer> first_;
    QPointer<ClockTimer> periodic_;
};

}  // namespace davo
