#pragma once

#include <QObject>

namespace davo {

class ClockTimer;

// Keeps the desktop notifications' plan in step with the records while the program runs. A write
// to a personal or business box (a register record added, changed or deleted, the notification
// switch, the reminder settings) starts a short wait; one resync at its end covers everything
// written meanwhile, so a cheque due today entered in the morning is still announced at 09:00.
class NotificationFollower : public QObject {
    Q_OBJECT
public:
    // How long the follower gathers writes before it resyncs.
    static constexpr int kGatherMsecs = 2000;

    // Starts following, once per run (on the UI thread, after the start-up resync).
    static void start();
    // Tests: stops following and forgets the follower.
    static void stop();

    ~NotificationFollower() override;

private:
    NotificationFollower();
    void noteWrite(const QString& boxName);

    ClockTimer* timer_;
    int watchId_ = 0;
};

}  // namespace davo
