#include "utils/work_lanes.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QCoroFuture>
#include <QThread>
#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "utils/parallel_ranges.h"
#include "utils/platform/thread_priority.h"

using namespace davo;

namespace {

int niceOfThisThread() {
    return getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)));
}

// Makes every thread start fail while it lives.
struct NoNewThreads {
    NoNewThreads() { failWorkThreadStartsForTests(1 << 30); }
    ~NoNewThreads() { failWorkThreadStartsForTests(0); }
};

}  // namespace

TEST(WorkLanes, ASequenceRunsItsTasksInTheOrderHanded) {
    for (WorkLane lane : {WorkLane::user, WorkLane::background}) {
        WorkSequence sequence(lane);
        std::mutex lock;
        std::vector<int> seen;
        std::vector<QFuture<void>> done;
        for (int i = 0; i < 200; ++i) {
            // Some take a moment, so later ones are handed while earlier ones still run.
            done.push_back(sequence.run([&, i] {
                if (i % 50 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
                std::lock_guard hold(lock);
                seen.push_back(i);
            }));
        }
        for (QFuture<void>& f : done) f.waitForFinished();
        ASSERT_EQ(seen.size(), 200u);
        for (int i = 0; i < 200; ++i) EXPECT_EQ(seen[static_cast<size_t>(i)], i);
    }
}

// User work runs below the window's thread and above background work; work split off keeps its
// task's level.
TEST(WorkLanes, UserWorkRunsAboveBackgroundWorkAndBelowTheWindow) {
    struct Seen {
        int nice;
        bool lowered;
        WorkLane lane;
    };
    const auto here = [] { return Seen{niceOfThisThread(), isBackgroundThread(), currentWorkLane()}; };
    const int window = niceOfThisThread();
    EXPECT_EQ(currentWorkLane(), WorkLane::user);
    const Seen user = runOnLane(WorkLane::user, here).result();
    const Seen background = runInBackground(here).result();
    EXPECT_TRUE(user.lowered);
    EXPECT_TRUE(background.lowered);
    EXPECT_GT(user.nice, window);
    EXPECT_GT(background.nice, user.nice);
    EXPECT_EQ(user.lane, WorkLane::user);
    EXPECT_EQ(background.lane, WorkLane::background);

    std::atomic<int> lowest{-100};
    runInBackground([&] {
        forEachRange(0, 4, 4, [&](int, int, int) {
            int n = lowest.load();
            while (n < niceOfThisThread() && !lowest.compare_exchange_weak(n, niceOfThisThread())) {
            }
        });
    }).waitForFinished();
    EXPECT_EQ(lowest.load(), background.nice);
}

// Threads are kept: calls after the first reuse them and the lanes do not grow.
TEST(WorkLanes, ThreadsAreKeptAndReusedAcrossCalls) {
    waitForIdleWork();
    const auto id = [] { return std::this_thread::get_id(); };
    for (int warm = 0; warm < 3; ++warm) {
        forEachRange(0, 4, 4,
                     [](int, int, int) { std::this_thread::sleep_for(std::chrono::milliseconds(1)); });
        (void)runInBackground(id).result();
        (void)runOnLane(WorkLane::user, id).result();
    }
    const int user = workThreadCount(WorkLane::user);
    const int background = workThreadCount(WorkLane::background);
    std::set<std::thread::id> seen;
    std::mutex lock;
    for (int call = 0; call < 20; ++call) {
        forEachRange(0, 4, 4, [&](int, int, int) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            std::lock_guard hold(lock);
            seen.insert(std::this_thread::get_id());
        });
        seen.insert(runInBackground(id).result());
    }
    // A thread per call would have made some sixty. Work of other tests still under way may have
    // had a lane start one more.
    const int grown =
        workThreadCount(WorkLane::user) - user + workThreadCount(WorkLane::background) - background;
    EXPECT_LE(grown, 2);
    // The caller, the user lane's threads and the background lane's: no thread but the lanes'.
    EXPECT_LE(seen.size(), static_cast<size_t>(1 + workThreadCount(WorkLane::user) +
                                               workThreadCount(WorkLane::background)));
}

// Runs that wait on each other all run at once, whatever else the lane is busy with.
TEST(WorkLanes, RunsThatWaitOnEachOtherAllGetAThread) {
    constexpr int kRuns = 6;
    std::atomic<int> arrived{0};
    const auto meet = [&](int, int, int) {
        ++arrived;
        while (arrived.load() < kRuns) std::this_thread::yield();
    };
    // Every user thread busy with a task that waits for the meeting to be over.
    std::atomic<bool> over{false};
    std::vector<QFuture<void>> busy;
    for (int i = 0; i < workThreadCount(WorkLane::user) + 2; ++i)
        busy.push_back(runOnLane(WorkLane::user, [&] {
            while (!over.load()) std::this_thread::yield();
        }));
    forEachRangeTogether(0, kRuns, kRuns, meet);
    over = true;
    for (QFuture<void>& f : busy) f.waitForFinished();
    EXPECT_EQ(arrived.load(), kRuns);
}

TEST(WorkLanes, WithoutNewThreadsWorkStillRunsOrFailsWithAClearError) {
    // What the lanes hold now is all there is from here on.
    std::atomic<bool> over{false};
    std::vector<QFuture<void>> busy;
    for (int i = 0; i < workThreadCount(WorkLane::user) + 1; ++i)
        busy.push_back(runOnLane(WorkLane::user, [&] {
            while (!over.load()) std::this_thread::yield();
        }));
    {
        NoNewThreads none;
        // Independent runs are all done, by the caller if need be.
        std::vector<int> done(8, 0);
        forEachRange(0, 8, 8, [&](int part, int, int) { ++done[static_cast<size_t>(part)]; });
        EXPECT_EQ(done, std::vector<int>(8, 1));
        // Work that needs a thread of its own says so in Turkish, and nothing of it runs.
        bool ran = false;
        try {
            forEachRangeTogether(0, 3, 3, [&](int, int, int) { ran = true; });
            ADD_FAILURE() << "no error";
        } catch (const WorkStartError& e) {
            EXPECT_NE(std::string(e.what()).find("başlatılamadı"), std::string::npos);
        }
        EXPECT_FALSE(ran);
        EXPECT_THROW(WorkBeside([] {}), WorkStartError);
    }
    over = true;
    for (QFuture<void>& f : busy) f.waitForFinished();
}

TEST(WorkLanes, WorkBesideRunsAtOnceAndJoinGivesItsError) {
    std::atomic<bool> fed{false};
    WorkBeside beside([&] {
        while (!fed.load()) std::this_thread::yield();
        throw std::runtime_error("okunamadı");
    });
    fed = true;  // it runs now: nothing waits in a queue behind other work
    EXPECT_THROW(beside.join(), std::runtime_error);
}

TEST(WorkLanes, DelayedWorkWaitsItsTime) {
    QElapsedTimer clock;
    clock.start();
    std::atomic<qint64> ranAfter{-1};
    postWorkAfter(WorkLane::background, std::chrono::milliseconds(50), [&] { ranAfter = clock.elapsed(); });
    while (ranAfter.load() < 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_GE(ranAfter.load(), 50);
}
