#pragma once

#include <QCoreApplication>
#include <QDateTime>

#include "utils/clock.h"

namespace davo::test {

// Pins the clock at the current moment unless the test pinned it already, so ClockTimers started
// from here on wait for passTime instead of wall time.
inline void pinClock() {
    if (!Clock::isFixed()) Clock::setNow(QDateTime::currentDateTime());
}

// Moves the pinned clock on, firing the ClockTimers that fall due, then runs what they posted.
inline void passTime(qint64 msecs) {
    Clock::advance(msecs);
    QCoreApplication::processEvents();
}

}  // namespace davo::test
