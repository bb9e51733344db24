/*
 * Forks, lets the child kill itself from the journal's step hook, and reads from its wait status
 * whether that happened.
 */
#include "support/kill_at_step.h"

#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "core/replace_journal.h"

namespace davo::testing {

bool runKilledAtStep(const QString& step, const std::function<void()>& work) {
#ifdef Q_OS_UNIX
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        // Set after the fork, so the hook exists only in the child's copy of the process.
        ReplaceJournal::setStepHookForTests([step](const QString& reached) {
            if (reached == step) raise(SIGKILL);
        });
        try {
            work();
        } catch (...) {
        }
        // _exit skips the exit handlers and static destructors copied from the test process.
        _exit(0);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) return false;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
#else
    (void)step;
    (void)work;
    return false;
#endif
}

}  // namespace davo::testing
