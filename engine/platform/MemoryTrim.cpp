#include "engine/platform/MemoryTrim.h"

#include <cstdlib>  // names the C library (__GLIBC__) before it is asked about

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

void limitAllocatorArenas() {
#if defined(__GLIBC__)
    // The main thread's arena and one the decoders share: a decode holds its arena's lock
    // only while it allocates, which is a small part of its time.
    static const bool done = [] { return mallopt(M_ARENA_MAX, 2) == 1; }();
    (void)done;
#endif
}

void returnFreeMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace engine
