/*
 * Runs the same small functions through runHeavy in place and in the background, and expects equal
 * values and equal exceptions. The last test awaits a background call and looks at which thread
 * each part ran on.
 */
#include "utils/run_heavy.h"

#include <gtest/gtest.h>

#include <QCoroFuture>
#include <QThread>
#include <stdexcept>

using namespace davo;

namespace {
int square(int x) {
    return x * x;
}
int failIfNegative(int x) {
    if (x < 0) throw std::invalid_argument("negatif");
    return x;
}
}  // namespace

TEST(RunHeavy, InPlaceAndBackgroundGiveTheSameResult) {
    for (bool background : {false, true}) {
        auto future = runHeavy(square, 12, background);
        EXPECT_EQ(future.result(), 144) << background;
    }
    auto inPlace = runHeavy(square, 3, false);
    EXPECT_TRUE(inPlace.isFinished());
}

TEST(RunHeavy, ThrownErrorArrivesAsFailedFuture) {
    for (bool background : {false, true}) {
        auto future = runHeavy(failIfNegative, -1, background);
        try {
            // The stored exception can already be rethrown by this wait, so it shares the try
            // block with result().
            future.waitForFinished();
            future.result();
            ADD_FAILURE() << "no exception";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "negatif");
        }
    }
}

TEST(RunHeavy, AwaitingResumesOnTheCallingThread) {
    QThread* const caller = QThread::currentThread();
    auto task = [caller]() -> QCoro::Task<bool> {
        QThread* worker = nullptr;
        const int value = co_await runHeavy(
            [&worker](int x) {
                worker = QThread::currentThread();
                return x + 1;
            },
            41, true);
        co_return value == 42 && worker != caller&& QThread::currentThread() == caller;
    };
    // waitFor runs an event loop until the task ends; a plain blocking wait would keep this thread
    // from resuming the coroutine.
    EXPECT_TRUE(QCoro::waitFor(task()));
}
