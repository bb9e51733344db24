#pragma once

namespace davo {

// Gives the memory the program has freed but the allocator still keeps back to the system, so
// a large load that is over (a whole box read into other form) does not stay in the program's
// footprint. Takes a few milliseconds; does nothing where the allocator offers no such call.
void returnFreedMemory();

}  // namespace davo
