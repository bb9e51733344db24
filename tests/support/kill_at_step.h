#pragma once

#include <QString>
#include <functional>

namespace davo::testing {

// Runs `work` in a child process (a fork of the test) that is killed outright (SIGKILL, as a
// power cut or a killed program would end it) the moment the named step of a journalled change
// is reached. The child shares the test's files, so what it wrote stays. True when the child was
// killed at the step; false when it ended without reaching it. POSIX only.
bool runKilledAtStep(const QString& step, const std::function<void()>& work);

}  // namespace davo::testing
