/*
 * Adjusts glibc's malloc; with another C library both functions do nothing.
 */
#include "utils/platform/freed_memory.h"

#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace davo {

void returnFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void limitAllocatorArenas(int arenas) {
#if defined(__GLIBC__)
    // Any GLIBC_TUNABLES value counts, even one that says nothing about arenas.
    if (std::getenv("MALLOC_ARENA_MAX") || std::getenv("GLIBC_TUNABLES")) return;
    mallopt(M_ARENA_MAX, arenas);
#else
    (void)arenas;
#endif
}

}  // namespace davo
