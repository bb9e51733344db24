#pragma once

#include <QDateTime>
#include <QObject>
#include <memory>

#include "utils/clock_timer.h"

namespace davo {

// Measures the active time of the logged-in user: every 30 seconds while the application is
// active, the time since the last tick is credited, at most 90 seconds at a time so that a sleep
// of the machine does not count.
class UsageTracker : public QObject {
    Q_OBJECT
public:
    static UsageTracker& instance();

    // Follows the application's state and starts the 30-second timer; once only.
    void start();
    void tick();
    // Active: measuring restarts from now. Any other state: credit what has run, then pause.
    void applicationStateChanged(Qt::ApplicationState state);

    // Tests: back to a fresh, stopped tracker.
    void resetForTests();

private:
    UsageTracker();
    std::unique_ptr<ClockTimer> timer_;
    bool resumed_ = true;
    QDateTime lastTick_;
};

}  // namespace davo
