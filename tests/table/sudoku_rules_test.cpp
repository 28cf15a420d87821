/*
 * Checks the sudoku rules as pure functions on fixed grids: candidates, solution counting, units,
 * grading, conflicts, the fresh game state and the reading of grids from JSON. Where a solved grid
 * is needed it comes from sudoku_base_grid(), and the tests then empty or change a few cells.
 * Cells are numbered 0 to 80 row by row, so cell 40 is row 4, column 4. The tests share no state
 * and can run in any order.
 */
#include "table/sudoku_rules.h"
#include "sudoku_fixtures.h"

#include <gtest/gtest.h>

#include <set>

using nlohmann::json;
using Grid = Sudoku::Grid;

// The sparse grid puts one digit in each unit of cell 0, so dropping a single unit from the search
// would bring back 3, 7 or 9. The 1 in cell 80 shares no unit with cell 0 and must stay a
// candidate. A filled cell has no candidates, and neither has an index past the grid.
TEST(SudokuRules, CandidatesLeaveOutRowColumnAndBox)
{
    const Grid full = sudoku_base_grid();
    Grid one_gap = full;
    one_gap[40] = 0;
    Grid sparse{};
    sparse[4] = 3;   // row 0
    sparse[36] = 7;  // column 0
    sparse[10] = 9;  // box 0
    sparse[80] = 1;  // elsewhere
    const struct {
        const char *name;
        Grid board;
        int cell;
        std::vector<int> expected;
    } cases[] = {
        {"empty grid", Grid{}, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"one gap", one_gap, 40, {full[40]}},
        {"own value counts", full, 40, {}},
        {"row, column and box", sparse, 0, {1, 2, 4, 5, 6, 8}},
        {"outside the grid", Grid{}, 81, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Sudoku::candidates(c.board, c.cell), c.expected) << c.name;
}

// Counting stops at the limit, so a result of 2 with limit 2 means "more than one", not exactly
// two. That is enough to tell whether a puzzle is unique, and it keeps the empty grid from being
// counted to the end.
TEST(SudokuRules, SolutionsCountUpToTheLimitAndRestoreTheBoard)
{
    const Grid full = sudoku_base_grid();
    Grid dead = full;
    dead[0] = 0;
    dead[10] = full[0];  // the only digit cell 0 could take now sits in its box
    // The six gaps lie in six different rows, so each row lacks exactly one digit and only one
    // solution is possible.
    Grid gaps = full;
    for (int i : {0, 13, 26, 40, 54, 80})
        gaps[i] = 0;
    const struct {
        const char *name;
        Grid board;
        int limit;
        int expected;
    } cases[] = {
        {"full valid grid", full, 2, 1},
        {"empty cell without candidates", dead, 2, 0},
        {"empty grid", Grid{}, 2, 2},
        {"empty grid, limit 1", Grid{}, 1, 1},
        {"empty grid, limit 50", Grid{}, 50, 50},
        {"a few gaps", gaps, 2, 1},
        {"limit 0", Grid{}, 0, 0},
    };
    for (const auto &c : cases) {
        // The search works on the caller's board, so it gets a copy, which must come back
        // unchanged even when the limit cuts the search short.
        Grid board = c.board;
        EXPECT_EQ(Sudoku::solutions(board, c.limit), c.expected) << c.name;
        EXPECT_EQ(board, c.board) << c.name;
    }
}

// Units come in threes: row k at 3k, column k at 3k + 1 and box k at 3k + 2. Unit 5 is therefore
// box 1 and unit 26 is box 8.
TEST(SudokuRules, UnitsInterleaveRowsColumnsAndBoxes)
{
    const auto &units = Sudoku::units();
    ASSERT_EQ(units.size(), 27u);
    EXPECT_EQ(units[0], (Sudoku::Unit{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(units[1], (Sudoku::Unit{0, 9, 18, 27, 36, 45, 54, 63, 72}));
    EXPECT_EQ(units[2], (Sudoku::Unit{0, 1, 2, 9, 10, 11, 18, 19, 20}));
    EXPECT_EQ(units[4], (Sudoku::Unit{1, 10, 19, 28, 37, 46, 55, 64, 73}));
    EXPECT_EQ(units[5], (Sudoku::Unit{3, 4, 5, 12, 13, 14, 21, 22, 23}));
    EXPECT_EQ(units[24], (Sudoku::Unit{72, 73, 74, 75, 76, 77, 78, 79, 80}));
    EXPECT_EQ(units[26], (Sudoku::Unit{60, 61, 62, 69, 70, 71, 78, 79, 80}));
    // Each cell must turn up three times, once in its row, once in its column and once in its box.
    std::array<int, 81> seen{};
    for (const auto &u : units) {
        EXPECT_EQ(std::set<int>(u.begin(), u.end()).size(), 9u);
        for (int cell : u)
            ++seen[cell];
    }
    for (int n : seen)
        EXPECT_EQ(n, 3);
}

TEST(SudokuRules, LogicalAndGrade)
{
    const Grid full = sudoku_base_grid();
    Grid singles = full;
    for (int i = 0; i < 81; i += 2)
        singles[i] = 0;
    // Only row 0 is filled, which leaves 72 cells open and many ways to fill them. Logic alone
    // cannot finish such a board, so it grades as hard.
    Grid one_row{};
    for (int i = 0; i < 9; ++i)
        one_row[i] = full[i];
    const struct {
        const char *name;
        Grid board;
        bool naked, with_hidden;
        const char *grade;
    } cases[] = {
        {"full grid", full, true, true, "easy"},
        {"every other cell", singles, true, true, "easy"},
        {"several solutions: one row", one_row, false, false, "hard"},
        {"several solutions: empty", Grid{}, false, false, "hard"},
    };
    for (const auto &c : cases) {
        const Grid before = c.board;
        EXPECT_EQ(Sudoku::logical(c.board, false), c.naked) << c.name;
        EXPECT_EQ(Sudoku::logical(c.board, true), c.with_hidden) << c.name;
        EXPECT_EQ(Sudoku::grade(c.board), c.grade) << c.name;
        EXPECT_EQ(c.board, before);
    }
}

TEST(SudokuRules, Conflicts)
{
    const Grid full = sudoku_base_grid();
    // Passing a cell its own digit shows that the cell is left out of the comparison; otherwise
    // every cell of a solved grid would clash with itself.
    for (int i = 0; i < 81; ++i)
        ASSERT_FALSE(Sudoku::conflicts(full, i, full[i])) << i;
    Grid board{};
    board[40] = 5;
    const struct {
        int index, value;
        bool expected;
    } cases[] = {
        {40, 0, false},  // an empty value never clashes
        {40, 5, false},  // the cell itself does not count
        {36, 5, true},   // same row
        {4, 5, true},    // same column
        {30, 5, true},   // same box
        {0, 5, false},   // unrelated
        {36, 4, false},  // other digit
        {81, 5, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Sudoku::conflicts(board, c.index, c.value), c.expected) << c.index << " " << c.value;
}

TEST(SudokuRules, StateIsFresh)
{
    Grid puzzle = sudoku_base_grid();
    const Grid solution = puzzle;
    // One open cell makes the puzzle differ from the solution, so a mix-up of the two grids would
    // show.
    puzzle[7] = 0;
    const json st = Sudoku::state(puzzle, solution, "normal");
    Grid board{}, givens{}, sol{};
    ASSERT_TRUE(Sudoku::read_grid(st["board"], board, 0, 9));
    ASSERT_TRUE(Sudoku::read_grid(st["givens"], givens, 0, 9));
    // The lower bound is 1 here, because a solution has no empty cells.
    ASSERT_TRUE(Sudoku::read_grid(st["solution"], sol, 1, 9));
    EXPECT_EQ(board, puzzle);
    EXPECT_EQ(givens, puzzle);
    EXPECT_EQ(sol, solution);
    EXPECT_EQ(st["notes"], json(std::vector<json>(81, json::array())));
    EXPECT_EQ(st["owners"], json(std::vector<int>(81, 0)));
    EXPECT_EQ(st["errors"], json::array());
    EXPECT_EQ(st["checks"], 0);
    EXPECT_EQ(st["hints"], 0);
    EXPECT_EQ(st["outcome"], "");
    EXPECT_EQ(st["difficulty"], "normal");
    // The count catches a key that is added without a check above.
    EXPECT_EQ(st.size(), 10u);
}

TEST(SudokuRules, ReadGridRefusesAnythingButEightyOneDigits)
{
    json good = json::array();
    for (int i = 0; i < 81; ++i)
        good.push_back(i % 10);
    Grid out{};
    ASSERT_TRUE(Sudoku::read_grid(good, out, 0, 9));
    EXPECT_EQ(out[19], 9);
    // A refused grid must leave the output as it was, so a caller can keep its old grid on
    // failure.
    const Grid kept = out;
    // Returns a copy with one cell replaced, so each bad grid has a single fault. 3.0 and true are
    // refused although a JSON number conversion would accept them.
    const auto with = [&](int cell, json v) {
        json g = good;
        g[cell] = std::move(v);
        return g;
    };
    json short_grid = good;
    short_grid.erase(80);
    for (const json &bad : {short_grid, with(3, "3"), with(3, 10), with(3, -1), with(3, 3.0), with(3, true),
                            with(3, nullptr), json::object(), json()}) {
        EXPECT_FALSE(Sudoku::read_grid(bad, out, 0, 9)) << bad.dump();
        EXPECT_EQ(out, kept);
    }
    EXPECT_FALSE(Sudoku::read_grid(good, out, 1, 9));  // a 0 where a solution needs a digit
}
