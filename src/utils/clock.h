#pragma once

#include <QDate>
#include <QDateTime>

namespace davo {

// The program's one source of "now". Lockouts, relative dates and "today" read it, so tests can
// pin the moment instead of racing the wall clock.
class Clock {
public:
    // Local date-time; the fixed moment while one is set.
    static QDateTime now();
    static QDate today() { return now().date(); }

    // For tests: pin the clock (local date-time) or move a pinned clock on; moving it fires the
    // ClockTimers that fall due.
    static void setNow(const QDateTime& moment);
    static void advance(qint64 msecs);
    // Back to the system clock.
    static void reset();
    static bool isFixed();
};

// Pins the clock for one scope and gives the system clock back afterwards.
class ScopedClock {
public:
    explicit ScopedClock(const QDateTime& moment) { Clock::setNow(moment); }
    ~ScopedClock() { Clock::reset(); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;
};

}  // namespace davo
