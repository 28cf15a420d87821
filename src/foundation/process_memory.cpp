#include "foundation/process_memory.h"

// Any header of the C library tells whether it is the GNU one.
#include <algorithm>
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

void grow_thread_heap(long bytes)
{
#if defined(__GLIBC__)
    // Blocks under the threshold come from the thread's own heap. Volatile: the
    // compiler may otherwise drop a block allocated and freed unused.
    constexpr long kBlock = LARGE_BLOCK - 8 * 1024;
    constexpr int kMost = 64;
    void *volatile blocks[kMost] = {};
    const int count = int(std::min<long>(kMost, bytes / kBlock));
    for (int i = 0; i < count; ++i)
        blocks[i] = std::malloc(size_t(kBlock));
    for (int i = count - 1; i >= 0; --i)
        std::free(blocks[i]);
#else
    (void)bytes;
#endif
}

void give_back_freed()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace ProcessMemory
