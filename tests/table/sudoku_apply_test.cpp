/*
 * Checks how Sudoku::apply changes a game state, or refuses to, for digits, notes, hints and
 * checks. The table's rows each edit a fresh state, send one action and describe the expected
 * change; the loop compares the whole JSON state, so an unexpected side effect fails too. The
 * helpers write cells straight into the JSON without going through the rules, which lets a row
 * start from wrong digits or damaged data. Two further tests send several actions to one state.
 */
#include "table/sudoku_rules.h"
#include "sudoku_fixtures.h"

#include <gtest/gtest.h>

#include <functional>

using nlohmann::json;

namespace {

// The base grid with cells 1, 2, 3, 40 and 80 left to the player.
json fresh_state()
{
    const Sudoku::Grid solution = sudoku_base_grid();
    Sudoku::Grid puzzle = solution;
    for (int i : {1, 2, 3, 40, 80})
        puzzle[i] = 0;
    return Sudoku::state(puzzle, solution, "easy");
}

// For example, answer(1) is 2, answer(2) is 3 and answer(40) is 9.
int answer(int cell) { return sudoku_base_grid()[cell]; }
// Stays within 1 to 9 and never equals the answer: 3 becomes 4, and 9 wraps round to 1.
int wrong(int cell) { return answer(cell) % 9 + 1; }

using Edit = std::function<void(json &)>;

// Sets the digit and its owner only. A case that expects notes, errors, counters or the outcome to
// change must do that itself.
void write(json &s, int cell, int value, int owner)
{
    s["board"][cell] = value;
    s["owners"][cell] = owner;
}

// Fills the player's cells, except those in open, with correct digits owned by seat 1. The outcome
// is not touched even when open is empty.
void fill_all_but(json &s, std::initializer_list<int> open)
{
    for (int cell : {1, 2, 3, 40, 80})
        if (std::find(open.begin(), open.end(), cell) == open.end())
            write(s, cell, answer(cell), 1);
}

// One row of the table. The action is sent exactly as written, so it may lack fields or carry
// wrong types.
struct Case {
    const char *name;
    Edit before;  // turns the fresh state into the case's starting state
    int seat;
    json action;
    bool accepted;
    Edit after;  // what an accepted action changes in the starting state
};

// As before it keeps the fresh state; as after, in an accepted row, it says that the action
// changes nothing.
const Edit kNone = [](json &) {};

} // namespace

