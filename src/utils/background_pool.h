#pragma once

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <utility>

#include "utils/platform/thread_priority.h"

namespace davo {

// The workers of the program's own background work: index builds, list loads, and freeing what a
// large piece of work leaves behind. Qt's shared pool is left to Qt: its painting engine splits a
// large fill over that pool's threads while the window's thread waits for them, and a fill queued
// there behind an index build, or handed to a thread lowered for background work, would hold the
// paint up as long. Idle threads stay for the program's life, as Qt's own do in the tests.
QThreadPool& backgroundPool();

// Runs fn() on the background pool, below the window's thread; its outcome arrives as a future.
template <typename F>
auto runInBackground(F fn) {
    return QtConcurrent::run(&backgroundPool(), [fn = std::move(fn)]() mutable {
        markBackgroundThread();
        return fn();
    });
}

}  // namespace davo
