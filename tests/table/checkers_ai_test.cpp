/*
 * These tests check the draughts player's level settings, its scoring of positions and the moves
 * it picks. The player takes a seed and a clock, and the tests replace both: a frozen clock lets a
 * search reach its full depth, while an expiring or ticking one cuts it short at a chosen point. A
 * level may also pick a move at random, so tests of search quality either skip those picks or call
 * the search directly.
 */
#include "checkers_fixture.h"

#include "table/checkers_ai.h"
#include "table/checkers_rules.h"

#include <memory>
#include <set>

#include <gtest/gtest.h>

using nlohmann::json;
using namespace checkers_fixture;

namespace {

// Time stands still: every search runs to its level's full depth.
std::int64_t frozen() { return 0; }

// The first reading starts the search; every later one is long past any deadline.
CheckersAi::Clock expiring()
{
    // The counter is shared, so copies of the returned function continue one count instead of each
    // starting again at zero. Later readings give 2 to the power of 40 milliseconds, far beyond
    // the longest limit of 1400.
    auto calls = std::make_shared<int>(0);
    return [calls] { return (*calls)++ == 0 ? std::int64_t{0} : std::int64_t{1} << 40; };
}

// Each reading is `step` milliseconds after the previous one.
CheckersAi::Clock ticking(std::int64_t step)
{
    // The time advances before it is returned: with a step of 40 the readings are 40, 80, 120 and
    // so on.
    auto t = std::make_shared<std::int64_t>(0);
    return [t, step] { return *t += step; };
}

// Compares whole move objects, not just their paths, against the moves of the side whose turn the
// state records.
bool is_legal(const json &state, const json &move)
{
    for (const json &m : CheckersRules::legal_moves(state["board"], state["turn"].get<int>(), state["rules"]))
        if (m == move)
            return true;
    return false;
}

// The result of the conversion is dereferenced unchecked, so pass only boards that convert.
CheckersBoard compact(const json &b) { return *CheckersBoard::from_json(b); }

} // namespace

TEST(CheckersAi, Levels)
{
    EXPECT_EQ(CheckersAi::level("easy").max_depth, 2);
    EXPECT_EQ(CheckersAi::level("easy").time_ms, 350);
    EXPECT_DOUBLE_EQ(CheckersAi::level("easy").random_share, 0.65);
    EXPECT_EQ(CheckersAi::level("normal").max_depth, 4);
    EXPECT_EQ(CheckersAi::level("normal").time_ms, 350);
    EXPECT_DOUBLE_EQ(CheckersAi::level("normal").random_share, 0.12);
    EXPECT_EQ(CheckersAi::level("impossible").max_depth, 9);
    EXPECT_EQ(CheckersAi::level("impossible").time_ms, 1400);
    EXPECT_DOUBLE_EQ(CheckersAi::level("impossible").random_share, 0.0);
    // An unknown level name falls back to normal.
    EXPECT_STREQ(CheckersAi::level("unheard of").name, "normal");
}

TEST(CheckersAi, Evaluation)
{
    struct Case {
        // Positive pieces are white and negative ones black; 1 is a man and 2 a king.
        json board;
        // In the last case a white man on its back row (100) faces a black man four rows forward
        // (128) and a black king (314), which makes 100 - 128 - 314 = -342.
        int white_score;
    };
    const std::vector<Case> cases = {
        {placed({{56, 1}}), 100},           // back row, edge file
        {placed({{28, 1}}), 100 + 16 + 12}, // four rows up, centre file
        {placed({{35, -1}}), -(100 + 16 + 12)},
        {placed({{7, 2}}), 310},
        {placed({{26, -2}}), -(310 + 4)},
        {placed({{56, 1}, {35, -1}, {26, -2}}), 100 - 128 - 314},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(CheckersAi::evaluate(compact(c.board), 1), c.white_score) << c.board.dump();
        // The score is relative to the side asked about, so changing sides must flip only the
        // sign.
        EXPECT_EQ(CheckersAi::evaluate(compact(c.board), 2), -c.white_score) << c.board.dump();
    }
}

