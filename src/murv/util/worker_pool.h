#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace murv {

// A few threads taking jobs in the order they were handed in. Jobs must not throw. Going away,
// the pool lets every thread finish the job it is on, drops the jobs not yet started and joins.
// A job not yet started can be taken back, for a caller that would rather run it at once than
// wait for a thread to come free.
class WorkerPool {
public:
    explicit WorkerPool(std::size_t threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    std::size_t size() const { return threads_.size(); }
    // Gives the job's ticket for withdraw().
    std::uint64_t submit(std::function<void()> job);
    // Takes the job back when no thread has started it; false when one has.
    bool withdraw(std::uint64_t ticket);

private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::pair<std::uint64_t, std::function<void()>>> jobs_;
    std::uint64_t nextTicket_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

// One job whose result its caller collects in turn: a pool thread runs it, or the caller does when
// no thread has started it by the time the result is wanted, so that on a busy machine waiting
// is never slower than doing the work on one thread.
class PooledJob {
public:
    PooledJob() = default;
    PooledJob(const PooledJob&) = delete;
    PooledJob& operator=(const PooledJob&) = delete;

    // Hands `work` to the pool. The job must stay where it is until finish() returns.
    void start(WorkerPool& pool, std::function<void()> work);
    // Returns once the work has run, on whichever thread.
    void finish(WorkerPool& pool);
    // Takes the work back when no thread has started it, or waits for the thread that has: for a
    // caller that leaves early and no longer wants the result.
    void abandon(WorkerPool& pool);

private:
    std::function<void()> work_;
    std::uint64_t ticket_ = 0;
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
};

}  // namespace murv
