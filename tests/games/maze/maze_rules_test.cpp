/*
 * Generates mazes from fixed seeds and checks them against searches written here, then plays a
 * small hand-made maze through moves, solving and reset. The state is one JSON object that
 * MazeRules reads and changes. Its cells are row by row, and each cell's mask opens up, right,
 * down and left with bits 1, 2, 4 and 8, so direction d is bit 1 << d. Grid gives the checks a
 * typed view of that state, and distances() walks the view from cell 0, the entrance. Positions
 * and the exit are stored as [x, y], visited cells as plain indices.
 */
#include "games/maze/maze_rules.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

using nlohmann::json;

namespace {

// A copy of the maze taken when it is built, so later moves on the state don't show in it. Neither
// the constructor nor mask() checks anything: the state needs its keys with the right types, and x
// and y must lie inside the maze.
struct Grid {
    int w, h;
    std::vector<int> cells;
    explicit Grid(const json &state)
        : w(state["width"].get<int>()), h(state["height"].get<int>()), cells(state["cells"].get<std::vector<int>>()) {}
    int mask(int x, int y) const { return cells[size_t(y * w + x)]; }
};

// Distances from the entrance by breadth-first search, written independently of the rules.
std::vector<int> distances(const Grid &g)
{
    // -1 marks a cell not reached yet, so the array is also the visited set. For corridor() the
    // result is 0, 1, 2, 5, 4, 3.
    std::vector<int> d(g.cells.size(), -1);
    std::deque<int> queue{0};
    d[0] = 0;
    while (!queue.empty()) {
        const int c = queue.front();
        queue.pop_front();
        const int x = c % g.w, y = c / g.w;
        // Same order as the mask bits: up, right, down, left. At a border some of these lie
        // outside the maze, such as -1 to the left of cell 0, so the mask has to be tested before
        // d is indexed.
        const int next[4] = {c - g.w, c + 1, c + g.w, c - 1};
        for (int dir = 0; dir < 4; ++dir)
            if ((g.mask(x, y) & (1 << dir)) && d[size_t(next[dir])] < 0) {
                d[size_t(next[dir])] = d[size_t(c)] + 1;
                queue.push_back(next[dir]);
            }
    }
    return d;
}

// A hand-made 3 × 2 maze, as in the state's own layout:
//   (0,0) ─ (1,0) ─ (2,0)
//                     │
//   (0,1) ─ (1,1) ─ (2,1)
// The way from the entrance runs right, right, down, left, left.
json corridor()
{
    // Index 1 holds 10 = 2 + 8, open right and left; index 2 holds 12 = 4 + 8, open down and left.
    // The exit [0, 1] is index 3, directly below the entrance but walled off from it, five steps
    // away.
    json state = {{"cells", {2, 10, 12, 2, 10, 9}}, {"width", 3}, {"height", 2}, {"exit", {0, 1}},
                  {"position", {0, 0}}, {"moves", 0}, {"outcome", ""}, {"visited", {0}}, {"difficulty", 0}};
    return state;
}

} // namespace

TEST(MazeRules, EveryGeneratedMazeIsASpanningTreeWithItsExitFarthest)
{
    for (int level = 0; level < 3; ++level) {
        SCOPED_TRACE(level);
        const auto &size = MazeRules::LEVEL_SIZES[size_t(level)];
        for (unsigned seed = 1; seed <= (level == 2 ? 15u : 60u); ++seed) {
            MazeRules::Rng rng(seed);
            const json state = MazeRules::generate(rng, level);
            ASSERT_TRUE(MazeRules::valid(state));
            const Grid g(state);
            ASSERT_EQ(g.w, size.width);
            ASSERT_EQ(g.h, size.height);
            int passages = 0;
            for (int y = 0; y < g.h; ++y)
                for (int x = 0; x < g.w; ++x) {
                    const int m = g.mask(x, y);
                    ASSERT_GE(m, 0);
                    ASSERT_LE(m, 15);
                    // Passages are counted from the right and down sides, once each.
                    passages += ((m & 2) != 0) + ((m & 4) != 0);
                    // No opening may lead out of the maze; distances() below relies on that for
                    // its indices.
                    EXPECT_FALSE(y == 0 && (m & 1));
                    EXPECT_FALSE(x == g.w - 1 && (m & 2));
                    EXPECT_FALSE(y == g.h - 1 && (m & 4));
                    EXPECT_FALSE(x == 0 && (m & 8));
                    // A passage is stored in both cells it joins: right here means left in the
                    // neighbour, and down means up in the one below.
                    if (m & 2) {
                        EXPECT_TRUE(g.mask(x + 1, y) & 8);
                    }
                    if (m & 4) {
                        EXPECT_TRUE(g.mask(x, y + 1) & 1);
                    }
                }
            // One passage fewer than cells, and every cell reachable as checked below, together
            // mean a tree: exactly one path between any two cells. A 9 × 7 maze has 62 passages
            // for 63 cells.
            EXPECT_EQ(passages, g.w * g.h - 1);
            EXPECT_EQ(g.mask(0, 0) & ~(2 | 4), 0);

            const std::vector<int> d = distances(g);
            int first_farthest = 0;
            for (size_t i = 0; i < d.size(); ++i) {
                ASSERT_GE(d[i], 0) << "cell " << i << " is unreachable";
                if (d[i] > d[size_t(first_farthest)])
                    first_farthest = int(i);
            }
            const int exit = state["exit"][1].get<int>() * g.w + state["exit"][0].get<int>();
            EXPECT_NE(exit, 0);
            // The stored solution is the number of steps on the shortest way to the exit. Only
            // distances are compared here, so any of several equally far cells passes; the next
            // test settles which one it must be.
            EXPECT_EQ(state["solution"], d[size_t(exit)]);
            EXPECT_EQ(d[size_t(exit)], d[size_t(first_farthest)]);
        }
    }
}

