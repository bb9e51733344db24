#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>
#include <vector>

namespace davo {

// How late the thread's event loop comes round while something runs on it: a 1 ms timer notes
// the gap between each of its turns and the one before. A gap is how long the loop could not
// answer input or paint. For the program's start-up measurement and the window benchmarks.
class LoopStallWatch : public QObject {
public:
    explicit LoopStallWatch(QObject* parent = nullptr);

    // Starts a new count from now.
    void restart();
    // The longest gap since the start, the one still open included, in milliseconds.
    double longestMs() const;
    // Notes from now on how much of each gap the thread itself ran. Off by default: it asks the
    // system for the thread's time at every turn, which costs the loop a call into the kernel.
    void noteThreadTime() { withRan_ = true; }
    // How much of the longest closed gap the thread itself ran (the rest it waited for a core);
    // 0 unless noteThreadTime() was called.
    double longestRanMs() const { return longestRan_; }
    // The timer the watch turns with, for callers that tell its turns from the program's events.
    const QObject* ticker() const { return &timer_; }
    // How many gaps since the start were longer than `ms` (at least 16 ms).
    int countOver(double ms) const;
    // Calls `report` with each gap longer than `ms` once it has closed.
    void reportGapsOver(double ms, std::function<void(double gapMs)> report);

private:
    void tick();
    double openGapMs() const;

    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 lastRan_ = 0;
    double longest_ = 0;
    double longestRan_ = 0;
    bool withRan_ = false;
    std::vector<double> long_;  // the gaps over 16 ms
    double reportOverMs_ = 0;
    std::function<void(double)> report_;
};

}  // namespace davo
