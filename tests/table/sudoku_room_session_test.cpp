// The co-operative sudoku room as the server keeps it: both seats write into one grid
// through the program's rules, each digit owned by its writer, the solution kept back.
#include "table/sudoku_room_protocol.h"
#include "table/sudoku_rules.h"

#include <gtest/gtest.h>

using json = nlohmann::json;

namespace {

// The shifted-rows grid with a few cells left open.
json puzzle(std::initializer_list<int> open)
{
    Sudoku::Grid solution{}, givens{};
    for (int i = 0; i < 81; ++i) {
        // Rows shift by three, and each band of three rows by one more, which keeps digits from
        // repeating in a row, column or box. Cell 40, in row 4 and column 4, gets (12 + 1 + 4) % 9
        // + 1 = 9.
        solution[i] = static_cast<int8_t>((3 * (i / 9) + (i / 9) / 3 + i % 9) % 9 + 1);
        givens[i] = solution[i];
    }
    for (int e : open)
        givens[e] = 0;
    return Sudoku::state(givens, solution, "easy");
}
// Repeats the formula of puzzle(), because state_for() does not hand out the solution to compare
// with.
int answer(int i) { return (3 * (i / 9) + (i / 9) / 3 + i % 9) % 9 + 1; }

} // namespace

TEST(SudokuRoomSession, BothSeatsFillOneGridAndEachDigitKeepsItsWriter)
{
    SudokuRoomSession room(json{{"difficulty", "easy"}});
    room.adopt(puzzle({0, 1, 2, 40}));
    EXPECT_FALSE(room.needs_revision("move")) << "both write at once";
    EXPECT_TRUE(room.needs_revision("ready"));
    EXPECT_FALSE(room.state_for(1).contains("solution"));

    // The refusals are told apart: a known kind with a bad cell or value, an unknown kind, and an
    // unknown command each have their own code.
    EXPECT_EQ(room.command(1, "move", {{"kind", "digit"}, {"cell", 3}, {"value", 1}}), "INVALID-MOVE") << "a given";
    EXPECT_EQ(room.command(1, "move", {{"kind", "digit"}, {"cell", 0}, {"value", 10}}), "INVALID-MOVE");
    EXPECT_EQ(room.command(1, "move", {{"kind", "paint"}, {"cell", 0}}), "INPUT-INVALID");
    EXPECT_EQ(room.command(1, "place", {{"kind", "digit"}}), "UNKNOWN-ACTION");

    ASSERT_EQ(room.command(2, "move", {{"kind", "note"}, {"cell", 40}, {"value", 4}}), "");
    EXPECT_EQ(room.state_for(1)["notes"][40], json::array({4}));
    ASSERT_EQ(room.command(1, "move", {{"kind", "digit"}, {"cell", 0}, {"value", answer(0)}}), "");
    // answer(1) is 2, so this writes 3: in range but wrong, and taken without complaint until
    // someone asks for a check. The % 9 turns a 9 into 1 instead of 10.
    ASSERT_EQ(room.command(2, "move", {{"kind", "digit"}, {"cell", 1}, {"value", answer(1) % 9 + 1}}), "");
    // A check covers the whole grid, so it names no cell.
    ASSERT_EQ(room.command(1, "move", {{"kind", "check"}, {"cell", -1}}), "");
    json s = room.state_for(2);
    EXPECT_EQ(s["errors"], json::array({1}));
    EXPECT_EQ(s["checks"], 1);
    EXPECT_EQ(s["owners"][0], 1);
    EXPECT_EQ(s["owners"][1], 2);

    ASSERT_EQ(room.command(2, "move", {{"kind", "digit"}, {"cell", 1}, {"value", answer(1)}}), "");
    ASSERT_EQ(room.command(2, "move", {{"kind", "hint"}, {"cell", 2}}), "");
    // Cell 40 is the last open one, so this digit ends the round. Seat 1 becomes its owner
    // although seat 2 made the note there.
    ASSERT_EQ(room.command(1, "move", {{"kind", "digit"}, {"cell", 40}, {"value", answer(40)}}), "");
    s = room.state_for(1);
    EXPECT_EQ(s["outcome"], "solved");
    EXPECT_EQ(s["hints"], 1);
    EXPECT_EQ(s["owners"][2], 2);
    EXPECT_EQ(s["owners"][40], 1);
    EXPECT_TRUE(room.round_over());
    EXPECT_EQ(room.command(1, "move", {{"kind", "digit"}, {"cell", 40}, {"value", 0}}), "ROUND-OVER");
}

TEST(SudokuRoomSession, ARoundGeneratesAPuzzleOfTheRoomsLevel)
{
    EXPECT_EQ(SudokuRoomSession::level_of({{"difficulty", "hard"}}), "hard");
    // A level of the wrong type falls back like a missing one.
    EXPECT_EQ(SudokuRoomSession::level_of({{"difficulty", 3}}), "normal");
    EXPECT_EQ(SudokuRoomSession::level_of(json::object()), "normal");
    SudokuRoomSession room(json{{"difficulty", "easy"}});
    room.start_round(1, 2);
    const json s = room.state_for(1);
    ASSERT_EQ(s["board"].size(), 81u);
    EXPECT_EQ(s["difficulty"], "easy");
    EXPECT_EQ(s["outcome"], "");
    EXPECT_EQ(s["board"], s["givens"]);
}
