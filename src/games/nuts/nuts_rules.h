#pragma once

#include <QStringList>
#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

// Nuts and bolts: coloured nuts in stacks on bolts; a move carries the whole
// top run of one colour onto an empty bolt or onto nuts of its colour, and the
// puzzle is solved when every bolt holds four nuts of one colour or nothing.
// Static functions over a plain JSON state; the level generator is NutsGenerator.
//
// Stacks list colour indices from the bottom nut to the top nut.
class NutsRules {
public:
    using Stacks = std::vector<std::vector<int>>;

    static constexpr int CAPACITY = 4;
    static constexpr int RULES_VERSION = 2;
    static constexpr int MIN_BOLTS = 4;
    static constexpr int MAX_BOLTS = 12;
    static constexpr int MAX_HISTORY = 100;
    static const QStringList MODES;    // free, timer, moves
    static const QStringList LEVELS;   // easy, normal, hard

    struct Limits {
        int seconds;
        int moves;
    };
    static Limits limits(int bolts, int difficulty);

    static bool solved(const Stacks &stacks);
    static int group_size(const std::vector<int> &stack);
    // Moves `count` nuts one at a time from the top of `source` to the top of
    // `target`, trusting the caller.
    static void transfer(Stacks &stacks, int source, int target, int count);
    static bool legal(const Stacks &stacks, int source, int target);
    // False, with nothing changed, after an ending or for an illegal move.
    static bool apply(nlohmann::json &state, int source, int target);

    // A new level (see NutsGenerator); `seed_value` 0 draws a random seed.
    static nlohmann::json generate(int bolts, int mode, int difficulty, long long seed_value = 0);

    // The stacks of a state the screen made itself (no checks beyond types).
    static Stacks stacks_of(const nlohmann::json &state);
    static nlohmann::json to_json(const Stacks &stacks);

    // A saved state these rules can play: 4..12 bolts, stacks of at most four
    // nuts with colours 0..9, a known mode, level and outcome, limits that match
    // its bolts and level, and counters in range. Anything else is treated as absent.
    static std::optional<nlohmann::json> restore(const nlohmann::json &state);
};
