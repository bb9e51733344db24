#include "utils/platform/thread_priority.h"

#if defined(__linux__)
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace davo {

namespace {

// Ten steps below the window's thread: a tenth of its share of a core when both want one. The
// system's own tools use the same step for background work.
constexpr int kBackgroundNice = 10;
// Half way: three times background work's share, a third of the window's.
constexpr int kUserWorkNice = 5;

thread_local int markedNice = 0;

void lowerTo(int nice) {
    if (markedNice >= nice) return;
#if defined(__linux__)
    const auto tid = static_cast<id_t>(syscall(SYS_gettid));
    // Never the program's first thread, where the window lives: a task the window waits for may
    // run on the waiting thread, and a lowered thread cannot be raised again.
    if (tid == static_cast<id_t>(getpid())) return;
    markedNice = nice;
    // Batch: the scheduler takes the thread for one that does not wait on the user, and a worker
    // that wakes does not push the window's thread off its core.
    sched_param none{};
    (void)sched_setscheduler(static_cast<pid_t>(tid), SCHED_BATCH, &none);
    // Per thread on Linux; only ever lowered, which needs no rights.
    const int now = getpriority(PRIO_PROCESS, tid);
    if (now < nice) (void)setpriority(PRIO_PROCESS, tid, nice);
#endif
}

}  // namespace

void markBackgroundThread() {
    lowerTo(kBackgroundNice);
}

void markUserWorkThread() {
    lowerTo(kUserWorkNice);
}

bool isBackgroundThread() {
    return markedNice > 0;
}

}  // namespace davo
