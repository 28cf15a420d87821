#pragma once

#include "games/nuts/nuts_rules.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <random>

// Levels are dealt backwards: from the sorted position the generator makes
// reverse moves, each the exact undoing of a legal forward move of a whole
// group, so the recorded moves read backwards are a solution. Positions seen
// before are never entered again, and a move onto a non-empty bolt is drawn
// twice as often, which buries colours under each other.
//
// A level is chosen among candidates dealt from the seeds base + k × 1009: the
// ones with exactly two empty bolts compete on mixed bolts × 100 + solution
// length. Only when none of the candidates qualifies does a fixed three-move
// level stand in.
//
// The generator is the Mersenne Twister, whose sequence the language fixes,
// with a bounded draw of our own, so a seed gives one level on every build.
class NutsGenerator {
public:
    using Rng = std::mt19937;

    static constexpr int CANDIDATES = 12;
    // Further candidates tried, under the same seed rule, before the fixed level.
    static constexpr int MAX_CANDIDATES = 120;
    static constexpr long long SEED_STEP = 1009;

    static nlohmann::json generate(int bolts, int mode, int difficulty, long long seed_value = 0);
    static nlohmann::json _generate_once(int bolts, int mode, int difficulty, long long seed);
    // The fixed level built on `base`, a candidate state.
    static nlohmann::json fallback(nlohmann::json base);
    // Mixed bolts × 100 + solution length, or -1 without exactly two empty bolts.
    static int score(const nlohmann::json &candidate);

    // An integer in 0..count-1 without modulo bias.
    static int draw(Rng &rng, int count);
    // The generator seeded from a 64-bit seed, both halves taken in.
    static Rng seeded(long long seed);
    // Which candidate (counting from 1) the last generate() in this thread
    // chose, for the bench and tests; 0 when it fell back to the fixed level.
    static int last_candidates();
};
