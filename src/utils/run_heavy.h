#pragma once

#include <QFuture>
#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>
#include <type_traits>
#include <utility>

#include "utils/background_pool.h"

namespace davo {

namespace detail {
template <typename R, typename F, typename A>
void fulfil(QPromise<R>& promise, F& fn, A& arg) {
    try {
        if constexpr (std::is_void_v<R>) {
            fn(std::move(arg));
        } else {
            promise.addResult(fn(std::move(arg)));
        }
    } catch (...) {
        // The original exception travels with the future and is rethrown by result()/co_await.
        promise.setException(std::current_exception());
    }
}
}  // namespace detail

// Runs fn(arg) on a background worker (below the window's thread) when the caller judges the
// input large, in place otherwise; either way the outcome (value or thrown error) arrives as a future.
// Awaiting it with co_await resumes on the awaiting (UI) thread. The argument is moved into the worker: pass
// plain data and a function that touches no shared state (workers never open boxes).
template <typename F, typename A>
auto runHeavy(F fn, A arg, bool inBackground) -> QFuture<std::invoke_result_t<F&, A&&>> {
    using R = std::invoke_result_t<F&, A&&>;
    if (inBackground) {
        return QtConcurrent::run(&backgroundPool(),
                                 [fn = std::move(fn), arg = std::move(arg)](QPromise<R>& promise) mutable {
                                     markBackgroundThread();
                                     detail::fulfil(promise, fn, arg);
                                 });
    }
    QPromise<R> promise;
    QFuture<R> future = promise.future();
    promise.start();
    detail::fulfil(promise, fn, arg);
    promise.finish();
    return future;
}

}  // namespace davo