TEST(CheckersAi, NoMoveOrBadStateGivesEmpty)
{
    CheckersAi ai(1, frozen);
    // Black is to move but has no piece, so there is no move to choose.
    EXPECT_EQ(ai.choose(state({"........", "........", "........", "........", "........", "........", "........",
                               "W......."},
                              2),
                        "impossible"),
              json::object());
    json bad = CheckersRules::initial();
    // Square 0 has an even sum of row and column, unlike the squares the pieces play on, such as
    // 42 (row 5, column 2).
    bad["board"][0] = 1;
    EXPECT_EQ(ai.choose(bad, "normal"), json::object());
    bad = CheckersRules::initial();
    // The turn must be a number; the text "1" is refused, not converted.
    bad["turn"] = "1";
    EXPECT_EQ(ai.choose(bad, "normal"), json::object());
    EXPECT_EQ(ai.choose(json::array(), "normal"), json::object());
    EXPECT_EQ(CheckersRules::choose(json("state"), "easy"), json::object());
}

TEST(CheckersAi, TakesAWinningLine)
{
    struct Case {
        const char *name;
        json state;
        json path;
        // The levels expected to find the line. The win in five is asked only of impossible, which
        // searches to depth 9, while normal stops at 4.
        std::vector<const char *> levels;
    };
    // In the first case the man on 42 jumps the black man on 35 and lands on 28. Captures are
    // optional there, so the search has quiet moves to reject; with forced captures it would have
    // no real choice.
    const std::vector<Case> cases = {
        // Only the capture leaves black without a piece; the quiet moves do not.
        {"win at once", state({"........", "........", "........", "........", "...b....", "..w.....", ".......w",
                               "........"},
                              1, {{"mandatory_capture", false}}),
         {42, 28}, {"easy", "normal", "impossible"}},
        // The king waits where either step of the black man runs into it.
        {"trap in three", state({"...W.b..", "........", "........", "........", "........", "........", "........",
                                 "........"}),
         {3, 21}, {"easy", "normal", "impossible"}},
        {"men in three", state({"........", "W.......", "........", "........", "........", "....w...", ".b.w...b",
                                "........"}),
         {51, 42}, {"normal", "impossible"}},
        {"win in five", state({"........", "......W.", "........", "b.w...b.", "........", "......w.", "........",
                               "........"}),
         {14, 35}, {"impossible"}},
    };
    for (const Case &c : cases)
        for (const char *level : c.levels) {
            int searched = 0;
            for (std::uint64_t seed = 1; seed <= 12; ++seed) {
                CheckersAi ai(seed, frozen);
                const json move = ai.choose(c.state, level);
                ASSERT_TRUE(is_legal(c.state, move)) << c.name;
                // A random pick says nothing about the search, so that seed is skipped. At easy
                // this applies to about 65 in 100 choices.
                if (ai.picked_random())
                    continue;
                ++searched;
                EXPECT_EQ(move["path"], c.path) << c.name << " " << level << " seed " << seed;
                EXPECT_EQ(ai.completed_depth(), CheckersAi::level(level).max_depth);
            }
            // Without this, a level whose twelve seeds all picked at random would pass with no
            // move checked.
            EXPECT_GT(searched, 0) << c.name << " " << level;
        }
}

TEST(CheckersAi, DepthOneFindsTheWinEvenWhenTimeRunsShort)
{
    const json s = state({"........", "........", "........", "........", "...b....", "..w.....", ".......w",
                          "........"},
                         1, {{"mandatory_capture", false}});
    const CheckersBoard b = compact(s["board"]);
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        std::vector<CheckersMove> moves;
        b.legal_moves(1, CheckersBoard::options(s["rules"]), moves);
        CheckersAi ai(seed, expiring());
        // Calling the search directly avoids the level's random pick. The time is already up at
        // the second clock reading, yet depth 1 must be complete, because a position this small is
        // searched before the next reading is due.
        const CheckersMove best = ai.search_best(b, 1, CheckersBoard::options(s["rules"]), moves, 350, 9);
        EXPECT_EQ(best.to_json()["path"], json({42, 28})) << seed;
        EXPECT_GE(ai.completed_depth(), 1);
    }
}

