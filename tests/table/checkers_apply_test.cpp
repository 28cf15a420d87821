/*
 * Plays moves into JSON game states through CheckersRules::apply and checks the answer together
 * with the fields it leaves behind. On success apply edits the state in place: board, turn,
 * counters, repetition counts, list of captured codes and outcome. On refusal it returns false and
 * the state must compare equal to what it was. Positions come from the fixture's drawings, and its
 * play() moves for whichever seat the state says is to move. The last two tests cover the endgame
 * limit, which is computed from the board alone, and the count in the state that runs up to it.
 */
#include "checkers_fixture.h"

#include "table/checkers_rules.h"

#include <functional>

#include <gtest/gtest.h>

using nlohmann::json;
using namespace checkers_fixture;

TEST(CheckersApply, FirstMoveBookkeeping)
{
    json s = CheckersRules::initial();
    s["colors"] = {{"1", "host"}}; // a key only the server knows
    ASSERT_TRUE(CheckersRules::apply(s, 1, {{"path", {42, 35}}}));
    EXPECT_EQ(s["board"][42], 0);
    EXPECT_EQ(s["board"][35], 1);
    EXPECT_EQ(s["turn"], 2);
    EXPECT_EQ(s["last"], json({42, 35}));
    EXPECT_EQ(s["captured_pieces"], json::array());
    EXPECT_EQ(s["quiet"], 0);
    EXPECT_EQ(s["outcome"], "");
    // The start position was already counted once, so the new position makes two entries. A man's
    // step does not clear the older one.
    EXPECT_EQ(s["repetitions"].size(), 2u);
    // The key is built with seat 2 because a position is counted with the side to move next, after
    // the turn has passed.
    EXPECT_EQ(s["repetitions"][CheckersRules::key(s["board"], 2)], 1);
    EXPECT_EQ(s["colors"], json({{"1", "host"}}));
}

TEST(CheckersApply, CapturedCodesAppendedInOrder)
{
    // Black's man on 10 jumps the man on 19 to 28, then the king on 37 to 46. The white king on 56
    // stays behind, so white still has a piece.
    json s = state({"........", "..b.....", "...w....", "........", ".....W..", "........", "........", "W......."}, 2);
    // An entry from an earlier capture: new codes must go after it, and it must not be
    // overwritten.
    s["captured_pieces"] = {-1};
    ASSERT_TRUE(play(s, {10, 28, 46}));
    EXPECT_EQ(s["captured_pieces"], json({-1, 1, 2}));
    EXPECT_EQ(s["board"][46], -1);
    EXPECT_EQ(s["board"][19], 0);
    EXPECT_EQ(s["board"][37], 0);
    EXPECT_EQ(s["last"], json({10, 28, 46}));
}

TEST(CheckersApply, RefusedActionsChangeNothing)
{
    const json start = state({"........", "..b.....", "...w....", "........", ".....W..", "........", "........", "W......."}, 2);
    // In this position black's one complete capture is 10, 28, 46. The later entries carry the
    // wrong JSON shape: an empty path, squares as text, a bare number, a list in place of the
    // object, and no path at all.
    const std::vector<std::pair<int, json>> refused = {
        {1, {{"path", {56, 49}}}},            // not white's turn
        {2, {{"path", {10, 28}}}},            // stops in the middle of the capture
        {2, {{"path", {10, 28, 46, 55}}}},    // goes past its end
        {2, {{"path", {10, 17}}}},            // a quiet move while a capture is compulsory
        {2, {{"path", json::array()}}},
        {2, {{"path", {"10", "28", "46"}}}},
        {2, {{"path", 10}}},
        {2, json::array({10, 28, 46})},
        {2, json::object()},
    };
    for (const auto &[seat, action] : refused) {
        json s = start;
        EXPECT_FALSE(CheckersRules::apply(s, seat, action)) << action.dump();
        // Comparing the whole state catches a partial edit, such as a piece lifted before the
        // refusal was decided.
        EXPECT_EQ(s, start) << action.dump();
    }
    // The same path is accepted while the outcome is empty, so here the finished game alone causes
    // the refusal.
    json over = start;
    over["outcome"] = "draw";
    const json before = over;
    EXPECT_FALSE(CheckersRules::apply(over, 2, {{"path", {10, 28, 46}}}));
    EXPECT_EQ(over, before);
}

