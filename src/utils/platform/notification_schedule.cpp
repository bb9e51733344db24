#include "utils/platform/notification_schedule.h"

#include <algorithm>

#include "utils/clock.h"

namespace davo {

namespace {
constexpr qint64 kLongestWaitMs = 60 * 60 * 1000;
}  // namespace

NotificationSchedule::NotificationSchedule(Fire fire) : fire_(std::move(fire)) {
    timer_.setSingleShot(true);
    connect(&timer_, &ClockTimer::timeout, this, [this] { fireDue(); });
}

void NotificationSchedule::add(int id, const QString& title, const QString& body, const QDateTime& at) {
    items_.removeIf([id](const Item& i) { return i.id == id; });
    items_.append({id, title, body, at.toMSecsSinceEpoch()});
    arm();
}

QList<ScheduledNotice> NotificationSchedule::pending() const {
    QList<ScheduledNotice> out;
    for (const Item& i : items_) out.append({i.id, i.title, i.body, QDateTime::fromMSecsSinceEpoch(i.atMs)});
    return out;
}

void NotificationSchedule::clear() {
    items_.clear();
    timer_.stop();
}

void NotificationSchedule::arm() {
    if (items_.isEmpty()) {
        timer_.stop();
        return;
    }
    qint64 earliest = items_.first().atMs;
    for (const Item& i : items_) earliest = std::min(earliest, i.atMs);
    const qint64 wait = earliest - Clock::now().toMSecsSinceEpoch();
    // Whole seconds are exact enough for a later notification; one already due fires at once
    // (a very coarse timer could hold it up to a second).
    timer_.setTimerType(wait < 1000 ? Qt::PreciseTimer : Qt::VeryCoarseTimer);
    timer_.start(int(std::clamp<qint64>(wait, 0, kLongestWaitMs)));
}

void NotificationSchedule::fireDue() {
    const qint64 now = Clock::now().toMSecsSinceEpoch();
    QList<Item> due;
    items_.removeIf([&](const Item& i) {
        if (i.atMs > now) return false;
        due.append(i);
        return true;
    });
    std::stable_sort(due.begin(), due.end(), [](const Item& a, const Item& b) { return a.atMs < b.atMs; });
    for (const Item& i : due) {
        try {
            fire_(i.id, i.title, i.body);
        } catch (...) {
            // A notification the platform could not show is simply not shown.
        }
    }
    arm();
}

}  // namespace davo
