#pragma once

namespace davo {

// Gives the memory the program has freed but the allocator still keeps back to the system, so
// a large load that is over (a whole box read into other form) does not stay in the program's
// footprint. Takes a few milliseconds; does nothing where the allocator offers no such call.
void returnFreedMemory();

// Lets the allocator keep at most `arenas` separate pools for the threads. By default each worker
// that allocates while another does gets a pool of its own, up to eight per core, and what such
// a pool once held mostly stays resident after the work is done. Called first thing in main(),
// before any thread starts; a limit the user set in the environment is left as it is. Does
// nothing where the allocator has no such setting.
void limitAllocatorArenas(int arenas);

// Lets the allocator keep memory freed, large blocks included, for the next large piece of work,
// up to a limit, instead of handing it back to the system after every large free and having the
// next analysis or import fault it in again page by page (which made ten times the pharmacy take
// up to 56 times as long as one, and a million-row import 1.5 s instead of 1.0 s). Where a large
// load ends, returnFreedMemory() still gives it back. A setting the user made in the environment
// is left as it is. Does nothing where the allocator has no such setting.
void keepFreedMemoryForReuse();

// The allocator as the program uses it: one pool per core (at least two), so the start-up work
// after the first window, which runs on several workers at once, does not leave eight pools per
// core resident, without making the workers wait for each other; and freed memory kept for reuse.
// Called first thing in main(), before any thread starts, and by the benchmarks that time the
// program's own work.
void setUpAllocator();

}  // namespace davo