TEST(CheckersApply, HostileStatesAreRefused)
{
    using Spoil = std::function<void(json &)>;
    // Each entry damages one thing in a fresh start state, by type, range or absence. Square 40
    // holds a white man there, so the real 1.0 equals the proper code in value and differs only in
    // type. The largest unsigned number would turn into -1, a black man, if it were simply cast to
    // a signed integer.
    const std::vector<std::pair<const char *, Spoil>> spoils = {
        {"no board", [](json &s) { s.erase("board"); }},
        {"short board", [](json &s) { s["board"].erase(s["board"].begin()); }},
        {"board not an array", [](json &s) { s["board"] = "board"; }},
        {"unknown code", [](json &s) { s["board"][40] = 3; }},
        {"code as text", [](json &s) { s["board"][40] = "1"; }},
        {"code too large to be signed", [](json &s) { s["board"][40] = std::uint64_t{18446744073709551615ULL}; }},
        {"code as a real", [](json &s) { s["board"][40] = 1.0; }},
        {"piece on a light square", [](json &s) { s["board"][0] = -1; }},
        {"more than twelve men a side", [](json &s) { s["board"][33] = 1; s["board"][35] = 1; }},
        {"turn out of range", [](json &s) { s["turn"] = 3; }},
        {"turn as text", [](json &s) { s["turn"] = "1"; }},
        {"no turn", [](json &s) { s.erase("turn"); }},
        {"outcome not text", [](json &s) { s["outcome"] = 0; }},
        {"negative quiet", [](json &s) { s["quiet"] = -1; }},
        {"quiet as text", [](json &s) { s["quiet"] = "0"; }},
        {"huge ending", [](json &s) { s["ending"] = 1LL << 62; }},
        {"limit as a list", [](json &s) { s["ending_limit"] = json::array(); }},
        {"rules as text", [](json &s) { s["rules"] = "on"; }},
        {"repetitions as a list", [](json &s) { s["repetitions"] = json::array(); }},
        {"repetition count as text", [](json &s) {
             // The bad count has to sit under the very key apply will look up, so the position
             // after 42 to 33 is built first and keyed with black to move.
             json after = CheckersRules::moved(s["board"], {{"path", {42, 33}}, {"captured", json::array()}, {"piece", 1}});
             s["repetitions"][CheckersRules::key(after, 2)] = "one";
         }},
        {"captured pieces as an object", [](json &s) { s["captured_pieces"] = json::object(); }},
        {"not an object", [](json &s) { s = json::array({1, 2}); }},
    };
    for (const auto &[name, spoil] : spoils) {
        json s = CheckersRules::initial();
        spoil(s);
        // Taken after the damage, so the comparison below expects the spoiled state itself to be
        // left as it is, not repaired.
        const json before = s;
        EXPECT_FALSE(CheckersRules::apply(s, 1, {{"path", {42, 33}}})) << name;
        EXPECT_EQ(s, before) << name;
        // The results are dropped on purpose. These calls only have to return on the same damaged
        // input, since an exception would fail the test.
        if (s.is_object() && s.contains("board"))
            (void)CheckersRules::legal_moves(s["board"], 1, s.value("rules", json::object()));
        (void)CheckersRules::ending_limit(s.is_object() ? s.value("board", json()) : s);
    }
    // Called directly, the queries answer bad input with an empty list or 0: a board of three
    // cells, a seat that is neither 1 nor 2, and text in place of a board.
    EXPECT_EQ(CheckersRules::legal_moves(json::array({1, 2, 3}), 1), json::array());
    EXPECT_EQ(CheckersRules::legal_moves(CheckersRules::initial()["board"], 0), json::array());
    EXPECT_EQ(CheckersRules::ending_limit("board"), 0);
}

TEST(CheckersApply, MissingCountersAndListsTakeTheirDefaults)
{
    json s = CheckersRules::initial();
    // These keys may be absent, unlike the board and the turn, whose absence is refused above.
    for (const char *k : {"quiet", "ending", "ending_limit", "repetitions", "rules", "last"})
        s.erase(k);
    ASSERT_TRUE(CheckersRules::apply(s, 1, {{"path", {42, 33}}}));
    EXPECT_EQ(s["quiet"], 0);
    // With the start's count erased, only the position just reached is recorded.
    EXPECT_EQ(s["repetitions"].size(), 1u);
    EXPECT_EQ(s["captured_pieces"], json::array());
}

