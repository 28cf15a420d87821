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

// Small blocks freed stay in the heap of the thread that used them, counted against
// the program, though that thread may have ended. Hands every whole page of them
// back; for a moment when a burst of work on other threads is over.
void give_back_freed();

} // namespace ProcessMemory
