#pragma once

namespace davo {

// Gives the memory the program has freed but the allocator still keeps back to the system, so
// a large load that is over (a whole box read into other form) does not stay in the program's
// footprint. Takes a few milliseconds; does nothing where the allocator offers no such call.
void returnFreedMemory();

// Lets the program's threads share two of the allocator's pools instead of taking one each. Work
// spread over fresh threads (a search index built again after an edit) would otherwise leave each
// of its pools partly used, and the footprint would creep up with every such burst; with two it
// stays level, at no cost in speed the program can measure. Called first thing at start, before
// any thread runs; does nothing where the allocator has no such setting.
void shareAllocatorPools();

}  // namespace davo
