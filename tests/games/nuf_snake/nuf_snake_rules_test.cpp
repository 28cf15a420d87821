#include "games/nuf_snake/nuf_snake_rules.h"

#include <gtest/gtest.h>

#include <set>

using nlohmann::json;
using R = NufSnakeRules;

namespace {

// Food always on the first free cell, so a case reads the same every run.
const R::Pick first = [](int) { return 0; };

json state_with(json body, json direction, json food)
{
    json s = R::initial(first);
    s["body"] = body;
    s["direction"] = direction;
    s["food"] = food;
    s["started"] = true;
    return s;
}

// Every cell of the grid along rows that turn back at each end.
std::vector<json> serpentine()
{
    std::vector<json> cells;
    for (int y = 0; y < R::HEIGHT; ++y)
        for (int i = 0; i < R::WIDTH; ++i)
            cells.push_back({y % 2 ? R::WIDTH - 1 - i : i, y});
    return cells;
}

} // namespace

TEST(NufSnakeRules, TurnsAreCheckedAgainstTheLastQueuedOne)
{
    json s = R::initial(first);
    EXPECT_EQ(s["body"], json({{5, 8}, {4, 8}, {3, 8}}));
    EXPECT_EQ(s["food"], json({0, 0}));
    // Heading right: the same way and straight back are refused.
    EXPECT_FALSE(R::turn(s, {1, 0}));
    EXPECT_FALSE(R::turn(s, {-1, 0}));
    // Up then left within one step are both queued; a third is refused.
    EXPECT_TRUE(R::turn(s, {0, -1}));
    EXPECT_FALSE(R::turn(s, {0, 1}));   // the reverse of the queued up
    EXPECT_TRUE(R::turn(s, {-1, 0}));
    EXPECT_FALSE(R::turn(s, {0, 1}));
    for (const json &odd : {json({1, 1}), json({2, 0}), json({0, 0}), json("up"), json({1.0, 0})}) {
        json t = R::initial(first);
        EXPECT_FALSE(R::turn(t, odd)) << odd.dump();
    }
    R::step(s, first);
    EXPECT_EQ(s["body"][0], json({5, 7}));
    R::step(s, first);
    EXPECT_EQ(s["body"][0], json({4, 7}));
    EXPECT_EQ(s["direction"], json({-1, 0}));
    EXPECT_TRUE(s["queued"].empty());
}

TEST(NufSnakeRules, TheTailsCellIsFreeInTheStepItLeaves)
{
    // A square of four: the head moves onto the tail's cell as the tail moves on.
    json loop = state_with({{1, 1}, {1, 2}, {2, 2}, {2, 1}}, {0, -1}, {9, 9});
    ASSERT_TRUE(R::turn(loop, {1, 0}));
    R::step(loop, first);
    EXPECT_EQ(loop["outcome"], "");
    EXPECT_EQ(loop["body"], json({{2, 1}, {1, 1}, {1, 2}, {2, 2}}));

    // Any other cell of the chain blocks, and so does the tail when the chain grows there.
    struct Case { json body, direction, food; };
    const Case crashes[] = {
        {{{1, 1}, {1, 2}, {2, 2}, {2, 1}, {3, 1}}, {1, 0}, {9, 9}},   // the body, not the tail
        {{{0, 5}, {1, 5}, {2, 5}}, {-1, 0}, {9, 9}},                   // the left edge
        {{{11, 0}, {11, 1}, {11, 2}}, {0, -1}, {9, 9}},                // the top edge
    };
    for (const Case &c : crashes) {
        json s = state_with(c.body, c.direction, c.food);
        R::step(s, first);
        EXPECT_EQ(s["outcome"], "lost") << c.body.dump();
        // The chain stays where it was before the fatal step.
        EXPECT_EQ(s["body"], c.body);
        const json wreck = s;
        R::step(s, first);
        EXPECT_FALSE(R::turn(s, {0, 1}));
        EXPECT_EQ(s, wreck);
    }
}

TEST(NufSnakeRules, EatingGrowsTheChainAndTheLastFreeCellWins)
{
    json s = state_with({{5, 8}, {4, 8}, {3, 8}}, {1, 0}, {6, 8});
    R::step(s, first);
    EXPECT_EQ(s["score"], 1);
    EXPECT_EQ(s["body"], json({{6, 8}, {5, 8}, {4, 8}, {3, 8}}));
    EXPECT_EQ(s["food"], json({0, 0}));

    // 191 birds along the grid and the golden one in the last cell: 192 cells, 189 collected.
    const std::vector<json> path = serpentine();
    json body = json::array();
    for (int i = 190; i >= 0; --i)
        body.push_back(path[size_t(i)]);
    json full = state_with(body, {-1, 0}, path[191]);
    full["score"] = 188;
    R::step(full, first);
    EXPECT_EQ(full["body"].size(), 192u);
    EXPECT_EQ(full["score"], 189);
    EXPECT_EQ(full["outcome"], "won");
    EXPECT_EQ(full["food"], json::array());

    // The food is drawn from the free cells only, spread over all of them.
    json chain = R::initial(first);
    std::set<int> seen;
    for (int i = 0; i < 400; ++i) {
        R::spawn(chain);
        const json &f = chain["food"];
        EXPECT_FALSE(f == json({5, 8}) || f == json({4, 8}) || f == json({3, 8}));
        seen.insert(f[1].get<int>() * R::WIDTH + f[0].get<int>());
    }
    EXPECT_GT(seen.size(), 120u);
}

TEST(NufSnakeRules, TheIntervalShrinksToItsFloor)
{
    struct Case { int score; double seconds; };
    for (const Case &c : {Case{0, 0.32}, Case{10, 0.26}, Case{31, 0.134}, Case{32, 0.13}, Case{150, 0.13}}) {
        json s = R::initial(first);
        s["score"] = c.score;
        EXPECT_NEAR(R::interval(s), c.seconds, 1e-12) << c.score;
    }
}

TEST(NufSnakeRules, OnlyWellFormedStatesAreContinued)
{
    const json good = R::initial(first);
    EXPECT_TRUE(R::valid(good));
    std::vector<std::pair<const char *, json>> bad = {
        {"body", json::array()},           {"body", {{5, 8}, {5, 8}}},  {"body", {{12, 0}}},
        {"body", {{1.5, 2}}},              {"direction", {1, 1}},       {"queued", {{1, 0}, {0, 1}, {1, 0}}},
        {"food", {3}},                     {"food", {-1, 0}},           {"score", -2},
        {"outcome", 3},                    {"started", "yes"}};
    for (const auto &[key, value] : bad) {
        json s = good;
        s[key] = value;
        EXPECT_FALSE(R::valid(s)) << key << " " << value.dump();
    }
    EXPECT_FALSE(R::valid(json::object()));
    EXPECT_FALSE(R::valid(json()));
}
