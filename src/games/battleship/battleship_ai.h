#pragma once

#include "games/battleship/battleship_rules.h"

#include <nlohmann/json.hpp>

#include <array>
#include <string>

// The computer's target from what it has seen, never from the hidden fleet.
//
// Cells next to a sunk ship cannot hold a ship, so no level fires there. "easy"
// picks any other cell. The other levels lay every remaining ship in every way
// that avoids misses and excluded cells: a placement through k hit cells adds
// 30 k^2 to its free cells, so one that extends a run of hits wins by far; with
// no hit to follow, "hard" adds 1 per placement and so hunts where most ships
// still fit, while "normal" leaves all scores at 0 and fires anywhere.
class BattleshipAi {
public:
    // Score per cell, -1 for a cell already shot or excluded.
    static std::array<int, 100> scores(const nlohmann::json &view, const std::string &difficulty);
    static int choose(const nlohmann::json &view, const std::string &difficulty, BattleshipRules::Rng &rng);
};
