#pragma once

#include <functional>

namespace davo {

// Splits [begin, end) into `parts` consecutive runs and calls fn(part, runBegin, runEnd) once for
// each; returns when all are done. The caller runs one and kept threads of its lane the others,
// each taking the next run not yet taken; a thread that cannot be had leaves its runs to the
// others, so every run is done all the same. The first error thrown by a run (in run order) is
// thrown again here, after every run has finished.
void forEachRange(int begin, int end, int parts, const std::function<void(int, int, int)>& fn);

// As forEachRange, for runs that wait on each other: every run gets a thread of its own at once,
// and when one cannot be had none runs and WorkStartError is thrown.
void forEachRangeTogether(int begin, int end, int parts, const std::function<void(int, int, int)>& fn);

// How many threads are worth using for `items` pieces of work of which `perThread` keep one
// thread busy: at least 1, at most the cores the process may run on (and 8).
int threadsFor(long long items, long long perThread);

}  // namespace davo
