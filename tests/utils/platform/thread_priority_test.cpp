#include "utils/platform/thread_priority.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QThread>
#include <QThreadPool>
#include <thread>

#include "utils/run_heavy.h"
#include "utils/work_lanes.h"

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
    // Waiting for it leaves the window's thread as it was.
    (void)runHeavy(marked, 0, true).result();
    EXPECT_FALSE(isBackgroundThread());
}

// Qt paints large fills on its shared pool while the window waits: background work never takes a
// thread there, so a fill neither queues behind it nor runs on a lowered thread.
TEST(ThreadPriority, BackgroundWorkLeavesQtsSharedPoolToPainting) {
    const auto where = [] {
        return std::pair(QThreadPool::globalInstance()->contains(QThread::currentThread()),
                         isBackgroundThread());
    };
    auto heavy = runHeavy([&](int) { return where(); }, 0, true);
    auto other = runInBackground(where);
    while (!heavy.isFinished() || !other.isFinished()) std::this_thread::yield();
    for (const auto& [onSharedPool, lowered] : {heavy.result(), other.result()}) {
        EXPECT_FALSE(onSharedPool);
        EXPECT_TRUE(lowered);
    }
}
