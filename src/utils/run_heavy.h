#pragma once

#include <QFuture>
#include <QPromise>
#include <type_traits>
#include <utility>

#include "utils/work_lanes.h"

namespace davo {

// Runs fn(arg) on the lane for work the user waits for (below the window's thread, ahead of
// background work) when the caller judges the input large, in place otherwise; either way the
// outcome (value or thrown error) arrives as a future.
// Awaiting it with co_await resumes on the awaiting (UI) thread. The argument is moved into the worker: pass
// plain data and a function that touches no shared state (workers never open boxes).
template <typename F, typename A>
auto runHeavy(F fn, A arg, bool inBackground) -> QFuture<std::invoke_result_t<F&, A&&>> {
    using R = std::invoke_result_t<F&, A&&>;
    auto call = [fn = std::move(fn), arg = std::move(arg)]() mutable -> R { return fn(std::move(arg)); };
    if (inBackground) return runOnLane(WorkLane::user, std::move(call));
    QPromise<R> promise;
    QFuture<R> future = promise.future();
    promise.start();
    detail::settle(promise, call);
    return future;
}

}  // namespace davo
