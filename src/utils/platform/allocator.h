#pragma once

namespace davo {

// The allocator as the program uses it: how many pools its threads share, how much freed memory
// it keeps for the next large piece of work, and giving that memory back once the work is over.

// Gives the memory the program has freed but the allocator still keeps back to the system, now,
// on the calling thread. Takes a few milliseconds per hundred megabytes; does nothing where the
// allocator offers no such call.
void returnFreedMemory();

// The same a moment later, on a thread of its own: called where a large piece of work ends (an
// analysis built or closed, an import, a backup or a restore finished), so the freed memory of
// the work does not stay in the program's footprint, while work that follows at once (the screen
// built over an analysis, the next file of an import) still reuses it. Calls close together give
// one return.
void returnFreedMemorySoon();

// Marks a large piece of work for as long as it lives: when it ends, in whatever way (an error
// included), returnFreedMemorySoon() runs.
class LargeWork {
public:
    LargeWork() = default;
    ~LargeWork() { returnFreedMemorySoon(); }
    LargeWork(const LargeWork&) = delete;
    LargeWork& operator=(const LargeWork&) = delete;
};

// Lets the allocator keep at most `arenas` separate pools for the threads. By default each worker
// that allocates while another does gets a pool of its own, up to eight per core, and what such
// a pool once held mostly stays resident after the work is done. Called first thing in main(),
// before any thread starts; a limit the user set in the environment is left as it is. Does
// nothing where the allocator has no such setting.
void limitAllocatorArenas(int arenas);

// Lets the allocator keep memory freed, large blocks included, for the rest of a large piece of
// work instead of handing it back to the system after every large free and having the work fault
// it in again page by page (which made ten times the pharmacy take up to 56 times as long as one,
// and a million-row import 1.5 s instead of 1.0 s). What a work leaves behind goes back when it
// ends (LargeWork, returnFreedMemorySoon). A setting the user made in the environment is left as
// it is. Does nothing where the allocator has no such setting.
void keepFreedMemoryForReuse();

// The allocator as the program uses it: one pool per core (at least two), so the start-up work
// after the first window, which runs on several workers at once, does not leave eight pools per
// core resident, without making the workers wait for each other; and freed memory kept for reuse
// during a large piece of work. Called first thing in main(), before any thread starts, and by
// the benchmarks that time the program's own work.
void setUpAllocator();

}  // namespace davo
