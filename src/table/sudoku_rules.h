#pragma once

#include <QString>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class QRandomGenerator;

// Every rule of the 9 x 9 sudoku, as static functions that keep no state.
// Cells are numbered 9 * row + column from the top left; 0 is an empty cell.
// The game state is JSON (it is saved and sent as is); the searches work on
// compact grids.
class Sudoku {
public:
    using Grid = std::array<int8_t, 81>;
    using Unit = std::array<int, 9>;

    // Digits 1..9, ascending, absent from the row, column and box of cell `i`.
    static std::vector<int> candidates(const Grid &board, int i);

    // Ways to complete `board`, counted up to `limit`. Searches in place and
    // leaves the grid as it found it.
    static int solutions(Grid &board, int limit = 2);

    // Rows, columns and boxes, interleaved: row 0, column 0, box 0, row 1, ...
    static const std::array<Unit, 27> &units();

    // Whether singles alone finish the puzzle: naked singles, with hidden
    // singles as the fallback when `hidden` is set.
    static bool logical(const Grid &puzzle, bool hidden = false);

    // "easy", "normal" or "hard".
    static std::string grade(const Grid &board);

    // A fresh state of a new puzzle of the level, drawn from the shared generator.
    static nlohmann::json generate(const std::string &difficulty);
    // The same with the generator and the fallback file given; an unknown level
    // gives an empty object.
    static nlohmann::json generate(const std::string &difficulty, QRandomGenerator &random,
                                   const QString &seeds_path);
    // Where the fallback puzzles live among the read-only data.
    static QString seeds_path();

    static nlohmann::json state(const Grid &puzzle, const Grid &solution, const std::string &difficulty);

    // Applies one action in place for `seat`; false means refused and nothing changed.
    static bool apply(nlohmann::json &state, int seat, const nlohmann::json &action);

    // Whether another cell of the row, column or box of `index` holds `value`.
    static bool conflicts(const Grid &board, int index, int value);

    // Reads 81 integers within [low, high] into `out`; false (and `out`
    // untouched) for anything else.
    static bool read_grid(const nlohmann::json &cells, Grid &out, int low, int high);

    // Whether a stored state (numbers already whole) is a whole, consistent game that
    // can be played on: every grid in range, the solution complete and keeping every
    // given, the counters within what play can reach. A saved game that fails this is
    // neither opened nor taken for an empty one.
    static bool valid_saved(const nlohmann::json &state);
};