TEST(MazeRules, TiesForTheExitGoToTheCellTheSearchReachesFirst)
{
    // Find a maze with several farthest cells and check the exit is the one a
    // breadth-first search trying up, right, down, left takes first.
    for (unsigned seed = 1; seed <= 200; ++seed) {
        MazeRules::Rng rng(seed);
        const json state = MazeRules::generate(rng, 0);
        const Grid g(state);
        const std::vector<int> d = distances(g);
        const int far = state["solution"].get<int>();
        std::vector<int> ties;
        for (size_t i = 0; i < d.size(); ++i)
            if (d[i] == far)
                ties.push_back(int(i));
        // A single farthest cell tells nothing about ties, so go on to the next seed. The first
        // maze with a tie is checked and ends the test.
        if (ties.size() < 2)
            continue;
        // order is both the queue and the record of who was reached when. It grows while the loop
        // runs, which is why the loop goes by index: push_back may move the elements and would
        // invalidate an iterator.
        std::vector<int> order{0}, seen(d.size(), 0);
        seen[0] = 1;
        for (size_t k = 0; k < order.size(); ++k) {
            const int c = order[k], x = c % g.w, y = c / g.w;
            const int next[4] = {c - g.w, c + 1, c + g.w, c - 1};
            for (int dir = 0; dir < 4; ++dir)
                if ((g.mask(x, y) & (1 << dir)) && !seen[size_t(next[dir])]) {
                    seen[size_t(next[dir])] = 1;
                    order.push_back(next[dir]);
                }
        }
        int first = -1;
        for (int c : order)
            if (d[size_t(c)] == far) {
                first = c;
                break;
            }
        EXPECT_EQ(state["exit"], json({first % g.w, first / g.w})) << "seed " << seed;
        return;
    }
    GTEST_SKIP() << "no easy maze with a tie in 200 seeds";
}

TEST(MazeRules, ScoreRewardsLengthAndOnTheHardLevelWinding)
{
    // With the same length and last argument the first two levels score alike; the hard one adds
    // 24, twice the 12.
    EXPECT_EQ(MazeRules::score(0, 40, 12), 212);
    EXPECT_EQ(MazeRules::score(1, 40, 12), 212);
    EXPECT_EQ(MazeRules::score(2, 40, 12), 236);
}

TEST(MazeRules, AFixedSeedAlwaysGivesTheSameMaze)
{
    // A seed in a report must reproduce the maze on any build.
    MazeRules::Rng rng(20261231);
    const json state = MazeRules::generate(rng, 0);
    // The whole text is compared, so a change in the order or number of random draws shows up here
    // even if the new maze is a correct one. The 63 masks are nine to a row.
    EXPECT_EQ(state["cells"].dump(),
              "[2,10,12,6,10,14,10,10,12,6,10,9,1,6,9,4,6,9,3,10,12,6,9,4,7,9,4,6,10,9,5,6,13,5,2,13,3,12,6,13,5,1,5,6,9,"
              "4,5,1,5,7,10,9,3,12,3,11,10,9,3,10,10,10,9]");
    EXPECT_EQ(state["exit"], json({8, 2}));
}

TEST(MazeRules, LevelsAreClampedAndTheStateStartsAtTheEntrance)
{
    for (int asked : {-4, 0, 1, 2, 9}) {
        MazeRules::Rng rng(7);
        const json state = MazeRules::generate(rng, asked);
        // -4 and 9 are no levels; the clamped value is what may index LEVEL_SIZES and what the
        // state must record.
        const int level = MazeRules::clamp_level(asked);
        EXPECT_EQ(state["difficulty"], level);
        EXPECT_EQ(state["width"], MazeRules::LEVEL_SIZES[size_t(level)].width);
        EXPECT_EQ(state["position"], json({0, 0}));
        EXPECT_EQ(state["moves"], 0);
        EXPECT_EQ(state["outcome"], "");
        EXPECT_EQ(state["visited"], json({0}));
        EXPECT_EQ(state["rules_version"], 1);
        EXPECT_TRUE(state.contains("turns"));
    }
    EXPECT_EQ(MazeRules::LEVELS, QStringList({"Лёгкая", "Нормальная", "Сложная"}));
    EXPECT_EQ(MazeRules::KEYS, QStringList({"easy", "normal", "hard"}));
    EXPECT_EQ(MazeRules::DESCRIPTIONS[2], "31 × 31 · Ограниченный обзор");
}

