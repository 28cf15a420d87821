#pragma once

#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <vector>

// The drop-and-merge game on a field 5 columns wide and 8 rows high, as static
// functions over one JSON state that they change in place.
//
// A cell holds 0 (empty) or a level L >= 1, a tile showing 2^L; cells run in
// rows from the top, index = row * 5 + column. A dropped tile lands on its
// column's stack, then every edge-connected group of two or more equal tiles
// merges into one tile at the group's lowest-right cell, the tiles above fall,
// and the next merges of the same drop are chain steps worth more each.
//
// New tiles come from a Lehmer generator kept in the state (`seed`), so a saved
// copy of the state (undo, restart) brings back the very same tiles. A tile
// draws one to three values, depending on the board, from ranges that rise with
// the best tile made.
class MergeRules {
public:
    static constexpr int WIDTH = 5;
    static constexpr int HEIGHT = 8;
    static constexpr int CELLS = WIDTH * HEIGHT;
    static constexpr std::int64_t MAX_SCORE = (std::int64_t(1) << 52) - 1;
    // The generator's modulus and multiplier; its state stays in 1..MODULUS - 1.
    static constexpr std::int64_t MODULUS = 2147483647;
    static constexpr std::int64_t MULTIPLIER = 48271;
    // No game reaches this level (the drawn tiles follow the peak, so each level
    // costs about a hundred drops more than the last); a stored level above it is
    // damage, not play.
    static constexpr int MAX_LEVEL = 1000;

    static const QStringList LEVELS;        // difficulty names
    static const QStringList DESCRIPTIONS;  // one line per difficulty for the start card

    static int clamp_difficulty(const nlohmann::json &state);

    // A new game; a positive `seed_value` is the seed, otherwise one is drawn.
    static nlohmann::json initial(std::int64_t seed_value = 0, int difficulty = 1);
    // Any integer as a generator state: a state of 0 would stay 0 for ever, so it
    // is taken modulo the modulus and 0 becomes 1, as the standard library's
    // engine of the same recurrence seeds itself.
    static std::int64_t normal_seed(std::int64_t value);

    // Advances `seed` and answers a number in 0..limit - 1.
    static int random_value(nlohmann::json &state, int limit);
    // The level of a new tile (advances `seed` one to three times).
    static int draw(nlohmann::json &state);

    // The cell where a tile dropped into `column` rests, or -1 for a column
    // outside 0..4 or a full one.
    static int landing(const nlohmann::json &board, int column);
    // The edge-connected cells equal to `start`, breadth first, `start` first;
    // empty when `start` is empty.
    static std::vector<int> group(const nlohmann::json &board, int start);
    // Packs every column down, appends one fall frame when anything moved, and
    // answers where the tile at `tracked` went.
    static int gravity(nlohmann::json &state, nlohmann::json &frames, int tracked);
    // One move and its frames; no frames and nothing changed (the seed included)
    // when the game is over or the column is full.
    static nlohmann::json drop(nlohmann::json &state, int column);

    static bool over(const nlohmann::json &state);
    // The label of 2^level: digits, then thousands ("К"), millions ("М"), then "2^L".
    static QString number(int level);

    // `state` (numbers already integers) made safe to play, or none when it is
    // not one of this game's states: 40 cells with levels in range and every
    // column packed down, tiles and counters in range, a known outcome. The seed
    // is brought into the generator's range; unknown keys stay.
    static std::optional<nlohmann::json> restore(const nlohmann::json &state);
};
