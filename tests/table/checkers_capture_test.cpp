#include "checkers_fixture.h"
#include "checkers_reference.h"

#include "table/checkers_ai.h"
#include "table/checkers_rules.h"

#include <gtest/gtest.h>

#include <algorithm>

using nlohmann::json;
using namespace checkers_fixture;

namespace {

// A white king in the corner and five black men around a ring of squares:
// the king can take them all only by coming back to 42, where it landed first.
const Rows kRing = {"........", "........", ".b.b....", "........", ".b.b....", "........", ".b......", "W......."};

// The ring with a black king in the far corner, so that taking all five
// does not end the game and the tree goes on.
const Rows kRingDefended = {".......B", "........", ".b.b....", "........", ".b.b....", "........", ".b......",
                            "W......."};

// The same ring entered from 60: the last capture runs back over 42, the first
// landing, to 49 and 56 beyond it.
const Rows kRingCrossed = {"........", "........", ".b.b....", "........", ".b.b....", "........", "...b....",
                           "....W..."};

// The king starts on the ring itself and may end on its own start square or
// pass over it.
const Rows kRingFromInside = {"........", "........", ".b.b....", "........", ".b.b....", "..W.....", "........",
                              "........"};

// A white man takes 12 and is crowned on 5, then goes on as a king round to
// its own start square and beyond; a black king waits to answer.
const Rows kCrownedOnTheWay = {"........", "....b.b.", "...w....", "....b.b.", "........", "........", ".B......",
                               "........"};

// Kings of both sides among men: the kind of position a perft should shake.
const Rows kCrowd = {"........", "..b.b...", ".....b..", "..b...W.", ".W...b..", "........", "...b.B..", "w.w....."};

// The game's list beside the reference's, in order.
void expect_same_moves(const json &board, int seat, const json &rules, const std::string &where)
{
    const checkers_reference::Grid grid = checkers_reference::Grid::from_json(board);
    const CheckersBoard::Options o = CheckersBoard::options(rules);
    const json want = checkers_reference::legal_moves(grid, seat, o.mandatory_capture, o.kings);
    ASSERT_EQ(CheckersRules::legal_moves(board, seat, rules), want) << where << " seat " << seat;
}

// Leaves of the move tree, walked with the reference generator; at every node
// the game's list must be the same list. The draws by rule do not cut branches.
std::uint64_t perft(const checkers_reference::Grid &grid, int seat, int depth, const json &rules)
{
    const json board = checkers_reference::to_json(grid);
    const CheckersBoard::Options o = CheckersBoard::options(rules);
    const std::vector<json> moves = checkers_reference::legal_moves(grid, seat, o.mandatory_capture, o.kings);
    EXPECT_EQ(CheckersRules::legal_moves(board, seat, rules), json(moves)) << board.dump() << " seat " << seat;
    if (depth == 1)
        return moves.size();
    std::uint64_t n = 0;
    for (const json &m : moves)
        n += perft(checkers_reference::after(grid, m), 3 - seat, depth - 1, rules);
    return n;
}

} // namespace

TEST(CheckersCapture, KingComesBackToItsFirstLanding)
{
    const json moves = CheckersRules::legal_moves(board(kRing), 1);
    ASSERT_EQ(moves.size(), 12u) << paths(moves).dump();
    EXPECT_TRUE(std::find(moves.begin(), moves.end(),
                          json({{"path", {56, 42, 24, 10, 28, 42}}, {"captured", {49, 33, 17, 19, 35}}, {"piece", 2}}))
                != moves.end())
        << paths(moves).dump();
    // A move must take on while it can: from where each one stops no capture is left.
    for (const json &m : moves) {
        json after = CheckersRules::moved(board(kRing), m);
        const int last = m["path"].back().get<int>();
        for (const json &reply : CheckersRules::legal_moves(after, 1))
            EXPECT_FALSE(reply["path"][0] == last && !reply["captured"].empty()) << m.dump();
    }
    expect_same_moves(board(kRing), 1, json::object(), "ring");
}

TEST(CheckersCapture, KingCrossesSquaresItLeft)
{
    const json crossed = CheckersRules::legal_moves(board(kRingCrossed), 1);
    for (const json &path : {json({60, 42, 24, 10, 28, 49}), json({60, 42, 24, 10, 28, 56})}) {
        bool found = false;
        for (const json &m : crossed)
            found = found || (m["path"] == path && m["captured"] == json({51, 33, 17, 19, 35}));
        EXPECT_TRUE(found) << path.dump() << " in " << paths(crossed).dump();
    }
    const json inside = paths(CheckersRules::legal_moves(board(kRingFromInside), 1));
    for (const json &path : {json({42, 24, 10, 28, 42}), json({42, 24, 10, 28, 49}), json({42, 24, 10, 28, 56})})
        EXPECT_NE(std::find(inside.begin(), inside.end(), path), inside.end()) << path.dump() << " in " << inside;

    const struct {
        const char *name;
        const Rows &rows;
        int seat;
    } fixtures[] = {{"ring", kRing, 1},           {"ring crossed", kRingCrossed, 1},
                    {"ring from inside", kRingFromInside, 1}, {"ring defended", kRingDefended, 2},
                    {"crowned on the way", kCrownedOnTheWay, 1},
                    {"crowd", kCrowd, 1},         {"crowd, black", kCrowd, 2}};
    for (const auto &f : fixtures)
        for (const json &rules : {json::object(), json({{"mandatory_capture", false}}), json({{"kings", false}})})
            expect_same_moves(board(f.rows), f.seat, rules, f.name);
}

TEST(CheckersCapture, TakingTheWholeRingWins)
{
    json s = state(kRing);
    ASSERT_TRUE(play(s, {56, 42, 24, 10, 28, 42}));
    EXPECT_EQ(s["board"], placed({{42, 2}}));
    EXPECT_EQ(s["captured_pieces"], json({-1, -1, -1, -1, -1}));
    EXPECT_EQ(s["last"], json({56, 42, 24, 10, 28, 42}));
    EXPECT_EQ(s["outcome"], "1");
    // Stopping after four while 35 can still be taken is not a move.
    json short_of = state(kRing);
    EXPECT_FALSE(play(short_of, {56, 42, 24, 10, 28}));
    EXPECT_EQ(short_of, state(kRing));
}

TEST(CheckersCapture, ComputerTakesTheWholeRing)
{
    const json s = state(kRing);
    for (std::uint64_t seed = 1; seed <= 8; ++seed) {
        CheckersAi ai(seed, [] { return std::int64_t{0}; });
        const json move = ai.choose(s, "impossible");
        EXPECT_EQ(move["captured"].size(), 5u) << move.dump();
        EXPECT_EQ(CheckersRules::moved(s["board"], move), placed({{move["path"].back().get<int>(), 2}}));
    }
}

// Each position's tree checked node by node against the reference; the
// totals pin the counts so that a change in both at once still shows.
TEST(CheckersCapture, PerftAgainstTheReference)
{
    const struct {
        const char *name;
        const Rows &rows;
        int seat;
        int depth;
        std::uint64_t leaves;
    } rows[] = {
        {"ring", kRing, 1, 6, 11187},
        {"ring defended", kRingDefended, 1, 6, 121457},
        {"crowned on the way", kCrownedOnTheWay, 1, 5, 30824},
        {"crowd", kCrowd, 1, 6, 37035},
        {"crowd, black", kCrowd, 2, 6, 17334},
    };
    for (const auto &row : rows)
        EXPECT_EQ(perft(checkers_reference::Grid::from_json(board(row.rows)), row.seat, row.depth, json::object()),
                  row.leaves)
            << row.name;
}
