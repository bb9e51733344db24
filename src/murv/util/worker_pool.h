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

}  // namespace murv