TEST(CheckersApply, SeatWithoutMovesLoses)
{
    // White takes the last black piece.
    json s = state({"........", "........", "........", "........", "...b....", "..w.....", "........", "........"});
    ASSERT_TRUE(play(s, {42, 28}));
    EXPECT_EQ(s["outcome"], "1");

    // Black takes the last white piece.
    s = state({"........", "........", "........", "........", "...b....", "..w.....", "........", "........"}, 2);
    ASSERT_TRUE(play(s, {35, 49}));
    EXPECT_EQ(s["outcome"], "2");

    // The black man on 49 is walled in and cannot capture: white's quiet move ends the game.
    s = state({"........", "........", "........", "........", "...w....", "w.w...w.", ".b......", "w.w....."});
    // Black's man on 49 could only jump toward 35, over 42, and the white man on 35 fills that
    // landing. Its other three jumps would leave the board, and both squares ahead of it, 56 and
    // 58, are taken. Without the man on 35 black would have a capture and the game would go on.
    ASSERT_TRUE(play(s, {46, 37}));
    EXPECT_EQ(s["outcome"], "1");
    EXPECT_FALSE(play(s, {49, 56}));
}

TEST(CheckersApply, QuietCountsKingMovesWithoutCapture)
{
    // Men far apart keep the endgame limit out of the way; the kings do the shuffling.
    const json b = board({".b.b.b..", "........", ".......B", "........", "........", "W.......", "........", "..w.w.w."});
    // The position has eight pieces, for which the endgame limit is 0, so a draw here can only
    // come from the quiet count or repetition.
    json s = state_on(b);
    ASSERT_TRUE(play(s, {40, 33}));
    EXPECT_EQ(s["quiet"], 1);
    ASSERT_TRUE(play(s, {23, 30}));
    EXPECT_EQ(s["quiet"], 2);
    ASSERT_TRUE(play(s, {58, 49}));
    EXPECT_EQ(s["quiet"], 0);

    s = state_on(b);
    // One short of the limit: the next king move without a capture makes 30 and draws, while a
    // man's step from the same count goes back to 0.
    s["quiet"] = 29;
    ASSERT_TRUE(play(s, {40, 33}));
    EXPECT_EQ(s["quiet"], 30);
    EXPECT_EQ(s["outcome"], "draw");

    s = state_on(b);
    s["quiet"] = 29;
    ASSERT_TRUE(play(s, {58, 49}));
    EXPECT_EQ(s["quiet"], 0);
    EXPECT_EQ(s["outcome"], "");

    // A king's capture resets it as well.
    s = state({"........", "........", "........", "........", "........", "..b.....", "........", "W.....B."});
    s["quiet"] = 29;
    // The black king on 62 survives, so the game does not end by the capture and the empty outcome
    // really tests the reset.
    ASSERT_TRUE(play(s, {56, 35}));
    EXPECT_EQ(s["quiet"], 0);
    EXPECT_EQ(s["outcome"], "");
}

TEST(CheckersApply, ThirdOccurrenceIsADraw)
{
    const json b = board({".b.b.b..", "........", ".......B", "........", "........", "W.......", "........", "..w.w.w."});
    json s = state_on(b);
    // Both kings step out and back, so four plies restore the position with white to move.
    // state_on has counted it once; plies 3 and 7 bring it to two and three, and the draw falls on
    // ply 7. The positions in between have occurred only twice by then.
    const std::vector<std::vector<int>> cycle = {{40, 33}, {23, 30}, {33, 40}, {30, 23}};
    for (int ply = 0; ply < 8; ++ply) {
        const auto &p = cycle[ply % 4];
        ASSERT_TRUE(CheckersRules::apply(s, s["turn"].get<int>(), {{"path", p}})) << ply;
        EXPECT_EQ(s["outcome"], ply == 7 ? "draw" : "") << ply;
    }
    EXPECT_EQ(s["repetitions"][CheckersRules::key(b, 1)], 3);
    // Rules out the endgame count as the source of the draw; the quiet count is only at 8.
    EXPECT_EQ(s["ending_limit"], 0);
}

struct LimitCase {
    const char *name;
    json board;
    int limit;
};

