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

// A long list built a piece at a time: step(0) … step(count - 1), the first `now` of them at
// once and the rest `perTurn` per turn of the event loop after the first frame, so rows below
// the fold neither hold up the window nor input. Stops when `context` is gone.
void buildInTurns(QObject* context, int count, int now, int perTurn, std::function<void(int)> step);

// Whether a window of the program has painted a frame yet.
bool firstFramePainted();

// Tests: as before any window was painted (jobs still waiting are dropped).
void resetFirstFrameForTests();

}  // namespace davo
