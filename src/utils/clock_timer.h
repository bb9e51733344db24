#pragma once

#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <functional>
#include <optional>

namespace davo {

// A timer that keeps to `Clock`: on the system clock it is a plain QTimer; while a test pins the
// clock it waits for `Clock::advance` instead of wall time, so debounces and idle timers are tested
// to the millisecond without sleeping. Started with the clock pinned, it stays on the pinned clock
// until it fires or stops.
class ClockTimer : public QObject {
    Q_OBJECT
public:
    explicit ClockTimer(QObject* parent = nullptr);
    ~ClockTimer() override;

    void setSingleShot(bool singleShot) { singleShot_ = singleShot; }
    void setInterval(int msecs) { interval_ = msecs; }
    // How closely the system clock's timer keeps to the interval; a pinned clock is exact.
    void setTimerType(Qt::TimerType type) { real_.setTimerType(type); }
    int interval() const { return interval_; }
    void start();
    void start(int msecs);
    void stop();
    bool isActive() const;

    // Runs `job` once after `msecs` on this clock, unless `context` is gone by then.
    static void singleShot(int msecs, QObject* context, std::function<void()> job);

    // Called by Clock::advance: fires, in order of their due moments, every pinned-clock timer
    // that is due by now.
    static void fireDue();

Q_SIGNALS:
    void timeout();

private:
    void fire();

    QTimer real_;
    std::optional<QDateTime> due_;
    int interval_ = 0;
    bool singleShot_ = false;
};

}  // namespace davo
