#include "utils/platform/thread_priority.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <thread>

#include "utils/run_heavy.h"

using namespace davo;

namespace {

struct Scheduling {
    int nice = 0;
    int policy = 0;
};

Scheduling ofThisThread() {
    const auto tid = static_cast<id_t>(syscall(SYS_gettid));
    return {getpriority(PRIO_PROCESS, tid), sched_getscheduler(static_cast<pid_t>(tid))};
}

}  // namespace

TEST(ThreadPriority, AWorkerRunsBelowTheWindowThreadWhichIsNeverMarked) {
    const Scheduling window = ofThisThread();
    markBackgroundThread();  // the tests run on the first thread, as the window does
    EXPECT_FALSE(isBackgroundThread());
    EXPECT_EQ(ofThisThread().nice, window.nice);
    EXPECT_EQ(ofThisThread().policy, window.policy);

    Scheduling worker, started;
    std::thread([&] {
        markBackgroundThread();
        markBackgroundThread();  // once is enough
        worker = ofThisThread();
        // A thread the worker starts runs as low.
        std::thread([&] { started = ofThisThread(); }).join();
    }).join();
    EXPECT_GE(worker.nice, 10);
    EXPECT_EQ(worker.policy, SCHED_BATCH);
    EXPECT_EQ(started.nice, worker.nice);
    EXPECT_EQ(started.policy, SCHED_BATCH);
}

TEST(ThreadPriority, HeavyWorkOnAWorkerIsMarkedInPlaceWorkIsNot) {
    const auto marked = [](int) { return isBackgroundThread(); };
    EXPECT_FALSE(runHeavy(marked, 0, false).result());
    // Left to a worker (isFinished never takes the task over).
    auto onWorker = runHeavy(marked, 0, true);
    while (!onWorker.isFinished()) std::this_thread::yield();
    EXPECT_TRUE(onWorker.result());
    // Waited for at once, the task may run on the waiting thread: the window's stays as it was.
    (void)runHeavy(marked, 0, true).result();
    EXPECT_FALSE(isBackgroundThread());
}
