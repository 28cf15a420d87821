/*
 * Checks the domino rules on small positions built by hand: the deal, drawing and passing, laying
 * tiles at either end, refusals and both ways a game is decided. Most tests put chosen hands,
 * chain and stock into a dealt game, call one rule on it and compare the fields it should have
 * changed. Refusals are compared with a copy of the whole state, so a partial change is noticed as
 * well.
 */
#include "collection_fixtures.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace collection_test;
using R = CollectionRules;

namespace {

// The number of hands sets the number of players, so two hands mean one opponent. Fields other
// than these three keep their dealt values, among them turn 0 and passes 0. The stock is empty
// unless given, which turns a draw into a pass.
json domino(const json &hands, const json &chain, const json &stock = json::array())
{
    QRandomGenerator rng(7);
    return with(R::initial("domino", static_cast<int>(hands.size()) - 1, 1, &rng),
                {{"hands", hands}, {"chain", chain}, {"stock", stock}});
}

} // namespace

TEST(DominoRules, DealsSevenEachAndTheRestAsStock)
{
    for (int opponents = 1; opponents <= 3; ++opponents) {
        const json s = R::initial("domino", opponents);
        EXPECT_EQ(s["hands"].size(), opponents + 1u);
        for (const json &hand : s["hands"])
            EXPECT_EQ(hand.size(), 7u);
        EXPECT_EQ(s["stock"].size(), 28u - 7u * (opponents + 1));
        EXPECT_EQ(s["turn"], 0);
        EXPECT_EQ(s["passes"], 0);
        for (const json &tile : s["hands"][0])
            EXPECT_LE(tile[0], tile[1]);
    }
}

// Four players and no stock: every player without a fitting tile passes at
// once, and the fourth pass in a row blocks the game.
TEST(DominoRules, FourPassesBlockTheGame)
{
    struct Case {
        json hands;
        int winner;
        const char *outcome;
    };
    // The lowest sum of pips wins a blocked game. The first hands sum to 1, 5, 2 and 0, so player
    // 3 wins; the last to 5, 1, 3 and 1, a tie of players 1 and 3.
    const Case cases[] = {
        {{{{0, 1}}, {{2, 3}}, {{1, 1}}, {{0, 0}}}, 3, "O"},
        {{{{0, 0}}, {{2, 3}}, {{1, 1}}, {{0, 1}}}, 0, "X"},
        // Two hands share the lowest sum: a draw that still names the first of them.
        {{{{2, 3}}, {{0, 1}}, {{1, 2}}, {{1, 0}}}, 1, "draw"},
    };
    for (const Case &c : cases) {
        // No hand holds a six, so nobody can play on 6-6.
        json s = domino(c.hands, {{6, 6}});
        for (int p = 0; p < 4; ++p) {
            ASSERT_TRUE(R::domino_draw(s, p)) << p;
            EXPECT_EQ(s["actions"], p + 1);
            EXPECT_EQ(s["hands"][p].size(), 1u);
            if (p < 3) {
                EXPECT_EQ(s["turn"], p + 1);
                EXPECT_EQ(s["passes"], p + 1);
                EXPECT_EQ(s["outcome"], "");
            }
        }
        EXPECT_EQ(s["winner"], c.winner) << c.hands;
        EXPECT_EQ(s["outcome"], c.outcome) << c.hands;
        EXPECT_FALSE(s.contains("last_play"));
    }
}

TEST(DominoRules, DrawingIsRefusedWhileATileFits)
{
    struct Case {
        json hand, chain;
        bool accepted;
    };
    const Case cases[] = {
        {{{0, 1}}, json::array(), false},  // an empty chain takes any tile
        {{{0, 1}}, {{1, 5}}, false},       // fits the left end
        {{{0, 5}}, {{1, 5}}, false},       // fits the right end
        {{{2, 3}, {4, 4}}, {{1, 5}}, true},
    };
    for (const Case &c : cases) {
        json s = domino({c.hand, {{6, 6}}}, c.chain, {{3, 3}, {2, 2}});
        const json before = s;
        EXPECT_EQ(R::domino_draw(s, 0), c.accepted) << c.hand << c.chain;
        if (!c.accepted) {
            EXPECT_EQ(s, before);
            continue;
        }
        // The last tile of the stock, and the turn stays.
        EXPECT_EQ(s["hands"][0].back(), json({2, 2}));
        EXPECT_EQ(s["stock"], json({{3, 3}}));
        EXPECT_EQ(s["turn"], 0);
        EXPECT_EQ(s["passes"], 0);
    }
}

TEST(DominoRules, TilesAreTurnedToKeepTheChainMatched)
{
    struct Case {
        json tile;
        bool left;
        json chain;
    };
    const Case cases[] = {
        {{1, 3}, true, {{3, 1}, {1, 2}}},  // turned at the left
        {{3, 1}, true, {{3, 1}, {1, 2}}},  // already right
        {{5, 2}, false, {{1, 2}, {2, 5}}}, // turned at the right
        {{2, 5}, false, {{1, 2}, {2, 5}}},
    };
    for (const Case &c : cases) {
        // The spare 0-0 keeps the hand from running out, which would end the game instead of
        // passing the turn to player 1.
        json s = domino({{c.tile, {0, 0}}, {{6, 6}}}, {{1, 2}});
        ASSERT_TRUE(R::domino_play(s, 0, 0, c.left)) << c.tile;
        EXPECT_EQ(s["chain"], c.chain);
        EXPECT_EQ(s["last_play"], json({{"action", 1}, {"player", 0}, {"left", c.left}}));
        EXPECT_EQ(s["turn"], 1);
    }
    // The first tile is laid as it lies in the hand.
    json s = domino({{{4, 2}}, {{6, 6}}}, json::array());
    ASSERT_TRUE(R::domino_play(s, 0, 0, false));
    EXPECT_EQ(s["chain"], json({{4, 2}}));
}

TEST(DominoRules, RefusedPlaysChangeNothing)
{
    // Only 0-1 fits, at the left end. The cases are a player out of turn, 3-4 at either end, an
    // index past each side of the hand and a player who does not exist.
    const json s = domino({{{0, 1}, {3, 4}}, {{6, 6}}}, {{1, 2}});
    struct Case {
        int player, index;
        bool left;
    };
    for (const Case c : {Case{1, 0, true}, Case{0, 1, true}, Case{0, 1, false}, Case{0, 2, true},
                         Case{0, -1, true}, Case{5, 0, true}}) {
        json t = s;
        EXPECT_FALSE(R::domino_play(t, c.player, c.index, c.left)) << c.player << c.index << c.left;
        EXPECT_EQ(t, s);
    }
}

TEST(DominoRules, TheLastTileWins)
{
    for (const int player : {0, 1}) {
        // Both hands start with two tiles and the mover's is then cut to 1-3, which fits the left
        // end of 1-5.
        json hands = {{{1, 1}, {2, 2}}, {{1, 1}, {2, 2}}};
        hands[player] = {{1, 3}};
        json s = domino(hands, {{1, 5}});
        s["turn"] = player;
        ASSERT_TRUE(R::domino_play(s, player, 0, true));
        EXPECT_EQ(s["winner"], player);
        EXPECT_EQ(s["outcome"], player == 0 ? "X" : "O");
        // The ends are now 3 and 5, which the other hand cannot fit, and the stock is empty: in an
        // open game this would be an accepted pass, so the refusal comes from the win.
        EXPECT_FALSE(R::domino_draw(s, 1 - player));
    }
}
