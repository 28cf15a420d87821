#pragma once

// Pictures are the program's large blocks: decoded covers, page backgrounds, the
// frames a screen draws into. The C library normally learns from the first large
// block freed to keep later ones of that size inside its heap, where a freed one
// stays counted against the program until the heap happens to shrink. Told
// instead to map every block from 128 KiB up on its own, each goes back to the
// system the moment it is freed.
namespace ProcessMemory {

constexpr long LARGE_BLOCK = 128 * 1024;

// Once, at the start of main(), before the first large block.
void give_back_large_blocks();

// A thread's heap grows a page or two at a time as it needs them, and each step
// changes the process's memory map, which holds up every other thread's first touch
// of a page until it is done. At start-up, where the main thread touches code and
// data for the first time, workers opening stores grew their heaps in hundreds of
// such steps. Grows the calling thread's heap by about `bytes` in a few steps and
// frees it again: later blocks are carved from it, and nothing stays allocated.
void grow_thread_heap(long bytes);

// Small blocks freed stay in the heap of the thread that used them, counted against
// the program, though that thread may have ended. Hands every whole page of them
// back; for a moment when a burst of work on other threads is over.
void give_back_freed();

} // namespace ProcessMemory
