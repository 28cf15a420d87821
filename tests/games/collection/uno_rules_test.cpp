#include "collection_fixtures.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace collection_test;
using R = CollectionRules;

namespace {

// A colour-card state with `top` on the discard pile and colour `color` to follow.
json uno(const json &hands, const json &top, int color, const json &stock = json::array())
{
    QRandomGenerator rng(3);
    return with(R::initial("uno", static_cast<int>(hands.size()) - 1, 1, &rng),
                {{"hands", hands}, {"discard", json::array({top})}, {"color", color}, {"stock", stock}});
}

} // namespace

TEST(UnoRules, OpensOnAPlainCard)
{
    for (quint32 seed = 0; seed < 300; ++seed) {
        QRandomGenerator rng(seed);
        const json s = R::initial("uno", 3, 1, &rng);
        ASSERT_EQ(s["discard"].size(), 1u);
        EXPECT_LE(s["discard"][0][1], 9);
        EXPECT_EQ(s["color"], s["discard"][0][0]);
        EXPECT_EQ(s["stock"].size(), 108u - 28u - 1u);
        EXPECT_EQ(s["drawn"], -1);
        EXPECT_EQ(s["direction"], 1);
    }
}

TEST(UnoRules, WhatMayBePlayed)
{
    struct Case {
        json hand;
        int index;
        bool can;
    };
    // Colour 0 to follow, a red 5 on top.
    const Case cases[] = {
        {{{0, 9}}, 0, true},               // same colour
        {{{2, 5}}, 0, true},               // same number
        {{{2, 6}}, 0, false},
        {{{4, 13}}, 0, true},              // colour change always
        {{{4, 14}, {2, 6}}, 0, true},      // +4 without red
        {{{4, 14}, {0, 12}}, 0, false},    // +4 with a red card, even one that could not be played itself...
        {{{4, 14}, {4, 14}, {1, 3}}, 0, true}, // ...while another +4 is not a red card
        {{{0, 9}}, 1, false},
        {{{0, 9}}, -1, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(R::uno_can(uno({c.hand, {{1, 1}}}, {0, 5}, 0), 0, c.index), c.can) << c.hand << c.index;
    EXPECT_FALSE(R::uno_can(uno({{{0, 9}}, {{0, 1}}}, {0, 5}, 0), 1, 0)) << "not its turn";
}

TEST(UnoRules, ADrawnPlayableCardIsTheOnlyChoice)
{
    json s = uno({{{0, 1}, {2, 7}}, {{3, 3}}}, {0, 5}, 0, {{1, 1}, {0, 8}});
    ASSERT_TRUE(R::uno_draw(s, 0));
    EXPECT_EQ(s["drawn"], 2);
    EXPECT_EQ(s["turn"], 0);
    EXPECT_FALSE(R::uno_can(s, 0, 0)) << "an otherwise playable card";
    EXPECT_TRUE(R::uno_can(s, 0, 2));
    // Drawing again keeps the card and passes.
    ASSERT_TRUE(R::uno_draw(s, 0));
    EXPECT_EQ(s["hands"][0].size(), 3u);
    EXPECT_EQ(s["stock"], json({{1, 1}}));
    EXPECT_EQ(s["drawn"], -1);
    EXPECT_EQ(s["turn"], 1);
    EXPECT_EQ(s["actions"], 2);

    // An unplayable card passes the turn at once.
    json t = uno({{{0, 1}}, {{3, 3}}}, {0, 5}, 0, {{2, 2}});
    ASSERT_TRUE(R::uno_draw(t, 0));
    EXPECT_EQ(t["drawn"], -1);
    EXPECT_EQ(t["turn"], 1);
}

TEST(UnoRules, WhereTheTurnGoes)
{
    struct Case {
        int players;
        json card;
        int turn, direction, next_hand;
    };
    const Case cases[] = {
        {3, {0, 4}, 1, 1, 1},
        {3, {0, 10}, 2, 1, 1},  // skip
        {3, {0, 11}, 2, -1, 1}, // reverse: the player before goes next
        {2, {0, 11}, 0, -1, 1}, // with two, a reverse is a skip
        {3, {0, 12}, 2, 1, 3},  // +2: the next takes two and is skipped
        {2, {0, 12}, 0, 1, 3},
        {4, {4, 14}, 2, 1, 5},  // +4
    };
    for (const Case &c : cases) {
        json hands = json::array();
        hands.push_back({c.card, {1, 1}});
        for (int p = 1; p < c.players; ++p)
            hands.push_back({{1, 1}});
        json s = uno(hands, {0, 5}, 0, {{3, 1}, {3, 2}, {3, 3}, {3, 4}, {3, 5}});
        ASSERT_TRUE(R::uno_play(s, 0, 0, 2)) << c.card;
        EXPECT_EQ(s["turn"], c.turn) << c.card;
        EXPECT_EQ(s["direction"], c.direction) << c.card;
        EXPECT_EQ(s["hands"][1].size(), static_cast<std::size_t>(c.next_hand)) << c.card;
        EXPECT_EQ(s["color"], c.card[0] == 4 ? 2 : 0);
        EXPECT_EQ(s["last_play"], json({{"action", 1}, {"player", 0}}));
    }
}

TEST(UnoRules, ColourOutOfRangeIsRefused)
{
    for (const int colour : {-1, 4}) {
        json s = uno({{{4, 13}, {0, 1}}, {{1, 1}}}, {0, 5}, 0);
        const json before = s;
        EXPECT_FALSE(R::uno_play(s, 0, 0, colour));
        EXPECT_EQ(s, before);
    }
}

// The stock runs dry: everything under the top discard becomes the new
// stock, and when even that is gone the penalty is simply smaller.
TEST(UnoRules, TakingReshufflesUnderTheTopCard)
{
    QRandomGenerator rng(11);
    json s = uno({{{0, 1}}, {{1, 1}}}, {0, 5}, 0);
    s["discard"] = {{2, 2}, {2, 3}, {2, 4}, {0, 5}};
    R::uno_take(s, 1, 2, &rng);
    EXPECT_EQ(s["discard"], json({{0, 5}}));
    EXPECT_EQ(s["hands"][1].size(), 3u);
    EXPECT_EQ(s["stock"].size(), 1u);

    json t = uno({{{4, 14}, {1, 2}}, {{1, 1}}}, {0, 5}, 0, {{3, 3}});
    t["discard"] = {{2, 2}, {0, 5}};
    ASSERT_TRUE(R::uno_play(t, 0, 0, 1, &rng));
    EXPECT_EQ(t["hands"][1].size(), 1u + 3u) << "three of four cards were there";
    EXPECT_EQ(t["stock"].size(), 0u);
    EXPECT_EQ(t["discard"], json({{4, 14}}));
    EXPECT_EQ(t["turn"], 0);
    EXPECT_EQ(t["outcome"], "");
}

TEST(UnoRules, AWinningPenaltyIsStillTaken)
{
    json s = uno({{{0, 12}}, {{1, 1}}, {{1, 1}}}, {0, 5}, 0, {{3, 3}, {3, 4}, {3, 5}});
    ASSERT_TRUE(R::uno_play(s, 0, 0, 0));
    EXPECT_EQ(s["outcome"], "X");
    EXPECT_EQ(s["winner"], 0);
    EXPECT_EQ(s["hands"][1].size(), 3u);
    json t = s;
    EXPECT_FALSE(R::uno_draw(t, s["turn"]));
    R::uno_take(t, 2, 3);
    EXPECT_EQ(t, s);
}
