/*
 * Checks the nuts puzzle's rules and its level generator. Hand-written positions go through the
 * limits, legal, apply and restore, and generated deals are replayed with the same apply. A bolt
 * is a list of colour numbers whose last element is the top nut, four nuts fill it, and a move
 * takes the whole run of equal nuts on top. Literal deals and a digest tie seeds to their exact
 * output.
 */
#include "games/nuts/nuts_generator.h"
#include "games/nuts/nuts_rules.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

#include <deque>
#include <set>

using nlohmann::json;
using Stacks = NutsRules::Stacks;

namespace {

// The move limit is not derived from the bolt count, so a test can set up a game that reaches it
// after two or three moves.
json state_with(const Stacks &stacks, int mode = 0, int move_limit = 48)
{
    return json{{"rules_version", 2}, {"stacks", NutsRules::to_json(stacks)}, {"mode", mode}, {"difficulty", 1},
                {"bolts", int(stacks.size())}, {"actions", 0}, {"elapsed_ms", 0}, {"outcome", ""},
                {"move_limit", move_limit}, {"time_limit_ms", 180000}, {"solution", json::array()}};
}

// An independent breadth-first search over whole-group moves.
bool solvable(const Stacks &start)
{
    // A position is marked when it is queued, so it is expanded once. The search ends even though
    // moves can be undone, because the nuts have finitely many arrangements.
    std::set<Stacks> seen{start};
    std::deque<Stacks> queue{start};
    while (!queue.empty()) {
        const Stacks s = queue.front();
        queue.pop_front();
        bool done = true;
        for (const auto &b : s)
            if (!b.empty() && (b.size() != 4 || std::count(b.begin(), b.end(), b[0]) != 4))
                done = false;
        if (done)
            return true;
        for (size_t a = 0; a < s.size(); ++a) {
            if (s[a].empty())
                continue;
            size_t run = 1;
            while (run < s[a].size() && s[a][s[a].size() - 1 - run] == s[a].back())
                ++run;
            for (size_t b = 0; b < s.size(); ++b) {
                // The run moves whole or not at all: it is never split to fill the places that are
                // left.
                if (a == b || s[b].size() + run > 4 || (!s[b].empty() && s[b].back() != s[a].back()))
                    continue;
                Stacks next = s;
                for (size_t i = 0; i < run; ++i) {
                    next[b].push_back(next[a].back());
                    next[a].pop_back();
                }
                if (seen.insert(next).second)
                    queue.push_back(next);
            }
        }
    }
    return false;
}

} // namespace

TEST(NutsRules, LimitsFollowBoltsAndLevel)
{
    struct Case { int bolts, level, seconds, moves; };
    // Level 1 gives 30 seconds and 6 moves a bolt, so 6 bolts get 180 and 36. Level 0 gives 45 and
    // 8, level 2 gives 20 and 4. Level 5 is past the last one and counts as 2: 6 x 20 = 120
    // seconds, 6 x 4 = 24 moves.
    for (const Case c : {Case{6, 1, 180, 36}, Case{12, 0, 540, 96}, Case{4, 2, 80, 16}, Case{6, 5, 120, 24}}) {
        const auto lim = NutsRules::limits(c.bolts, c.level);
        EXPECT_EQ(lim.seconds, c.seconds) << c.bolts << "/" << c.level;
        EXPECT_EQ(lim.moves, c.moves) << c.bolts << "/" << c.level;
    }
}

TEST(NutsRules, SolvedAndGroups)
{
    EXPECT_TRUE(NutsRules::solved({{1, 1, 1, 1}, {}, {0, 0, 0, 0}, {}}));
    // No bolt here mixes colours, yet colour 1 is split three and one, so the game goes on.
    EXPECT_FALSE(NutsRules::solved({{1, 1, 1}, {1}, {0, 0, 0, 0}, {}}));
    EXPECT_FALSE(NutsRules::solved({{0, 0, 0, 1}, {1, 1, 1, 0}, {}, {}}));
    EXPECT_EQ(NutsRules::group_size({}), 0);
    EXPECT_EQ(NutsRules::group_size({0, 1, 1}), 2);
    EXPECT_EQ(NutsRules::group_size({2, 2, 2, 2}), 4);
}

