#pragma once

#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>
#include <memory>

#include "utils/platform/desktop_notifier.h"

class QFileSystemWatcher;
class QLockFile;

namespace davo {

class FreedesktopNotifications;

// The helper that shows planned notifications while the program is closed: started at login and
// by the program after each resync. It reads the plan file, shows what is due (an entry already
// past once, at start), takes shown entries out of the plan, and sleeps until the next one. A
// new plan written meanwhile is read at once. It stops when the plan is empty, removed (switched
// off) or unreadable, and when another helper of the same user already runs. What it showed is
// never shown again in the same run, even when the plan cannot be rewritten; an entry the
// notification service would not take is kept and tried again at the next wake.
class NotificationHelper : public QObject {
    Q_OBJECT
public:
    explicit NotificationHelper(const QString& busAddress = {}, QObject* parent = nullptr);
    ~NotificationHelper() override;

    // Takes the lock and reads the plan; false when another helper holds the lock. `finished`
    // follows (from the event loop) whenever the helper has nothing more to do.
    bool start();
    // The moment the helper wakes for the next entry; invalid when there is none.
    QDateTime nextDue() const { return nextDue_; }

    // At most this many due entries are shown one by one at a wake; the rest share one summary.
    static constexpr int kShownAtOnce = 5;

Q_SIGNALS:
    void finished();

private:
    void reload();
    void planFolderChanged();
    // Shows what is due now; false when the service refused something that is to be tried again.
    bool showDue(QList<ScheduledNotice> due);
    void finish(const QString& why);

    QString busAddress_;
    std::unique_ptr<QLockFile> lock_;
    std::unique_ptr<FreedesktopNotifications> desktop_;
    QFileSystemWatcher* watcher_ = nullptr;
    QTimer timer_;
    QDateTime nextDue_;
    QByteArray planStamp_;  // the plan file as last read
    QSet<QString> shown_;   // what this run has shown (or summed up)
    bool rewriteLogged_ = false;
    bool done_ = false;
};

// `davo --bildirimler`: the program started as the notification helper.
bool isNotificationHelperMode(int argc, char** argv);
// Runs the helper in a process of its own (no window) until it has nothing more to do.
int runNotificationHelper(int argc, char** argv);

}  // namespace davo
