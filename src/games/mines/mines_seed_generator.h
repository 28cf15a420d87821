#pragma once

#include <cstdint>

// The generator behind every minesweeper tile. Untouched tiles are never stored
// but made again from the game's seed whenever they are looked at, so the
// sequence for a seed must stay the same on every run and in every later
// version: SplitMix64 and a bounded draw by rejection, both written here rather
// than taken from the standard library, whose distributions may change. The
// golden vectors in the tests freeze both.
class MinesSeedGenerator {
public:
    explicit MinesSeedGenerator(uint64_t seed) : state_(seed) {}

    uint64_t next();
    // Uniform in 0..bound-1 (bound ≥ 1): draws above the largest multiple of
    // `bound` are thrown away so that every value is equally likely.
    uint32_t below(uint32_t bound);

private:
    uint64_t state_;
};