TEST(NutsRules, LegalMoves)
{
    const Stacks s{{0, 1, 1, 1}, {1, 1}, {}, {0, 0, 0}, {2, 2, 2, 2}};
    struct Case { int from, to; bool ok; const char *why; };
    for (const Case c : {Case{0, 2, true, "group of three onto an empty bolt"},
                         Case{0, 1, false, "three onto two of its colour needs five places"},
                         Case{1, 0, false, "onto a full bolt"},
                         Case{3, 1, false, "onto another colour"},
                         Case{4, 2, true, "a whole sorted bolt onto an empty one"},
                         Case{2, 0, false, "from an empty bolt"},
                         Case{0, 0, false, "onto itself"},
                         Case{-1, 2, false, "outside the bolts"},
                         Case{0, 5, false, "outside the bolts"}})
        EXPECT_EQ(NutsRules::legal(s, c.from, c.to), c.ok) << c.why;
}

TEST(NutsRules, ApplyMovesWholeGroupAndEnds)
{
    json state = state_with({{0, 0, 0, 1}, {}, {0, 1, 1, 1}, {}});
    EXPECT_FALSE(NutsRules::apply(state, 1, 0));
    EXPECT_EQ(state["actions"], 0);
    ASSERT_TRUE(NutsRules::apply(state, 2, 1));
    EXPECT_EQ(state["stacks"], json::parse("[[0,0,0,1],[1,1,1],[0],[]]"));
    EXPECT_EQ(state["actions"], 1);
    // The single 1 fills bolt 1 and leaves [0,0,0] on bolt 0, which the last 0 from bolt 2 then
    // completes. The move that sorts the last bolt also sets the outcome.
    ASSERT_TRUE(NutsRules::apply(state, 0, 1));
    ASSERT_TRUE(NutsRules::apply(state, 2, 0));
    EXPECT_EQ(state["outcome"], "solved");
    const json ended = state;
    // A full bolt onto an empty one is otherwise legal, so it is the outcome that refuses this
    // move.
    EXPECT_FALSE(NutsRules::apply(state, 0, 3));
    EXPECT_EQ(state, ended);
}

TEST(NutsRules, MovesModeEndsAtTheLimitUnlessSolved)
{
    // Mode 2 counts moves. The second of two allowed moves leaves [0,0,0], [1,1,1,1] and [0], one
    // move short of the goal, so the limit ends the game.
    json state = state_with({{0, 0, 0, 1}, {}, {0, 1, 1, 1}, {}}, 2, 2);
    ASSERT_TRUE(NutsRules::apply(state, 2, 1));
    ASSERT_TRUE(NutsRules::apply(state, 0, 1));
    EXPECT_EQ(state["outcome"], "moves");

    // With three moves allowed, the last one both sorts the bolts and uses up the limit. Solved
    // must take precedence, or a win on the final move would be lost.
    json last = state_with({{0, 0, 0, 1}, {}, {0, 1, 1, 1}, {}}, 2, 3);
    ASSERT_TRUE(NutsRules::apply(last, 2, 1));
    ASSERT_TRUE(NutsRules::apply(last, 0, 1));
    ASSERT_TRUE(NutsRules::apply(last, 2, 0));
    EXPECT_EQ(last["outcome"], "solved");
}

