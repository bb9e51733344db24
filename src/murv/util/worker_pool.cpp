#include "murv/util/worker_pool.h"

#include <system_error>

namespace murv {

WorkerPool::WorkerPool(std::size_t threads) {
    threads_.reserve(threads);
    for (std::size_t i = 0; i < threads; ++i) {
        try {
            threads_.emplace_back([this] { run(); });
        } catch (const std::system_error&) {
            // The system has no thread left: the pool goes on with fewer, and a pooled job nobody
            // takes is done by its caller.
            break;
        }
    }
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

std::uint64_t WorkerPool::submit(std::function<void()> job) {
    std::uint64_t ticket;
    {
        std::lock_guard lock(mutex_);
        ticket = nextTicket_++;
        jobs_.emplace_back(ticket, std::move(job));
    }
    wake_.notify_one();
    return ticket;
}

bool WorkerPool::withdraw(std::uint64_t ticket) {
    std::lock_guard lock(mutex_);
    // Tickets rise through the queue, and the job asked for is usually the oldest one.
    for (auto it = jobs_.begin(); it != jobs_.end() && it->first <= ticket; ++it) {
        if (it->first == ticket) {
            jobs_.erase(it);
            return true;
        }
    }
    return false;
}

void WorkerPool::run() {
    while (true) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            job = std::move(jobs_.front().second);
            jobs_.pop_front();
        }
        job();
    }
}

void PooledJob::start(WorkerPool& pool, std::function<void()> work) {
    finished_ = false;
    work_ = std::move(work);
    ticket_ = pool.submit([this] {
        work_();
        // Told under the lock: once the caller's wait returns the job may be gone.
        std::lock_guard lock(mutex_);
        finished_ = true;
        done_.notify_all();
    });
}

void PooledJob::finish(WorkerPool& pool) {
    if (pool.withdraw(ticket_)) {
        work_();
        return;
    }
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return finished_; });
}

void PooledJob::abandon(WorkerPool& pool) {
    if (pool.withdraw(ticket_)) return;
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return finished_; });
}

}  // namespace murv
