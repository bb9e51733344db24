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

}  // namespace davo
