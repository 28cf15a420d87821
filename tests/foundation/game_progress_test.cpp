/*
 * Pins when a saved position counts as begun in three games, by passing tables of JSON states to
 * the progress checks and comparing each verdict. Damaged states stand beside sound ones, so the
 * tables also fix how a wrong length, a missing key or a wrong type is read. Sudoku cases edit a
 * fresh untouched puzzle, which ties each verdict to that case's own change.
 */
#include "foundation/game_progress.h"

#include <gtest/gtest.h>

#include <functional>

using nlohmann::json;

namespace {

// `n` must not be negative: the cast to size_t would turn it into a huge length.
json row(int n, const json &value)
{
    return json(std::vector<json>(static_cast<std::size_t>(n), value));
}

// Board and givens start out equal, with a 5 in cell 0 and zeros elsewhere, so any difference
// between them is a player's entry.
json sudoku(int cells = 81)
{
    json givens = row(cells, 0);
    givens[0] = 5;
    return {{"board", givens}, {"givens", givens}, {"notes", row(cells, json::array())}, {"hints", 0}};
}

} // namespace

TEST(GameProgress, TicNeedsNineCellsAndAMark)
{
    // Only the ninth cell is filled, so a scan that stops short misses it. In the table below a
    // number counts as a mark and null does not, and ten cells are refused even with an X among
    // them.
    const json mark = json::array({"", "", "", "", "", "", "", "", "O"});
    const std::vector<std::pair<json, bool>> cases = {
        {row(9, ""), false},
        {mark, true},
        {row(9, nullptr), false},
        {json::array({"", "", "", 1, "", "", "", "", ""}), true},
        {json::array({"", "", "", "", "", "", "", "", "", "X"}), false},
        {row(8, "X"), false},
        {json::object({{"0", "X"}}), false},
        {json("XXXXXXXXX"), false},
    };
    for (const auto &[board, expected] : cases)
        EXPECT_EQ(Progress::tic_has_progress(board), expected) << board.dump();
}

TEST(GameProgress, SudokuProgressIsADigitANoteOrAHint)
{
    struct Case {
        const char *name;
        std::function<void(json &)> change;
        bool expected;
    };
    // Cell 0 holds the given 5, and the cases on it play against that: 5.0 reads as 5 and changes
    // nothing, 4.9 cuts to 4 and differs, and the text "5" differs by its type.
    const std::vector<Case> cases = {
        {"untouched", [](json &) {}, false},
        {"a digit written", [](json &s) { s["board"][40] = 7; }, true},
        {"a given read back as a real", [](json &s) { s["board"][0] = 5.0; }, false},
        {"a real that truncates to another digit", [](json &s) { s["board"][0] = 4.9; }, true},
        {"a note", [](json &s) { s["notes"][3] = json::array({2, 4}); }, true},
        {"notes missing", [](json &s) { s.erase("notes"); }, false},
        {"notes of the wrong type", [](json &s) { s["notes"] = 3; }, false},
        {"a hint used", [](json &s) { s["hints"] = 1; }, true},
        {"hints as a real", [](json &s) { s["hints"] = 2.0; }, true},
        {"hints missing", [](json &s) { s.erase("hints"); }, false},
        {"hints as text", [](json &s) { s["hints"] = "3"; }, false},
        {"a cell of text against a digit", [](json &s) { s["board"][0] = "5"; }, true},
        {"80 board cells despite notes and hints",
         [](json &s) {
             // The note and the hints would each count as progress alone, so a false verdict shows
             // that the wrong length overrules both.
             s["board"].erase(80);
             s["notes"][0] = json::array({1});
             s["hints"] = 4;
         },
         false},
        {"82 givens", [](json &s) { s["givens"].push_back(0); }, false},
        {"board missing", [](json &s) { s.erase("board"); }, false},
    };
    for (const Case &c : cases) {
        json state = sudoku();
        c.change(state);
        EXPECT_EQ(Progress::sudoku_has_progress(state), c.expected) << c.name;
    }
    EXPECT_FALSE(Progress::sudoku_has_progress(json::array()));
}

TEST(GameProgress, CheckersProgressIsALastMove)
{
    // Only a non-empty array under "last" counts. A full board without that key does not, and a
    // state that is not an object is answered with false.
    const std::vector<std::pair<json, bool>> cases = {
        {{{"last", json::array({12, 21})}}, true},
        {{{"last", json::array()}}, false},
        {{{"board", row(64, 0)}}, false},
        {{{"last", nullptr}}, false},
        {{{"last", ""}}, false},
        {json::array({1}), false},
        {json(nullptr), false},
    };
    for (const auto &[state, expected] : cases)
        EXPECT_EQ(Progress::checkers_has_progress(state), expected) << state.dump();
}