TEST(SudokuApply, ActionsInTheirOrderOfRefusal)
{
    const Case cases[] = {
        {"solved state refuses a digit", [](json &s) { s["outcome"] = "solved"; }, 1,
         {{"cell", 1}, {"value", 5}}, false, kNone},
        {"solved state refuses a check", [](json &s) { s["outcome"] = "solved"; }, 1, {{"kind", "check"}}, false,
         kNone},
        {"check without wrong digits", kNone, 1, {{"kind", "check"}, {"cell", 999}}, true,
         [](json &s) { s["checks"] = 1; }},
        {"check marks wrong digits, ascending",
         [](json &s) {
             write(s, 40, wrong(40), 1);
             write(s, 2, wrong(2), 2);
             write(s, 3, answer(3), 1);
             s["checks"] = 4;
         },
         1, {{"kind", "check"}}, true,
         [](json &s) {
             // Cell 40 was written before cell 2, yet the list runs by index. Cell 3 is right and
             // stays out, and so do the empty cells 1 and 80.
             s["errors"] = {2, 40};
             s["checks"] = 5;
         }},
        {"hint with cell -1 fills the first open cell", kNone, 2, {{"kind", "hint"}, {"cell", -1}}, true,
         [](json &s) {
             // Cell 1 is the lowest open index, and the hinted digit belongs to the seat that
             // asked, here 2.
             write(s, 1, answer(1), 2);
             s["hints"] = 1;
         }},
        {"hint without a cell", kNone, 1, {{"kind", "hint"}}, true,
         [](json &s) {
             write(s, 1, answer(1), 1);
             s["hints"] = 1;
         }},
        {"hint on a given", kNone, 1, {{"kind", "hint"}, {"cell", 0}}, true,
         [](json &s) {
             write(s, 1, answer(1), 1);
             s["hints"] = 1;
         }},
        {"hint on a correct cell goes to the first open or wrong one",
         [](json &s) {
             write(s, 1, answer(1), 1);
             write(s, 3, wrong(3), 1);
         },
         1, {{"kind", "hint"}, {"cell", 1}}, true,
         [](json &s) {
             // Cell 1 is named but already right; in index order, empty cell 2 comes before wrong
             // cell 3.
             write(s, 2, answer(2), 1);
             s["hints"] = 1;
         }},
        {"hint ignores its value", kNone, 1, {{"kind", "hint"}, {"cell", 2}, {"value", "x"}}, true,
         [](json &s) {
             write(s, 2, answer(2), 1);
             s["hints"] = 1;
         }},
        {"hint outside the grid", kNone, 1, {{"kind", "hint"}, {"cell", 81}}, true,
         [](json &s) {
             // 81 is one past the last cell. A hint falls back to the first open cell, whereas a
             // digit at 81 is refused.
             write(s, 1, answer(1), 1);
             s["hints"] = 1;
         }},
        {"hint corrects a wrong digit and clears its error",
         [](json &s) {
             write(s, 40, wrong(40), 2);
             s["errors"] = {40};
             s["notes"][40] = {1, 2};
         },
         1, {{"kind", "hint"}, {"cell", 40}}, true,
         [](json &s) {
             // The named cell is taken although 1, 2 and 3 are open. Its digit goes from 1 to 9
             // and its owner from seat 2 to 1.
             write(s, 40, answer(40), 1);
             s["errors"] = json::array();
             s["notes"][40] = json::array();
             s["hints"] = 1;
         }},
        {"hint on a board equal to its solution", [](json &s) { fill_all_but(s, {}); }, 1, {{"kind", "hint"}},
         false, kNone},
        {"hint on the last open cell solves", [](json &s) { fill_all_but(s, {80}); }, 1, {{"kind", "hint"}}, true,
         [](json &s) {
             write(s, 80, answer(80), 1);
             s["hints"] = 1;
             s["outcome"] = "solved";
         }},
        {"digit without kind", [](json &s) { s["notes"][1] = {3, 4}; }, 2, {{"cell", 1}, {"value", 7}}, true,
         [](json &s) {
             // An action without a kind counts as a digit. 7 is wrong here, as the answer is 2,
             // but it gets no error mark.
             write(s, 1, 7, 2);
             s["notes"][1] = json::array();
         }},
        {"clashing digit is accepted", kNone, 1, {{"kind", "digit"}, {"cell", 1}, {"value", answer(0)}}, true,
         [](json &s) { write(s, 1, answer(0), 1); }},
        {"same digit again is written again", [](json &s) { write(s, 1, 7, 1); }, 1, {{"cell", 1}, {"value", 7}},
         true, kNone},
        {"digit 0 erases", [](json &s) {
             write(s, 2, wrong(2), 2);
             s["errors"] = {2, 3};
         },
         1, {{"cell", 2}, {"value", 0}}, true,
         [](json &s) {
             // An erased cell has owner 0, and only its own error mark goes.
             write(s, 2, 0, 0);
             s["errors"] = {3};
         }},
        {"last correct digit solves", [](json &s) { fill_all_but(s, {3}); }, 1, {{"cell", 3}, {"value", answer(3)}},
         true,
         [](json &s) {
             write(s, 3, answer(3), 1);
             s["outcome"] = "solved";
         }},
        {"digit on a given", kNone, 1, {{"cell", 0}, {"value", 5}}, false, kNone},
        {"digit without a cell", kNone, 1, {{"value", 5}}, false, kNone},
        {"digit at cell 81", kNone, 1, {{"cell", 81}, {"value", 5}}, false, kNone},
        {"digit at cell -2", kNone, 1, {{"cell", -2}, {"value", 5}}, false, kNone},
        {"digit 10", kNone, 1, {{"cell", 1}, {"value", 10}}, false, kNone},
        {"digit -1", kNone, 1, {{"cell", 1}, {"value", -1}}, false, kNone},
        {"note added in order", [](json &s) { s["notes"][1] = {3, 7}; }, 1, {{"kind", "note"}, {"cell", 1}, {"value", 5}},
         true, [](json &s) { s["notes"][1] = {3, 5, 7}; }},
        {"note removed", [](json &s) { s["notes"][1] = {3, 5, 7}; }, 1, {{"kind", "note"}, {"cell", 1}, {"value", 5}},
         true, [](json &s) { s["notes"][1] = {3, 7}; }},
        {"note value 0", kNone, 1, {{"kind", "note"}, {"cell", 1}, {"value", 0}}, false, kNone},
        {"note without value", kNone, 1, {{"kind", "note"}, {"cell", 1}}, false, kNone},
        {"note on a filled cell", [](json &s) { write(s, 1, 4, 1); }, 1, {{"kind", "note"}, {"cell", 1}, {"value", 5}},
         false, kNone},
        {"note on a given", kNone, 1, {{"kind", "note"}, {"cell", 0}, {"value", 5}}, false, kNone},
        {"note value 10", kNone, 1, {{"kind", "note"}, {"cell", 1}, {"value", 10}}, false, kNone},
        {"unknown kind", kNone, 1, {{"kind", "paint"}, {"cell", 1}, {"value", 5}}, false, kNone},
        {"kind of another type", kNone, 1, {{"kind", 3}, {"cell", 1}, {"value", 5}}, false, kNone},
        {"cell of another type", kNone, 1, {{"cell", "1"}, {"value", 5}}, false, kNone},
        {"value of another type", kNone, 1, {{"cell", 1}, {"value", 5.5}}, false, kNone},
        {"damaged board", [](json &s) { s["board"].erase(80); }, 1, {{"cell", 1}, {"value", 5}}, false, kNone},
        {"digit of another type on the board", [](json &s) { s["board"][5] = "6"; }, 1, {{"kind", "check"}}, false,
         kNone},
        {"notes missing", [](json &s) { s.erase("notes"); }, 1, {{"cell", 1}, {"value", 5}}, false, kNone},
        {"damaged note list", [](json &s) { s["notes"][1] = {"x"}; }, 1, {{"kind", "note"}, {"cell", 1}, {"value", 5}},
         false, kNone},
        {"negative check count", [](json &s) { s["checks"] = -1; }, 1, {{"kind", "check"}}, false, kNone},
        {"hint count at its limit", [](json &s) { s["hints"] = INT32_MAX; }, 1, {{"kind", "hint"}}, false, kNone},
        {"outcome missing", [](json &s) { s.erase("outcome"); }, 1, {{"cell", 1}, {"value", 5}}, false, kNone},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        json start = fresh_state();
        c.before(start);
        // A refused action must leave the state exactly as it started, so after is applied only
        // for accepted ones.
        json expected = start;
        if (c.accepted)
            c.after(expected);
        json st = start;
        EXPECT_EQ(Sudoku::apply(st, c.seat, c.action), c.accepted);
        EXPECT_EQ(st, expected);
    }
}

