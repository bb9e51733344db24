#include "reminders/notification_follower.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <memory>

#include "core/box_catalogue.h"
#include "core/box_store.h"
#include "reminders/notification_service.h"
#include "utils/clock_timer.h"
#include "utils/test_resets.h"

namespace davo {

namespace {

std::unique_ptr<NotificationFollower>& current() {
    static std::unique_ptr<NotificationFollower> follower;
    return follower;
}

}  // namespace

NotificationFollower::NotificationFollower() : timer_(new ClockTimer(this)) {
    timer_->setSingleShot(true);
    timer_->setInterval(kGatherMsecs);
    connect(timer_, &ClockTimer::timeout, this, [] { NotificationService::resyncAfterChange(); });
    watchId_ = BoxWrites::watch([this](const QString& boxName) { noteWrite(boxName); });
}

NotificationFollower::~NotificationFollower() {
    BoxWrites::unwatch(watchId_);
}

void NotificationFollower::start() {
    if (!current()) current().reset(new NotificationFollower());
}

void NotificationFollower::stop() {
    current().reset();
}

void NotificationFollower::noteWrite(const QString& boxName) {
    // Every source of a reminder, the switch and the reminder settings live in these boxes.
    if (!personalBoxNames().contains(boxName)) return;
    // The wait starts at the first write and is not pushed back by later ones, so a long run of
    // writes is still planned within a few seconds. Writes may come from worker threads; the
    // timer is started on the follower's own.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!timer_->isActive()) timer_->start();
        },
        Qt::AutoConnection);
}

namespace {
const TestResets::On kTestReset(ResetStage::State, [] { NotificationFollower::stop(); });
}  // namespace

}  // namespace davo
