#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

#include "utils/clock_timer.h"
#include "utils/platform/desktop_notifier.h"

namespace davo {

// Planned notifications kept in the running program. One timer waits for the earliest; it never
// waits longer than an hour at a time, so a far moment (beyond what one timer can wait) and a
// clock that was moved are both caught up with.
class NotificationSchedule : public QObject {
    Q_OBJECT
public:
    using Fire = std::function<void(int id, const QString& title, const QString& body)>;
    explicit NotificationSchedule(Fire fire);

    void add(int id, const QString& title, const QString& body, const QDateTime& at);
    void clear();
    int size() const { return int(items_.size()); }
    // What is still waiting to be shown, in the order it was added.
    QList<ScheduledNotice> pending() const;

private:
    struct Item {
        int id = 0;
        QString title;
        QString body;
        qint64 atMs = 0;  // UTC milliseconds
    };
    void arm();
    void fireDue();

    Fire fire_;
    QList<Item> items_;
    ClockTimer timer_;
};

}  // namespace davo
