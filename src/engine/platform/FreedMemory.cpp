#include "engine/platform/FreedMemory.h"

#include <cstdlib>  // defines __GLIBC__, which nothing above does

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vorna {

void KeepFreedMemoryReturnable() {
#if defined(__GLIBC__)
    // Setting them fixes glibc's thresholds: left alone, the first large block freed raises
    // both to its size, and every picture decoded later stays in the heap after it is freed.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
    // One heap per thread that ever allocated (network, sound, the local server, the GL
    // workers) each keeps its own free blocks; the game's threads seldom contend.
    mallopt(M_ARENA_MAX, 2);
#endif
}

void ReturnFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace vorna
