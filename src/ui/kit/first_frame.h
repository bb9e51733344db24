#pragma once

#include <QObject>
#include <functional>

namespace davo {

// Work the first picture of the program does not need (search indexes, figures below the fold)
// waits until the first window has painted its first frame, so the window shows before it. Runs
// `job` on the event loop once that frame is out, or on the next turn of the loop when it already
// is; never when `context` is gone by then. The event loop stays free in between, so input is
// never held up by the wait.
void afterFirstFrame(QObject* context, std::function<void()> job);

// Whether a window of the program has painted a frame yet.
bool firstFramePainted();

// Tests: as before any window was painted (jobs still waiting are dropped).
void resetFirstFrameForTests();

}  // namespace davo