TEST(SudokuApply, NoteToggledTwiceIsUnchanged)
{
    json st = fresh_state();
    st["notes"][40] = {2, 8};
    const json before = st;
    // The list grows to 2 5 8, then 1 2 5 8, then 1 2 5 8 9, sorted whatever the order of adding.
    for (int v : {5, 1, 9}) {
        ASSERT_TRUE(Sudoku::apply(st, 1, {{"kind", "note"}, {"cell", 40}, {"value", v}}));
    }
    EXPECT_EQ(st["notes"][40], json({1, 2, 5, 8, 9}));
    for (int v : {9, 5, 1}) {
        ASSERT_TRUE(Sudoku::apply(st, 1, {{"kind", "note"}, {"cell", 40}, {"value", v}}));
    }
    EXPECT_EQ(st, before);
}

TEST(SudokuApply, SolvedIsTheWholeBoardAgainstTheSolution)
{
    // Writing the digits of the stored solution wins even where they break
    // the rules, because the board only ever compares with that solution.
    json st = fresh_state();
    // Row 0 and its box still hold each digit once, but the 3 in cell 1 clashes with the given in
    // cell 28, and the 2 in cell 2 with the one in cell 74.
    st["solution"][1] = answer(2);
    st["solution"][2] = answer(1);
    fill_all_but(st, {1, 2});
    ASSERT_TRUE(Sudoku::apply(st, 1, {{"cell", 1}, {"value", answer(2)}}));
    EXPECT_EQ(st["outcome"], "");
    ASSERT_TRUE(Sudoku::apply(st, 1, {{"cell", 2}, {"value", answer(1)}}));
    EXPECT_EQ(st["outcome"], "solved");
    // Once the game is solved, even erasing a cell is refused.
    EXPECT_FALSE(Sudoku::apply(st, 1, {{"cell", 2}, {"value", 0}}));
}
