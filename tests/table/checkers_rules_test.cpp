/*
 * Checks the rules below the level of a whole game: the start state, the position key, the list of
 * legal moves, crowning, and the board after a move. Most tests hand a drawn board to legal_moves
 * and compare the full list, order included, with one written by hand. Two of them also go through
 * apply: perft plays every listed move to count the tree, and one capture is played out to see
 * when taken pieces leave the board. Squares are numbered 0 to 63 from black's side, so white's
 * men move toward lower numbers.
 */
#include "checkers_fixture.h"

#include "table/checkers_rules.h"

#include <gtest/gtest.h>

using nlohmann::json;
using namespace checkers_fixture;

namespace {

// Each names only the option it switches off; the other one keeps its default, which is on.
const json kCompulsoryOff = {{"mandatory_capture", false}};
const json kCrowningOff = {{"kings", false}};

// Counts the leaves of the move tree, with depth at least 1. The last ply is counted from the list
// without being played. Every other listed move must be accepted by apply from its path alone, so
// the walk also checks that the two agree. legal_moves is not told the outcome, so a tree deep
// enough to reach a draw by rule would list moves that apply refuses.
std::uint64_t perft(const json &state, int depth)
{
    const json moves = CheckersRules::legal_moves(state["board"], state["turn"].get<int>(), state["rules"]);
    if (depth == 1)
        return moves.size();
    std::uint64_t n = 0;
    for (const json &m : moves) {
        // apply edits its argument, so each branch needs its own copy or its siblings would start
        // from the wrong position.
        json next = state;
        EXPECT_TRUE(CheckersRules::apply(next, state["turn"].get<int>(), {{"path", m["path"]}}));
        n += perft(next, depth - 1);
    }
    return n;
}

} // namespace

TEST(CheckersRules, InitialState)
{
    const json s = CheckersRules::initial();
    ASSERT_EQ(s["board"].size(), 64u);
    int white = 0, black = 0;
    for (int i = 0; i < 64; ++i) {
        const int c = s["board"][i].get<int>();
        white += c == 1;
        black += c == -1;
        if (c != 0) {
            // Pieces stand only where row plus file is odd: 56 is row 7, file 0, sum 7.
            EXPECT_EQ((i / 8 + i % 8) % 2, 1) << i;
        }
    }
    EXPECT_EQ(white, 12);
    EXPECT_EQ(black, 12);
    EXPECT_EQ(s["board"][56], 1); // the bottom-left corner is dark and white's
    EXPECT_EQ(s["turn"], 1);
    EXPECT_EQ(s["outcome"], "");
    EXPECT_EQ(s["last"], json::array());
    EXPECT_EQ(s["quiet"], 0);
    EXPECT_EQ(s["ending"], 0);
    EXPECT_EQ(s["ending_limit"], 0);
    EXPECT_EQ(s["rules"], json({{"mandatory_capture", true}, {"kings", true}}));
    // The start counts as its own first occurrence, with white to move; a draw by repetition
    // depends on that.
    EXPECT_EQ(s["repetitions"], json({{CheckersRules::key(s["board"], 1), 1}}));
    // The list does not exist before the first move; apply creates it, empty if nothing was taken.
    EXPECT_FALSE(s.contains("captured_pieces"));
    EXPECT_EQ(CheckersRules::initial({{"kings", false}})["rules"],
              json({{"mandatory_capture", true}, {"kings", false}}));
}

TEST(CheckersRules, KeyIsCompactBoardAndTurn)
{
    const json b = board({"........", "........", "........", "........",
                          "........", "........", "........", "w......."});
    // Spelled out by hand because the text itself is the key under which repetitions are stored:
    // 64 codes without spaces, then the side to move. A changed format would no longer match the
    // keys in existing states.
    std::string expected = "[[";
    for (int i = 0; i < 64; ++i)
        expected += std::string(i ? "," : "") + (i == 56 ? "1" : "0");
    expected += "],2]";
    EXPECT_EQ(CheckersRules::key(b, 2), expected);
}

TEST(CheckersRules, PerftFromStart)
{
    const json s = CheckersRules::initial();
    EXPECT_EQ(perft(s, 1), 7u);
    // The first two plies cannot hinder each other, so 7 times 7 gives 49. From the third on the
    // sides touch: after 42 to 35 and 21 to 28, white must take 28, and that list shrinks to
    // captures.
    EXPECT_EQ(perft(s, 2), 49u);
    EXPECT_EQ(perft(s, 3), 302u);
    EXPECT_EQ(perft(s, 4), 1469u);
}