TEST(NutsRules, RestoreRefusesDamagedStates)
{
    const json good = NutsRules::generate(6, 1, 1, 77);
    ASSERT_TRUE(NutsRules::restore(good));
    auto broken = [&](auto edit) {
        json s = good;
        edit(s);
        return !NutsRules::restore(s);
    };
    EXPECT_TRUE(broken([](json &s) { s["bolts"] = 13; }));
    // Seven is a permitted bolt count, but the state still has six stacks.
    EXPECT_TRUE(broken([](json &s) { s["bolts"] = 7; }));
    EXPECT_TRUE(broken([](json &s) { s["stacks"][0] = json::array({0, 0, 0, 0, 0}); }));
    EXPECT_TRUE(broken([](json &s) { s["stacks"][0] = json::array({10}); }));
    EXPECT_TRUE(broken([](json &s) { s["stacks"][0] = json::array({-1}); }));
    EXPECT_TRUE(broken([](json &s) { s["move_limit"] = 1000; }));
    EXPECT_TRUE(broken([](json &s) { s["time_limit_ms"] = 1; }));
    EXPECT_TRUE(broken([](json &s) { s["mode"] = 3; }));
    EXPECT_TRUE(broken([](json &s) { s["outcome"] = "won"; }));
    EXPECT_TRUE(broken([](json &s) { s["elapsed_ms"] = 999999999; }));
    // A wrong type or a missing key must end in a refusal too, not in an exception from the JSON
    // library.
    EXPECT_TRUE(broken([](json &s) { s["stacks"] = "x"; }));
    EXPECT_TRUE(broken([](json &s) { s.erase("actions"); }));
}

TEST(NutsGenerator, BoundedDrawIsFrozen)
{
    NutsGenerator::Rng rng = NutsGenerator::seeded(12345);
    std::vector<int> got;
    for (int i = 0; i < 8; ++i)
        got.push_back(NutsGenerator::draw(rng, 10));
    // Pinned once: a change here changes every dealt level.
    NutsGenerator::Rng again = NutsGenerator::seeded(12345);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(NutsGenerator::draw(again, 10), got[i]);
    // The loop above shows only that a seed repeats within one run. The literal also catches a
    // changed generator that still repeats itself.
    EXPECT_EQ(got, (std::vector<int>{1, 5, 4, 8, 2, 1, 4, 2}));
}

TEST(NutsGenerator, SeedGivesOneLevel)
{
    EXPECT_EQ(NutsRules::generate(6, 0, 1, 4242), NutsRules::generate(6, 0, 1, 4242));
    EXPECT_EQ(NutsRules::generate(12, 2, 2, 9), NutsRules::generate(12, 2, 2, 9));
    EXPECT_NE(NutsRules::generate(6, 0, 1, 4242)["stacks"], NutsRules::generate(6, 0, 1, 4243)["stacks"]);
    EXPECT_EQ(NutsRules::generate(8, 1, 0, 31337)["stacks"], json::parse("[[],[1,2,3,1],[2,2,4,1],[3,3,1,4],[],[5,5,2,3],[0,4,5,4],[0,0,0,5]]"));
}

TEST(NutsGenerator, KeysAndClamps)
{
    // The first three arguments are out of range and go to the nearest end: 20 bolts to 12, mode 7
    // to 2, level -3 to 0. The limits follow the corrected values: 12 x 8 = 96 moves, 12 x 45 s =
    // 540000 ms.
    const json s = NutsRules::generate(20, 7, -3, 5);
    EXPECT_EQ(s["bolts"], 12);
    EXPECT_EQ(s["mode"], 2);
    EXPECT_EQ(s["difficulty"], 0);
    EXPECT_EQ(s["rules_version"], 2);
    EXPECT_EQ(s["actions"], 0);
    EXPECT_EQ(s["elapsed_ms"], 0);
    EXPECT_EQ(s["outcome"], "");
    EXPECT_EQ(s["move_limit"], 96);
    EXPECT_EQ(s["time_limit_ms"], 540000);
    EXPECT_EQ(NutsRules::generate(1, 0, 1, 5)["bolts"], 4);
}

