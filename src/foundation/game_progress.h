#pragma once

#include <nlohmann/json.hpp>

// Whether a saved game holds anything worth keeping. A game without progress is
// deleted instead of saved, so that an untouched board never fills a slot.
// The tests read states that may come from disk, so a wrong type anywhere
// answers as if that part were empty rather than failing.
class Progress {
public:
    // Exactly nine cells and at least one mark. A cell is a mark when its text
    // is not empty: a string other than "", or any value except null.
    static bool tic_has_progress(const nlohmann::json &board);

    // 81 board cells and 81 givens, and a cell that differs from its given,
    // a non-empty entry of `notes`, or a hint used.
    static bool sudoku_has_progress(const nlohmann::json &state);

    // A move has been made: `last` is present and not empty.
    static bool checkers_has_progress(const nlohmann::json &state);
};