TEST(CheckersAi, DeadlineDiscardsTheUnfinishedDepth)
{
    const json s = CheckersRules::initial();
    const CheckersBoard b = compact(s["board"]);
    std::vector<CheckersMove> moves;
    b.legal_moves(1, {}, moves);

    // Reading the clock costs 40 ms of "time" here, so 1400 ms allow about 35 readings.
    CheckersAi ai(3, ticking(40));
    const json move = ai.search_best(b, 1, {}, moves, 1400, 9).to_json();
    EXPECT_TRUE(is_legal(s, move));
    EXPECT_GE(ai.completed_depth(), 1);
    EXPECT_LT(ai.completed_depth(), 9);
    // The clock is read once every 64 nodes, so about 35 readings, with one more for the last
    // stretch, bound the work at 36 * 64 = 2304 nodes.
    EXPECT_LE(ai.nodes(), 36u * 64u);

    // Eight kings with many slides, and a black king with a capture after
    // each: depth 1 alone passes the first clock reading.
    const json crowded = state({"........", "........", "........", "W.W.W.W.", "........", "W.W.W.W.", "........",
                                "B......."});
    const CheckersBoard cb = compact(crowded["board"]);
    cb.legal_moves(1, {}, moves);
    CheckersAi whole(5, frozen);
    whole.search_best(cb, 1, {}, moves, 350, 1);
    // Confirms that depth 1 needs more than 64 nodes here. Otherwise the next search would finish
    // it before reading the clock, and the expected depth of 0 would be wrong.
    ASSERT_GT(whole.nodes(), 64u);

    CheckersAi cut(5, expiring());
    const json first = cut.search_best(cb, 1, {}, moves, 350, 9).to_json();
    EXPECT_EQ(cut.completed_depth(), 0);
    // Even with no depth completed, the search has to return one of the legal moves.
    EXPECT_TRUE(is_legal(crowded, first));
}

TEST(CheckersAi, RandomShareByLevel)
{
    const json s = CheckersRules::initial();
    struct Case {
        const char *level;
        int low, high; // random picks out of 400
    };
    // With 400 seeds, easy should pick at random about 0.65 * 400 = 260 times and normal about
    // 0.12 * 400 = 48 times. The bounds leave room for chance, and the fixed seeds keep the result
    // the same from run to run. Changing a level's share means changing its bounds.
    for (const Case &c : {Case{"easy", 230, 290}, Case{"normal", 28, 70}, Case{"impossible", 0, 0}}) {
        int random = 0;
        std::set<json> picked;
        for (std::uint64_t seed = 1; seed <= 400; ++seed) {
            // The expiring clock keeps the 400 searches short; only the random picks are counted
            // here.
            CheckersAi ai(seed, expiring());
            const json move = ai.choose(s, c.level);
            ASSERT_TRUE(is_legal(s, move));
            if (ai.picked_random()) {
                ++random;
                picked.insert(move["path"]);
            }
        }
        EXPECT_GE(random, c.low) << c.level;
        EXPECT_LE(random, c.high) << c.level;
        // Only easy passes this condition; normal has too few picks to rely on seeing each move.
        if (c.high > 100) { // every one of the seven opening moves turns up
            EXPECT_EQ(picked.size(), 7u);
        }
    }
}

TEST(CheckersAi, SameSeedSameMove)
{
    const json s = state({".b.b.b.b", "b...b.b.", "...b...b", "..b.....", ".w...w..", "w...w...", ".w.w...w",
                          "w.w.w..."});
    for (const char *level : {"easy", "normal", "impossible"}) {
        // Both players get the same seed and a frozen clock, so neither the random numbers nor the
        // speed of the machine can make them differ.
        CheckersAi a(77, frozen), b(77, frozen);
        const json move = a.choose(s, level);
        EXPECT_TRUE(is_legal(s, move)) << level;
        EXPECT_EQ(move, b.choose(s, level)) << level;
        // Equal node counts show that the two searches did the same work, not merely that they
        // ended on the same move.
        EXPECT_EQ(a.nodes(), b.nodes());
    }
}

TEST(CheckersAi, RulesChooseWithTheRealClock)
{
    const json s = CheckersRules::initial();
    // With the real clock, the depth reached depends on the machine, so the test asks only for a
    // legal move and not for a particular one.
    const json move = CheckersRules::choose(s, "normal");
    EXPECT_TRUE(is_legal(s, move)) << move.dump();
}
