#pragma once

namespace davo {

// Lets the calling thread run below the window's thread from now on: where every core is busy,
// the window's thread (and the helpers Qt paints with) get a core first, so typing and painting
// do not wait behind an index build, a list load or an import. The work still gets the cores the
// window leaves idle, as before. Idempotent per thread, and threads a marked thread starts are
// marked too. Does nothing where the system has no such setting. The program's first thread (the
// window's) is never marked.
void markBackgroundThread();

// As markBackgroundThread, but a step less low: for work the user waits for, which then gets a
// core before background work and still after the window's thread. A thread only ever goes
// lower: a thread already marked for the background stays there.
void markUserWorkThread();

// Whether the calling thread was marked either way (for the tests and the work lanes).
bool isBackgroundThread();

}  // namespace davo