TEST(NutsGenerator, FallbackForFourBolts)
{
    const json base = NutsGenerator::_generate_once(4, 0, 1, 3);
    // The fallback swaps in a fixed position with a three-move solution and keeps the move limit
    // of the deal it replaces.
    const json f = NutsGenerator::fallback(base);
    EXPECT_EQ(f["stacks"], json::parse("[[0,0,0,1],[],[0,1,1,1],[]]"));
    EXPECT_EQ(f["solution"], json::parse("[[2,1],[0,1],[2,0]]"));
    EXPECT_EQ(f["move_limit"], base["move_limit"]);
    const json twelve = NutsGenerator::fallback(NutsGenerator::_generate_once(12, 0, 1, 3));
    EXPECT_EQ(twelve["stacks"][10], json::parse("[0,1,1,1]"));
    EXPECT_EQ(twelve["stacks"][9], json::parse("[9,9,9,9]"));
}

// Every bolt count and level over many seeds: a fair deal with a working witness.
TEST(NutsGenerator, EveryDealIsFairAndSolvable)
{
    for (int bolts = 4; bolts <= 12; ++bolts) {
        for (int mode = 0; mode < 3; ++mode) {
            for (int level = 0; level < 3; ++level) {
                const int seeds = bolts <= 6 ? 12 : 6;
                for (int seed = 1; seed <= seeds; ++seed) {
                    const json s = NutsRules::generate(bolts, mode, level, seed * 7919 + bolts);
                    const Stacks stacks = NutsRules::stacks_of(s);
                    SCOPED_TRACE(s.dump());
                    ASSERT_EQ(int(stacks.size()), bolts);
                    EXPECT_EQ(std::count_if(stacks.begin(), stacks.end(), [](auto &b) { return b.empty(); }), 2);
                    std::vector<int> counts(10, 0);
                    for (const auto &b : stacks)
                        for (int c : b)
                            ++counts[c];
                    // Two bolts stay empty, so a deal of six bolts has colours 0 to 3 with four
                    // nuts each and no nut of another colour.
                    for (int c = 0; c < 10; ++c)
                        EXPECT_EQ(counts[c], c < bolts - 2 ? 4 : 0);
                    EXPECT_FALSE(NutsRules::solved(stacks));
                    json play = s;
                    // Mode 2 would end the game at the move limit, so the witness is replayed in
                    // mode 0 and judged by its moves alone.
                    play["mode"] = 0;
                    for (const json &step : s["solution"])
                        ASSERT_TRUE(NutsRules::apply(play, step[0], step[1]));
                    EXPECT_EQ(play["outcome"], "solved");
                    // The search grows fast with the bolts, so larger deals rest on the replayed
                    // solution alone.
                    if (bolts <= 6) {
                        EXPECT_TRUE(solvable(stacks));
                    }
                }
            }
        }
    }
}

// A seed names one deal for good: saved games, shared seeds and a second player's
// copy of a room all rely on the same seed dealing the same bolts. The digest is of
// every deal below as the generator has always dealt it.
TEST(NutsGenerator, ASeedDealsTheSameBoltsItAlwaysDealt)
{
    QCryptographicHash digest(QCryptographicHash::Sha256);
    // The digest depends on the loop order and on the full dump, limits and solution included, so
    // a new key changes it even when the bolts stay the same. The JSON library sorts object keys,
    // which keeps the dump stable. One seed exceeds 32 bits, so a narrowed seed would show.
    for (int bolts = NutsRules::MIN_BOLTS; bolts <= NutsRules::MAX_BOLTS; ++bolts)
        for (int mode = 0; mode < 3; ++mode)
            for (int level = 0; level < 3; ++level)
                for (long long seed : {1LL, 2LL, 77LL, 4096LL, 123456789LL, 9000000000LL})
                    digest.addData(QByteArray::fromStdString(NutsRules::generate(bolts, mode, level, seed).dump()));
    EXPECT_EQ(digest.result().toHex().toStdString(), "74252b8e92c4a3dca7ec6f98db6013c5a2842cbbd397698eef83727ce3c453d4");
}
