#include "foundation/process_memory.h"

// Any header of the C library tells whether it is the GNU one.
#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace ProcessMemory {

void give_back_large_blocks()
{
#if defined(__GLIBC__)
    // Setting the threshold also fixes it: the library no longer raises it (nor the
    // heap's trim threshold) after each large block freed.
    mallopt(M_MMAP_THRESHOLD, int(LARGE_BLOCK));
#endif
}

void give_back_freed()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace ProcessMemory