TEST(MazeRules, MovesFollowPassagesAndStopAtTheExit)
{
    json state = corridor();
    const json before = state;
    EXPECT_FALSE(MazeRules::move(state, 2));   // a wall below the entrance
    EXPECT_FALSE(MazeRules::move(state, 0));   // the border
    EXPECT_FALSE(MazeRules::move(state, 4));   // no such direction
    EXPECT_FALSE(MazeRules::move(state, -1));
    // A refused move leaves the whole state as it was, the step counter included.
    EXPECT_EQ(state, before);

    // Back and forth counts every step and visits each cell once.
    for (int d : {1, 3, 1, 1})
        ASSERT_TRUE(MazeRules::move(state, d));
    // The path is 0, 1, 0, 1, 2: four steps, but cell 1 enters the visited list once, at its first
    // visit.
    EXPECT_EQ(state["moves"], 4);
    EXPECT_EQ(state["visited"], json({0, 1, 2}));
    EXPECT_EQ(state["position"], json({2, 0}));

    for (int d : {2, 3, 3})
        ASSERT_TRUE(MazeRules::move(state, d));
    EXPECT_EQ(state["outcome"], "solved");
    EXPECT_EQ(state["visited"], json({0, 1, 2, 5, 4, 3}));
    // Direction 1 is open from the exit cell, so its refusal comes from the outcome and not from a
    // wall.
    const json solved = state;
    for (int d = 0; d < 4; ++d)
        EXPECT_FALSE(MazeRules::move(state, d));
    EXPECT_EQ(state, solved);

    // A reset keeps the maze; the same exit can be reached again.
    MazeRules::reset_position(state);
    EXPECT_EQ(state["cells"], before["cells"]);
    EXPECT_EQ(state["exit"], before["exit"]);
    EXPECT_EQ(state["outcome"], "");
    EXPECT_EQ(state["moves"], 0);
    EXPECT_EQ(state["visited"], json({0}));
    for (int d : {1, 1, 2, 3, 3})
        ASSERT_TRUE(MazeRules::move(state, d));
    EXPECT_EQ(state["outcome"], "solved");
}

TEST(MazeRules, OnlyPlayableStatesAreValid)
{
    MazeRules::Rng rng(3);
    const json good = MazeRules::generate(rng, 0);
    ASSERT_TRUE(MazeRules::valid(good));
    struct Case {
        const char *what;
        std::function<void(json &)> spoil;
    };
    // Every entry spoils a fresh copy of the same good state. Toggling bit 2 of cell 0 makes it
    // disagree with its right neighbour whether the passage was open or not, and 63 is one past
    // the last index of the 9 × 7 level.
    const Case cases[] = {
        {"not an object", [](json &s) { s = json::array(); }},
        {"unknown level", [](json &s) { s["difficulty"] = 3; }},
        {"size of another level", [](json &s) { s["width"] = 17; }},
        {"cells too short", [](json &s) { s["cells"].erase(s["cells"].begin()); }},
        {"mask above 15", [](json &s) { s["cells"][5] = 16; }},
        {"mask as text", [](json &s) { s["cells"][5] = "4"; }},
        {"one-sided passage", [](json &s) { s["cells"][0] = s["cells"][0].get<int>() ^ 2; }},
        {"opening in the border", [](json &s) { s["cells"][0] = s["cells"][0].get<int>() | 1; }},
        {"player outside", [](json &s) { s["position"] = {9, 0}; }},
        {"exit outside", [](json &s) { s["exit"] = {0, -1}; }},
        {"exit malformed", [](json &s) { s["exit"] = {0}; }},
        {"visited repeats", [](json &s) { s["visited"] = {0, 0}; }},
        {"visited out of range", [](json &s) { s["visited"] = {0, 63}; }},
        {"visited empty", [](json &s) { s["visited"] = json::array(); }},
        {"unknown outcome", [](json &s) { s["outcome"] = "won"; }},
        {"negative moves", [](json &s) { s["moves"] = -1; }},
        {"moves as a real", [](json &s) { s["moves"] = 1.5; }},
        {"no cells", [](json &s) { s.erase("cells"); }},
    };
    for (const Case &c : cases) {
        json state = good;
        c.spoil(state);
        EXPECT_FALSE(MazeRules::valid(state)) << c.what;
    }
}

TEST(MazeRules, BoundedDrawsStayInRangeAndCoverIt)
{
    MazeRules::Rng rng(11);
    for (int count = 1; count <= 4; ++count) {
        std::set<int> seen;
        // With the range checked on each draw, a set of count different values means that all of
        // them came up. The seed is fixed, so the 400 draws are the same on each run.
        for (int i = 0; i < 400; ++i) {
            const int v = MazeRules::draw(rng, count);
            ASSERT_GE(v, 0);
            ASSERT_LT(v, count);
            seen.insert(v);
        }
        EXPECT_EQ(int(seen.size()), count);
    }
}