TEST(CheckersRules, StartMovesInSquareAndDirectionOrder)
{
    const json moves = CheckersRules::legal_moves(CheckersRules::initial()["board"], 1);
    // Start squares ascend, and from each one the left step comes before the right. The man on 40
    // stands on the edge and has only the right step, to 33, which 42 reaches by its left.
    EXPECT_EQ(paths(moves), json({{40, 33}, {42, 33}, {42, 35}, {44, 35}, {44, 37}, {46, 37}, {46, 39}}));
    EXPECT_EQ(moves[0], json({{"path", {40, 33}}, {"captured", json::array()}, {"piece", 1}}));
}

// One row of the table below. The expected list is compared in order, so a generator that finds
// the same moves in another sequence fails.
struct MoveCase {
    const char *name;
    Rows rows;
    int seat;
    json rules;
    json expected; // [path, captured, piece] of every legal move, in order
};

// GoogleTest finds this by argument type when it prints a parameter; the short name replaces a
// dump of the struct in messages.
void PrintTo(const MoveCase &c, std::ostream *os) { *os << c.name; }

class CheckersMoveTable : public testing::TestWithParam<MoveCase> {};

TEST_P(CheckersMoveTable, LegalMoves)
{
    const MoveCase &c = GetParam();
    json got = json::array();
    // Strips each move to a bare triple so that the expected lists stay short to write.
    for (const json &m : CheckersRules::legal_moves(board(c.rows), c.seat, c.rules))
        got.push_back({m["path"], m["captured"], m["piece"]});
    EXPECT_EQ(got, c.expected) << c.name;
}

// A king may land on any empty square behind its victim, but must go on from a landing that offers
// another capture. In the case with men on 35 and 30, the king from 56 can stop on 28, 14 or 7,
// while 21 has to continue over 30 to 39. A man that reaches the last row in mid-capture carries
// on as a king at once: from 21 over 12 to 3, then down the diagonal over 17 to 24. With crowning
// off the same man ends on 3.
INSTANTIATE_TEST_SUITE_P(
    Rules, CheckersMoveTable,
    testing::Values(
        MoveCase{"man captures backward",
                 {"........", "........", "........", "........", "...w....", "....b...", "........", "........"},
                 1, json::object(), {{{35, 53}, {44}, 1}}},
        MoveCase{"man does not take a piece two squares away",
                 {"........", "........", "........", "........", "...w....", "........", ".....b..", "........"},
                 1, json::object(), {{{35, 26}, json::array(), 1}, {{35, 28}, json::array(), 1}}},
        MoveCase{"two pieces in a row close the line",
                 {"........", "........", ".b......", "..b.....", "...w....", "........", "........", "........"},
                 1, json::object(), {{{35, 28}, json::array(), 1}}},
        MoveCase{"flying king takes at a distance, every landing its own move",
                 {"........", "........", "........", "........", "...b....", "........", "........", "W......."},
                 1, json::object(),
                 {{{56, 28}, {35}, 2}, {{56, 21}, {35}, 2}, {{56, 14}, {35}, 2}, {{56, 7}, {35}, 2}}},
        MoveCase{"king may stop short of a landing that would capture on",
                 {"........", "........", "........", "......b.", "...b....", "........", "........", "W......."},
                 1, json::object(),
                 {{{56, 28}, {35}, 2}, {{56, 21, 39}, {35, 30}, 2}, {{56, 14}, {35}, 2}, {{56, 7}, {35}, 2}}},
        MoveCase{"a taken piece cannot be jumped again",
                 {"........", "........", "........", "....w...", "........", "..b.....", "........", "W......."},
                 1, json::object(), {{{56, 35}, {42}, 2}}},
        MoveCase{"a man crowned mid-capture goes on as a king",
                 {"........", "....b...", ".b...w..", "........", "........", "........", "........", "........"},
                 1, json::object(), {{{21, 3, 24}, {12, 17}, 2}}},
        MoveCase{"with crowning off the man stays a man and stops",
                 {"........", "....b...", ".b...w..", "........", "........", "........", "........", "........"},
                 1, kCrowningOff, {{{21, 3}, {12}, 1}}},
        MoveCase{"a man reaching the last row by a step is crowned",
                 {"........", "........", "........", "........", "........", "........", ".b......", "........"},
                 2, json::object(), {{{49, 56}, json::array(), -2}, {{49, 58}, json::array(), -2}}},
        MoveCase{"with crowning off a man on its last row only captures, backward",
                 {"...w.w..", "....b...", "........", "........", "........", "........", "........", "........"},
                 1, kCrowningOff, {{{3, 21}, {12}, 1}, {{5, 19}, {12}, 1}}},
        MoveCase{"with crowning off a man on its last row without a capture is stuck",
                 {"...w....", "........", "........", "........", "........", "........", "........", "........"},
                 1, kCrowningOff, json::array()},
        MoveCase{"compulsory capture leaves only the capture",
                 {"........", "........", "........", "........", "...b....", "..w.....", ".......w", "........"},
                 1, json::object(), {{{42, 28}, {35}, 1}}},
        MoveCase{"without compulsory capture the captures come first",
                 {"........", "........", "........", "........", "...b....", "..w.....", ".......w", "........"},
                 1, kCompulsoryOff,
                 {{{42, 28}, {35}, 1}, {{42, 33}, json::array(), 1}, {{55, 46}, json::array(), 1}}},
        MoveCase{"an own piece blocks a king",
                 {"........", "........", "........", "........", "........", "........", ".b......", "B......."},
                 2, json::object(), {{{49, 58}, json::array(), -2}}},
        MoveCase{"a seat without pieces has no move",
                 {"........", "........", "........", "........", "........", "........", "........", "W......."},
                 2, json::object(), json::array()}),
    [](const testing::TestParamInfo<MoveCase> &info) { return "Case" + std::to_string(info.index); });

