/*
 * Advances a 64-bit state by a fixed step and scrambles a copy of it for each draw, from which
 * bounded values are taken.
 */
#include "games/mines/mines_seed_generator.h"

uint64_t MinesSeedGenerator::next()
{
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

uint32_t MinesSeedGenerator::below(uint32_t bound)
{
    // Takes no draw, so the sequence does not advance.
    if (bound <= 1)
        return 0;
    // For bound 10 the limit is 18446744073709551610, and the top six values are redrawn.
    const uint64_t limit = UINT64_MAX - UINT64_MAX % bound;
    uint64_t x = next();
    while (x >= limit)
        x = next();
    return uint32_t(x % bound);
}
