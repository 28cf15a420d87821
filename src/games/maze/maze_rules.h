#pragma once

#include <QStringList>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <random>

// The maze: a perfect maze (one way between any two cells) on a grid of cell
// masks, and the player's walk through it, as static functions over one JSON
// state that survives a round trip through text.
//
// A mask's set bits are the open sides of its cell: 1 up, 2 right, 4 down,
// 8 left. Every passage is written into both cells it joins and the outer
// border stays walled, so the masks alone describe the maze.
//
// Generation carves with a randomised depth-first backtracker, which yields a
// spanning tree of the grid, then takes the cell farthest from the entrance by
// breadth-first search as the exit. Each level makes several such mazes and
// keeps the one whose way to the exit scores best: long, and on the hard level
// rewarded more for winding.
class MazeRules {
public:
    // The generator is the Mersenne Twister, whose sequence the language fixes,
    // with a bounded draw of our own, so a seed always gives the same maze.
    using Rng = std::mt19937;

    struct Level {
        int width, height;
        int attempts;
        int turn_weight;
    };
    static constexpr std::array<Level, 3> LEVEL_SIZES{{{9, 7, 2, 1}, {17, 13, 5, 1}, {31, 31, 14, 3}}};
    static const QStringList LEVELS;        // titles
    static const QStringList KEYS;          // statistics keys
    static const QStringList DESCRIPTIONS;  // subtitles of the new-game card
    static constexpr int RULES_VERSION = 1;

    // Directions 0 up, 1 right, 2 down, 3 left; x grows to the right, y downward.
    static constexpr std::array<int, 4> DX{0, 1, 0, -1};
    static constexpr std::array<int, 4> DY{-1, 0, 1, 0};
    static constexpr std::array<int, 4> BIT{1, 2, 4, 8};
    static constexpr std::array<int, 4> OPPOSITE{2, 3, 0, 1};

    static int clamp_level(int difficulty);
    static nlohmann::json generate(Rng &rng, int difficulty);
    // False, with nothing changed, for a wall, a direction outside 0..3 or a solved maze.
    static bool move(nlohmann::json &state, int direction);
    static void reset_position(nlohmann::json &state);
    // Distance × 5 + turns × the level's turn weight.
    static int score(int difficulty, int distance, int turns);

    // Whether `state` (numbers already integers) is a maze these rules can play:
    // a known level at its size, masks 0..15 with every passage in both cells and
    // a walled border, the player and the exit inside, `visited` in range without
    // repeats. A saved game that fails this is not opened.
    static bool valid(const nlohmann::json &state);

    // An integer in 0..count-1 from `rng`, without modulo bias.
    static int draw(Rng &rng, int count);
};
