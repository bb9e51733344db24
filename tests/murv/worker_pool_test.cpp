#include "murv/util/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

namespace murv {
namespace {

// A job can be taken back only while no thread has started it, and a job taken back never runs.
TEST(WorkerPool, WithdrawTakesBackOnlyAJobNotYetStarted) {
    std::promise<void> started, release;
    std::shared_future<void> gate = release.get_future().share();
    std::atomic<int> ran{0};
    {
        WorkerPool pool(1);
        const auto busy = pool.submit([&] {
            started.set_value();
            gate.wait();
            ++ran;
        });
        const auto queued = pool.submit([&] { ran += 10; });
        const auto last = pool.submit([&] { ran += 100; });
        started.get_future().wait();
        EXPECT_FALSE(pool.withdraw(busy));
        EXPECT_TRUE(pool.withdraw(queued));
        EXPECT_FALSE(pool.withdraw(queued));
        release.set_value();
        // The pool runs what is left in order; `last` is done once a job behind it is.
        std::promise<void> drained;
        pool.submit([&] { drained.set_value(); });
        drained.get_future().wait();
        EXPECT_FALSE(pool.withdraw(last));
    }
    EXPECT_EQ(ran, 101);
}

// A pooled job runs exactly once: on the caller when every thread is busy, otherwise on a pool
// thread, and finish() returns only after the work is done.
TEST(WorkerPool, PooledJobRunsOnceOnWhicheverThreadComesFirst) {
    WorkerPool pool(1);
    std::promise<void> started, release;
    std::shared_future<void> gate = release.get_future().share();
    pool.submit([&] {
        started.set_value();
        gate.wait();
    });
    started.get_future().wait();
    int runs = 0;
    std::thread::id ranOn;
    PooledJob job;
    job.start(pool, [&] {
        ++runs;
        ranOn = std::this_thread::get_id();
    });
    job.finish(pool);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    release.set_value();

    std::promise<void> inside;
    std::shared_future<void> entered = inside.get_future().share();
    std::atomic<bool> done{false};
    job.start(pool, [&] {
        inside.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ranOn = std::this_thread::get_id();
        done = true;
    });
    entered.wait();  // a pool thread has it now
    job.finish(pool);
    EXPECT_TRUE(done);
    EXPECT_NE(ranOn, std::this_thread::get_id());
}

// A caller leaving early abandons its jobs: one no thread has started never runs, one already
// running is waited for, so the buffers they work on can go right after.
TEST(WorkerPool, AbandonDropsAJobNotStartedAndWaitsForARunningOne) {
    WorkerPool pool(1);
    std::promise<void> started;
    std::atomic<bool> runningDone{false};
    std::atomic<int> queuedRuns{0};
    PooledJob running, queued;
    running.start(pool, [&] {
        started.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        runningDone = true;
    });
    queued.start(pool, [&] { ++queuedRuns; });
    started.get_future().wait();
    queued.abandon(pool);
    running.abandon(pool);
    EXPECT_TRUE(runningDone);
    std::promise<void> drained;
    pool.submit([&] { drained.set_value(); });
    drained.get_future().wait();
    EXPECT_EQ(queuedRuns, 0);
}

}  // namespace
}  // namespace murv