// The limit needs a king on each side. Against a lone king, two pieces or fewer give 10; three or
// more give 30 if all are kings and 60 if men are among them. A lone king on the long diagonal
// cuts three attackers to 10, unless one of them stands there too, as 42 does against 7. With more
// than one piece on both sides, four or five in all give 60, six or seven 120, and eight give 0,
// meaning no limit.
TEST(CheckersEnding, LimitTable)
{
    // 7 lies on the long diagonal; 1, 3, 10, 17, 33, 51, 58 do not.
    const std::vector<LimitCase> cases = {
        {"no black king", placed({{58, 2}, {1, -1}}), 0},
        {"no kings at all", CheckersRules::initial()["board"], 0},
        {"king against king", placed({{58, 2}, {1, -2}}), 10},
        {"king and man against a lone king", placed({{58, 2}, {51, 1}, {1, -2}}), 10},
        {"two pieces against a lone king, black deciding", placed({{58, 2}, {1, -2}, {10, -1}}), 10},
        {"three kings against a lone king", placed({{58, 2}, {51, 2}, {33, 2}, {1, -2}}), 30},
        {"three kings, lone king on the long diagonal", placed({{58, 2}, {51, 2}, {33, 2}, {7, -2}}), 10},
        {"three kings sharing the long diagonal", placed({{58, 2}, {51, 2}, {42, 2}, {7, -2}}), 30},
        {"king and two men against a lone king", placed({{58, 2}, {51, 1}, {33, 1}, {1, -2}}), 60},
        {"king and two men, lone king on the long diagonal", placed({{58, 2}, {51, 1}, {33, 1}, {7, -2}}), 10},
        {"four kings against a lone king", placed({{58, 2}, {51, 2}, {33, 2}, {17, 2}, {1, -2}}), 30},
        {"king and three men against a lone king", placed({{58, 2}, {51, 1}, {33, 1}, {17, 1}, {1, -2}}), 60},
        {"four pieces", placed({{58, 2}, {51, 1}, {1, -2}, {10, -1}}), 60},
        {"five pieces", placed({{58, 2}, {51, 1}, {33, 1}, {1, -2}, {10, -1}}), 60},
        {"six pieces", placed({{58, 2}, {51, 1}, {33, 1}, {1, -2}, {10, -1}, {3, -1}}), 120},
        {"seven pieces", placed({{58, 2}, {51, 1}, {33, 1}, {17, 1}, {1, -2}, {10, -1}, {3, -1}}), 120},
        {"eight pieces", placed({{58, 2}, {51, 1}, {33, 1}, {17, 1}, {1, -2}, {10, -1}, {3, -1}, {5, -1}}), 0},
    };
    for (const LimitCase &c : cases)
        EXPECT_EQ(CheckersRules::ending_limit(c.board), c.limit) << c.name;
}

// One white move from a prepared count: ending and stored_limit go into the state before it, and
// the expected values are read after it.
struct EndingCase {
    const char *name;
    json board;
    int ending, stored_limit;
    std::vector<int> path;
    int expected_ending, expected_limit;
    const char *outcome;
};

TEST(CheckersEnding, CountingAndDraws)
{
    // The count goes up by one when the limit is unchanged, and reaching the limit draws: 9
    // becomes 10 of 10. It restarts at 0 when the limit for the new board differs from the stored
    // one. Captures and crownings restart it even with the limit still at 10, as the last two rows
    // show.
    const std::vector<EndingCase> cases = {
        {"king against king reaches 10", placed({{58, 2}, {1, -2}}), 9, 10, {58, 51}, 10, 10, "draw"},
        {"one short of the limit", placed({{58, 2}, {1, -2}}), 8, 10, {58, 51}, 9, 10, ""},
        {"a new limit starts the count again", placed({{58, 2}, {1, -2}}), 9, 0, {58, 51}, 0, 10, ""},
        {"three kings reach 30", placed({{58, 2}, {51, 2}, {33, 2}, {1, -2}}), 29, 30, {33, 24}, 30, 30, "draw"},
        {"lone king on the long diagonal, 10", placed({{58, 2}, {51, 2}, {33, 2}, {7, -2}}), 9, 10, {33, 24}, 10, 10,
         "draw"},
        {"a man's step counts toward 60", placed({{58, 2}, {51, 1}, {33, 1}, {1, -2}}), 59, 60, {33, 24}, 60, 60,
         "draw"},
        {"six pieces reach 120", placed({{58, 2}, {51, 1}, {33, 1}, {1, -2}, {10, -1}, {3, -1}}), 119, 120, {58, 49},
         120, 120, "draw"},
        {"a capture resets", placed({{56, 2}, {42, -1}, {1, -2}}), 5, 10, {56, 35}, 0, 10, ""},
        {"a crowning resets", placed({{58, 2}, {12, 1}, {23, -2}}), 5, 10, {12, 3}, 0, 10, ""},
    };
    for (const EndingCase &c : cases) {
        json s = state_on(c.board);
        s["ending"] = c.ending;
        // A state from the fixture stores limit 0, which would look like a change of limit and
        // restart the count. The quiet count stays near 0, so it cannot cause these draws.
        s["ending_limit"] = c.stored_limit;
        ASSERT_TRUE(CheckersRules::apply(s, 1, {{"path", c.path}})) << c.name;
        EXPECT_EQ(s["ending"], c.expected_ending) << c.name;
        EXPECT_EQ(s["ending_limit"], c.expected_limit) << c.name;
        EXPECT_EQ(s["outcome"], c.outcome) << c.name;
    }
}
