#pragma once

#include <QFuture>
#include <QPromise>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace davo {

// The program's one way to run work off the window's thread. Each lane keeps its threads for the
// program's life: a thread is started only when every thread of the lane is busy, never per call,
// and idle ones wait for the next task. At exit the threads finish the task they are on, work
// still queued is dropped, and they are joined.
//
// Qt's shared pool is left to Qt: its painting engine splits a large fill over that pool's threads
// while the window's thread waits for them, and a fill queued there behind an index build, or
// handed to a lowered thread, would hold the paint up as long.
enum class WorkLane {
    // Work the user waits for (runHeavy): below the window's thread, ahead of background work.
    user,
    // Index builds, loads ahead of time, freeing memory (runInBackground): lowered furthest.
    background,
};

// Work that needs a thread of its own (it runs beside its caller and they wait on each other)
// could not have one: the system has no thread or address space left for it.
class WorkStartError : public std::runtime_error {
public:
    WorkStartError();
};

// The lane of the calling thread's work: background on a background thread, user elsewhere (the
// window's thread included). Work a task splits off stays at its task's level.
WorkLane currentWorkLane();

// Queues `task` on `lane`; it runs once a thread of the lane is free. Never fails for want of a
// thread: with none at all to be had, the task runs here and now. What the task throws is dropped.
// `then`, when given, runs after the task once its thread is back among the lane's idle ones: a
// caller it wakes can hand the lane more at once without the lane starting a thread for that.
void postWork(WorkLane lane, std::function<void()> task, std::function<void()> then = {});
// As postWork, not before `delay` has passed.
void postWorkAfter(WorkLane lane, std::chrono::milliseconds delay, std::function<void()> task);
// Starts `task` at once on an idle thread of the lane, or on one started for it (kept afterwards):
// for work that runs beside its caller and may wait on it, which must never queue. False when no
// thread could be had; the task has not run then.
[[nodiscard]] bool startWorkNow(WorkLane lane, std::function<void()> task, std::function<void()> then = {});

// Waits until no lane has work queued or running (delayed work not yet due aside): for
// measurements that must start from rest, and the tests.
void waitForIdleWork();
// How many threads the lane holds (for the tests).
int workThreadCount(WorkLane lane);
// Makes the next `count` thread starts fail as when the system has none left (for the tests).
void failWorkThreadStartsForTests(int count);

namespace detail {

// Runs fn and keeps its outcome in the promise, still unfinished.
template <typename R, typename F>
void keep(QPromise<R>& promise, F& fn) {
    try {
        if constexpr (std::is_void_v<R>) {
            fn();
        } else {
            promise.addResult(fn());
        }
    } catch (...) {
        // The original exception travels with the future and is rethrown by result()/co_await.
        promise.setException(std::current_exception());
    }
}

template <typename R, typename F>
void settle(QPromise<R>& promise, F& fn) {
    keep(promise, fn);
    promise.finish();
}

// fn wrapped as a copyable task whose outcome arrives in the returned future once `then` has run.
// What fn holds is freed on the thread that ran it.
template <typename F>
auto promisedTask(F fn, std::function<void()>& task, std::function<void()>& then) {
    using R = std::invoke_result_t<F&>;
    struct Job {
        std::optional<F> fn;
        QPromise<R> promise;
    };
    auto job = std::make_shared<Job>(Job{std::move(fn), QPromise<R>()});
    QFuture<R> future = job->promise.future();
    job->promise.start();
    auto promise = std::shared_ptr<QPromise<R>>(job, &job->promise);
    task = [job]() mutable {
        keep(job->promise, *job->fn);
        job->fn.reset();
    };
    then = [promise] { promise->finish(); };
    return future;
}

}  // namespace detail

// Runs fn() on `lane`; its outcome (value or thrown error) arrives as a future. Awaiting it with
// co_await resumes on the awaiting (UI) thread.
template <typename F>
auto runOnLane(WorkLane lane, F fn) {
    std::function<void()> task, then;
    auto future = detail::promisedTask(std::move(fn), task, then);
    postWork(lane, std::move(task), std::move(then));
    return future;
}

// Runs fn() on the background lane, below the window's thread and the user's work.
template <typename F>
auto runInBackground(F fn) {
    return runOnLane(WorkLane::background, std::move(fn));
}

// Tasks run one after another in the order handed, on a thread of the lane taken for them at once,
// never behind the lane's queue; the thread goes back to the lane when the sequence has nothing
// left. A sequence may be let go with tasks still in it: they run all the same.
class WorkSequence {
public:
    explicit WorkSequence(WorkLane lane);

    void post(std::function<void()> task);
    // Runs fn() in turn; its outcome arrives as a future.
    template <typename F>
    auto run(F fn) {
        std::function<void()> task, then;
        auto future = detail::promisedTask(std::move(fn), task, then);
        post([task = std::move(task), then = std::move(then)] {
            task();
            then();
        });
        return future;
    }

private:
    struct State;
    std::shared_ptr<State> state_;
};

// A piece of work started at once beside the caller, on a kept thread of the caller's lane, for a
// caller that feeds it or takes from it while it runs. join() waits for it and throws what it
// threw; going away joins too. Throws WorkStartError when no thread could be had.
class WorkBeside {
public:
    explicit WorkBeside(std::function<void()> task);
    ~WorkBeside();
    WorkBeside(const WorkBeside&) = delete;
    WorkBeside& operator=(const WorkBeside&) = delete;

    void join();

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace davo
