#pragma once

#include <functional>

namespace davo {

// Splits [begin, end) into `parts` consecutive runs and calls fn(part, runBegin, runEnd) for each,
// on its own thread when there is more than one; returns when all are done. The first error
// thrown by any run is thrown again here, after every thread has finished.
void forEachRange(int begin, int end, int parts, const std::function<void(int, int, int)>& fn);

// How many threads are worth using for `items` pieces of work of which `perThread` keep one
// thread busy: at least 1, at most the cores the process may run on (and 8).
int threadsFor(long long items, long long perThread);

}  // namespace davo