TEST(CheckersRules, TakenPiecesBlockUntilTheMoveEnds)
{
    // After taking 42, 19 and 17 the king stands on 24 facing 51 across 33
    // and 42: 42 is still on the board, so 51 cannot be reached.
    const json b = board({"........", "........", ".b.b....", "........",
                          "........", "..b.....", "...b....", "W......."});
    const json moves = CheckersRules::legal_moves(b, 1);
    // Without this flag the check on 51 would also pass if the generator never found the long
    // capture at all.
    bool found = false;
    for (const json &m : moves) {
        for (const json &c : m["captured"])
            EXPECT_NE(c, 51) << m.dump();
        if (m["path"] == json({56, 28, 10, 24})) {
            found = true;
            EXPECT_EQ(m["captured"], json({42, 19, 17}));
        }
    }
    EXPECT_TRUE(found) << moves.dump();

    // The same capture played through apply: the taken men block during the move, yet all of them
    // are gone once it is over, and 51 remains.
    json s = state({"........", "........", ".b.b....", "........", "........", "..b.....", "...b....", "W......."});
    ASSERT_TRUE(play(s, {56, 28, 10, 24}));
    EXPECT_EQ(s["board"][24], 2);
    EXPECT_EQ(s["board"][51], -1);
    for (int gone : {56, 42, 19, 17})
        EXPECT_EQ(s["board"][gone], 0) << gone;
    EXPECT_EQ(s["captured_pieces"], json({-1, -1, -1}));
}

TEST(CheckersRules, KingSlidesAlongEmptyDiagonals)
{
    const json moves = CheckersRules::legal_moves(
        board({"........", "........", "........", "........", "........", "........", "........", "W......."}), 1);
    // From the corner only one direction stays on the board, and its landings are listed from the
    // nearest to the farthest. Ending on 7, in the top row, leaves the king's code at 2.
    EXPECT_EQ(paths(moves), json({{56, 49}, {56, 42}, {56, 35}, {56, 28}, {56, 21}, {56, 14}, {56, 7}}));
    for (const json &m : moves)
        EXPECT_EQ(m["piece"], 2);
}

TEST(CheckersRules, Promote)
{
    // Crowning depends on the side: square 3 is in the top row, the last for white, and 60 is in
    // the bottom row, the last for black. A king's code comes back unchanged, and so does a man's
    // when the square is off the board, as 99 is.
    EXPECT_EQ(CheckersRules::promote(1, 3), 2);
    EXPECT_EQ(CheckersRules::promote(1, 3, false), 1);
    EXPECT_EQ(CheckersRules::promote(1, 60), 1);
    EXPECT_EQ(CheckersRules::promote(-1, 60), -2);
    EXPECT_EQ(CheckersRules::promote(-1, 3), -1);
    EXPECT_EQ(CheckersRules::promote(2, 60), 2);
    EXPECT_EQ(CheckersRules::promote(1, 99), 1);
}

TEST(CheckersRules, Moved)
{
    const json b = board({"........", "....b...", ".b...w..", "........", "........", "........", "........", "........"});
    // Only the first and last squares of the path matter to the result: 21 is emptied, 12 and 17
    // are lifted, and the piece appears on 24 with the code given in the move, here a king's,
    // although a man set out.
    const json after = CheckersRules::moved(b, {{"path", {21, 3, 24}}, {"captured", {12, 17}}, {"piece", 2}});
    EXPECT_EQ(after, board({"........", "........", "........", "W.......", "........", "........", "........", "........"}));
    EXPECT_EQ(b[21], 1); // the given board is left alone
    // Square 64 is one past the end of the board. Bad input gives an empty array instead of a
    // board, and so does the two-cell board below, whose move also has no captured list.
    EXPECT_EQ(CheckersRules::moved(b, {{"path", {21, 64}}, {"captured", json::array()}, {"piece", 1}}), json::array());
    EXPECT_EQ(CheckersRules::moved(json::array({1, 2}), {{"path", {21, 3}}, {"piece", 1}}), json::array());
}
