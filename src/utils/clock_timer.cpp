#include "utils/clock_timer.h"

#include <QCoreApplication>
#include <QList>
#include <QThread>
#include <algorithm>

#include "utils/clock.h"
#include "utils/test_resets.h"

namespace davo {

namespace {

// Timers waiting on the pinned clock. Only the UI thread starts timers and moves the clock.
QList<ClockTimer*>& pending() {
    static QList<ClockTimer*> list;
    return list;
}

}  // namespace

ClockTimer::ClockTimer(QObject* parent) : QObject(parent) {
    connect(&real_, &QTimer::timeout, this, [this] {
        if (singleShot_) real_.stop();
        Q_EMIT timeout();
    });
}

ClockTimer::~ClockTimer() {
    pending().removeAll(this);
}

void ClockTimer::start(int msecs) {
    interval_ = msecs;
    start();
}

void ClockTimer::start() {
    stop();
    if (Clock::isFixed()) {
        due_ = Clock::now().addMSecs(interval_);
        pending().append(this);
        return;
    }
    real_.start(interval_);
}

void ClockTimer::stop() {
    real_.stop();
    due_.reset();
    pending().removeAll(this);
}

bool ClockTimer::isActive() const {
    return due_.has_value() || real_.isActive();
}

void ClockTimer::singleShot(int msecs, QObject* context, std::function<void()> job) {
    // The timer is the context's child: it goes with the context and never fires into a dead one.
    auto* timer = new ClockTimer(context);
    timer->setSingleShot(true);
    connect(timer, &ClockTimer::timeout, timer, [timer, job = std::move(job)]() mutable {
        timer->deleteLater();
        // Moved out first: the job may delete the context, and with it this timer and lambda.
        const std::function<void()> run = std::move(job);
        run();
    });
    timer->start(msecs);
}

void ClockTimer::fire() {
    if (singleShot_) {
        stop();
    } else {
        due_ = due_->addMSecs(std::max(interval_, 1));
    }
    Q_EMIT timeout();
}

void ClockTimer::fireDue() {
    if (!QCoreApplication::instance() || QThread::currentThread() != QCoreApplication::instance()->thread())
        return;
    // A slot may start, stop or delete timers: pick the earliest due one afresh each round.
    for (;;) {
        const QDateTime now = Clock::now();
        ClockTimer* next = nullptr;
        for (ClockTimer* t : pending())
            if (*t->due_ <= now && (!next || *t->due_ < *next->due_)) next = t;
        if (!next) return;
        next->fire();
    }
}

namespace {
// Timers that outlive a test must not fire into the next one from the old pinned moment.
const TestResets::On kTestReset(ResetStage::Seams, [] {
    const QList<ClockTimer*> timers = pending();
    for (ClockTimer* t : timers) t->stop();
});
}  // namespace

}  // namespace davo
