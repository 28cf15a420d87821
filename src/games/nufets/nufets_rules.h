#pragma once

#include <QStringList>
#include <nlohmann/json.hpp>

#include <array>
#include <random>
#include <string>

// The branch-balance puzzle: six sleeping birds of four kinds go one after
// another onto eight seats on four branches; a branch loaded past its limit
// wakes them. Static functions over one JSON state that the screen owns.
//
// Seat s lies on branch s / 2, next to the trunk when s is even and at the tip
// when odd. On normal and hard a tip counts 1.7 times the weight, kept in
// integer tenths so loads are exact.
//
// The generator shuffles the queue and the seats, seats the first six birds on
// the first six shuffled seats (the witness), and lifts every limit to at least
// the witness load of its branch. Seating in queue order only ever grows loads
// towards the witness loads, so every puzzle has a solution by construction.
class NufetsRules {
public:
    // The Lehmer generator (×48271 mod 2³¹−1), fixed by the language, with a
    // bounded draw of our own, so a seed gives the same puzzle everywhere.
    using Rng = std::minstd_rand;

    static constexpr std::array<int, 4> WEIGHTS{100, 200, 200, 300};
    static const QStringList NAMES;
    static const QStringList LEVELS;
    static const QStringList KEYS;
    static const QStringList DESCRIPTIONS;
    static constexpr int RULES_VERSION = 3;
    static constexpr int SEATS = 8;
    static constexpr int BIRDS = 6;

    static int clamp_level(int difficulty);
    // The state's level; a state without one plays as normal.
    static int difficulty_of(const nlohmann::json &state);
    static int factor_tenths(int difficulty, int slot);
    static QString multiplier_text(const nlohmann::json &state, int slot);
    static int torque(const nlohmann::json &state, int branch);
    static double ratio(const nlohmann::json &state, int branch);
    // Seats the next bird (source -1) or moves the bird of `source` onto the
    // empty seat `target`. False, with nothing changed, when refused.
    static bool place(nlohmann::json &state, int target, int source = -1);
    static nlohmann::json generate(Rng &rng, int difficulty = 1);
    // Brings a state of rules versions 1 or 2 to the current one in place.
    static void migrate(nlohmann::json &state);

    // Whether `state` (numbers already integers) can be played: the queue a
    // permutation of the six birds, seats −1..5 without repeats, positive
    // limits, `next` 0..6 and matching the seated birds. A saved game that
    // fails this is not opened.
    static bool valid(const nlohmann::json &state);

    // An integer in lo..hi (both included) from `rng`, without modulo bias.
    static int draw(Rng &rng, int lo, int hi);

    static int type_at(const nlohmann::json &state, int slot);   // -1 for an empty seat
    static int next_type(const nlohmann::json &state);            // -1 when all are seated
    static std::string outcome(const nlohmann::json &state);
};
