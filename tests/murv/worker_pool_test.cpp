#include "murv/util/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>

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

}  // namespace
}  // namespace murv
