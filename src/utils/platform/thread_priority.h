#pragma once

namespace davo {

// Lets the calling thread run below the window's thread from now on: where every core is busy,
// the window's thread (and the helpers Qt paints with) get a core first, so typing and painting
// do not wait behind an index build, a list load or an import. The work still gets the cores the
// window leaves idle, as before. Called first thing by work handed to a worker; idempotent per
// thread, and threads a marked thread starts are marked too. Does nothing where the system has no
// such setting. The program's first thread (the window's) is never marked.
void markBackgroundThread();

// Whether the calling thread was marked (for the tests).
bool isBackgroundThread();

}  // namespace davo
