#include "collection_fixtures.h"

#include "games/collection/collection_ai.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace collection_test;
using R = CollectionRules;

namespace {

// Cards by rank and suit: card(6, 0) is the six of spades, card(14, 3) the ace of clubs.
int card(int rank, int suit) { return suit * 9 + rank - 6; }

// A bout that starts now: `attacker` leads against the player after him.
json durak(const json &hands, const json &stock, int attacker = 0, int trump = 3)
{
    QRandomGenerator rng(5);
    const int n = static_cast<int>(hands.size());
    const int defender = (attacker + 1) % n;
    return with(R::initial("durak", n - 1, 1, &rng),
                {{"hands", hands}, {"stock", stock}, {"trump", trump}, {"attacker", attacker},
                 {"defender", defender}, {"turn", attacker}, {"last_thrower", attacker},
                 {"limit", std::min<int>(6, static_cast<int>(hands[defender].size()))}});
}

} // namespace

TEST(DurakRules, Encodings)
{
    struct Case {
        int card, rank, suit, visual;
    };
    const Case cases[] = {{0, 6, 0, 5}, {8, 14, 0, 0}, {9, 6, 1, 18}, {24, 12, 2, 37}, {35, 14, 3, 39}};
    for (const Case &c : cases) {
        EXPECT_EQ(R::durak_rank(c.card), c.rank);
        EXPECT_EQ(R::durak_suit(c.card), c.suit);
        EXPECT_EQ(R::durak_visual(c.card), c.visual);
    }
    EXPECT_TRUE(R::durak_beats(card(7, 0), card(6, 0), 3));
    EXPECT_FALSE(R::durak_beats(card(6, 0), card(7, 0), 3));
    EXPECT_FALSE(R::durak_beats(card(14, 1), card(6, 0), 3)) << "another plain suit";
    EXPECT_TRUE(R::durak_beats(card(6, 3), card(14, 0), 3)) << "a trump beats a plain card";
    EXPECT_FALSE(R::durak_beats(card(14, 0), card(6, 3), 3));
    EXPECT_TRUE(R::durak_beats(card(7, 3), card(6, 3), 3));
}

TEST(DurakRules, TheDealSetsTrumpAndTheFirstAttacker)
{
    for (quint32 seed = 0; seed < 200; ++seed) {
        QRandomGenerator rng(seed);
        const json s = R::initial("durak", 2, 1, &rng);
        ASSERT_EQ(s["stock"].size(), 36u - 18u);
        EXPECT_EQ(s["trump_card"], s["stock"][0]);
        const int trump = s["trump"];
        EXPECT_EQ(trump, R::durak_suit(s["trump_card"]));
        int lowest = 99, holder = 0;
        for (int p = 0; p < 3; ++p)
            for (const json &c : s["hands"][p])
                if (R::durak_suit(c) == trump && R::durak_rank(c) < lowest)
                    lowest = R::durak_rank(c), holder = p;
        EXPECT_EQ(s["attacker"], holder);
        EXPECT_EQ(s["turn"], holder);
        EXPECT_EQ(s["defender"], (holder + 1) % 3);
        EXPECT_EQ(s["limit"], 6);
    }
}

// The defender starts the bout with three cards: three attack cards at most,
// whatever he holds later on.
TEST(DurakRules, TheLimitIsFixedAtTheStartOfTheBout)
{
    json s = durak({{card(6, 0), card(6, 1), card(6, 2), card(6, 3), card(7, 0)},
                    {card(8, 0), card(8, 1), card(8, 2)}},
                   json::array());
    EXPECT_EQ(s["limit"], 3);
    EXPECT_FALSE(R::durak_pass(s, 0)) << "nothing to pass on at the start";
    for (int k = 0; k < 3; ++k) {
        ASSERT_TRUE(R::durak_attack(s, 0, 0)) << k;
        EXPECT_FALSE(R::durak_attack(s, 0, 0)) << "one uncovered card at a time";
        ASSERT_TRUE(R::durak_defend(s, 1, 0)) << k;
    }
    EXPECT_TRUE(R::durak_all_covered(s));
    EXPECT_FALSE(R::durak_can_attack(s, 0, 0)) << "a fourth card";
    // The cards go out; the defender of a beaten bout attacks next.
    ASSERT_TRUE(R::durak_pass(s, 0));
    EXPECT_EQ(s["discarded"], 6);
    EXPECT_EQ(s["table"], json::array());
    EXPECT_EQ(s["attacker"], 0) << "the defender has no cards, the stock is empty";
    EXPECT_EQ(s["outcome"], "O");
    EXPECT_EQ(s["loser"], 0);
}

TEST(DurakRules, ThrowInsNeedARankOnTheTable)
{
    json s = durak({{card(9, 0), card(9, 1), card(10, 2), card(6, 2)}, {card(11, 0), card(6, 1)}}, json::array());
    ASSERT_TRUE(R::durak_attack(s, 0, 0));
    ASSERT_TRUE(R::durak_defend(s, 1, 0));
    EXPECT_EQ(s["turn"], 0);
    EXPECT_TRUE(R::durak_can_attack(s, 0, 0)) << "the other nine";
    EXPECT_FALSE(R::durak_can_attack(s, 0, 1)) << "no ten on the table";
    EXPECT_FALSE(R::durak_can_attack(s, 0, 2)) << "no six on the table";
    EXPECT_FALSE(R::durak_defend(s, 1, 0)) << "nothing to cover";
}

// Two players: the attacker's pass ends a covered bout at once; after a take
// the attack passes to the player after the defender.
TEST(DurakRules, TwoPlayersBeatenAndTaken)
{
    const json stock = {card(14, 3), card(13, 3), card(12, 3), card(11, 3), card(10, 3), card(9, 3)};
    json s = durak({{card(6, 0), card(7, 0)}, {card(8, 0), card(6, 1)}}, stock);
    ASSERT_TRUE(R::durak_attack(s, 0, 0));
    ASSERT_TRUE(R::durak_defend(s, 1, 0));
    ASSERT_TRUE(R::durak_pass(s, 0));
    EXPECT_EQ(s["actions"], 3);
    EXPECT_EQ(s["attacker"], 1);
    EXPECT_EQ(s["defender"], 0);
    EXPECT_EQ(s["turn"], 1);
    EXPECT_EQ(s["passed"], json::array());
    // Refilled attacker first: player 0 draws five from the end of the stock, the defender the last.
    EXPECT_EQ(s["hands"][0], json({card(7, 0), card(9, 3), card(10, 3), card(11, 3), card(12, 3), card(13, 3)}));
    EXPECT_EQ(s["hands"][1], json({card(6, 1), card(14, 3)}));
    EXPECT_EQ(s["stock"], json::array());

    ASSERT_TRUE(R::durak_attack(s, 1, 0));
    EXPECT_FALSE(R::durak_finish(s, false)) << "an uncovered card";
    ASSERT_TRUE(R::durak_finish(s, true));
    EXPECT_EQ(s["hands"][0].size(), 7u);
    EXPECT_EQ(s["attacker"], 1) << "the player after the taker";
    EXPECT_EQ(s["defender"], 0);
    EXPECT_EQ(s["limit"], 6);
}

// Three players: after each cover the right to throw in goes to the next
// player after the last thrower, never to the defender; passing twice ends the bout.
TEST(DurakRules, ThrowersTakeTurns)
{
    json s = durak({{card(6, 0), card(6, 1)}, {card(8, 0), card(8, 1), card(8, 2)}, {card(6, 2), card(7, 2)}},
                   {card(14, 3)});
    ASSERT_TRUE(R::durak_attack(s, 0, 0));
    EXPECT_FALSE(R::durak_finish(s, false));
    ASSERT_TRUE(R::durak_defend(s, 1, 0));
    EXPECT_EQ(s["turn"], 2);
    EXPECT_FALSE(R::durak_attack(s, 0, 0)) << "not player 0's turn";
    ASSERT_TRUE(R::durak_attack(s, 2, 0));
    EXPECT_EQ(s["last_thrower"], 2);
    EXPECT_FALSE(R::durak_defend(s, 1, 0)) << "the eight of hearts does not beat the six of diamonds";
    ASSERT_TRUE(R::durak_defend(s, 1, 1));
    EXPECT_EQ(s["turn"], 0) << "back to player 0, after the last thrower";
}

TEST(DurakRules, PassesGoRoundThenTheCardsGoOut)
{
    json s = durak({{card(6, 0), card(9, 1)}, {card(8, 0), card(8, 1), card(8, 2)}, {card(10, 2), card(7, 2)}},
                   {card(14, 3), card(13, 3), card(12, 3), card(11, 3), card(10, 3), card(9, 3), card(8, 3)});
    ASSERT_TRUE(R::durak_attack(s, 0, 0));
    ASSERT_TRUE(R::durak_defend(s, 1, 0));
    ASSERT_EQ(s["turn"], 2);
    ASSERT_TRUE(R::durak_pass(s, 2));
    EXPECT_EQ(s["turn"], 0);
    EXPECT_EQ(s["passed"], json({2}));
    ASSERT_TRUE(R::durak_pass(s, 0));
    EXPECT_EQ(s["actions"], 4);
    EXPECT_EQ(s["discarded"], 2);
    // Refill: the attacker first, then player 2, and the defender would come last
    // but the stock is gone; the trump card (its first element) was drawn last of all.
    EXPECT_EQ(s["hands"][0].size(), 6u);
    EXPECT_EQ(s["hands"][2].size(), 4u);
    EXPECT_EQ(s["hands"][2].back(), card(14, 3));
    EXPECT_EQ(s["hands"][1].size(), 2u);
    EXPECT_EQ(s["stock"], json::array());
    EXPECT_EQ(s["attacker"], 1) << "the defender who beat everything";
    EXPECT_EQ(s["defender"], 2);
}

TEST(DurakRules, TheEndOnceTheStockIsEmpty)
{
    struct Case {
        json hands;
        const char *outcome;
        int loser;
    };
    // Player 0 attacks with his last card, player 1 covers it.
    const Case cases[] = {
        {{{card(6, 0)}, {card(7, 0)}}, "draw", -1},
        {{{card(6, 0)}, {card(7, 0), card(6, 1)}}, "X", 1},
        {{{card(6, 0), card(6, 2)}, {card(7, 0)}}, "O", 0},
    };
    for (const Case &c : cases) {
        json s = durak(c.hands, json::array());
        s["trump"] = 3;
        ASSERT_TRUE(R::durak_attack(s, 0, 0));
        ASSERT_TRUE(R::durak_defend(s, 1, 0));
        ASSERT_TRUE(R::durak_pass(s, 0));
        EXPECT_EQ(s["outcome"], c.outcome) << c.hands;
        if (c.loser >= 0) {
            EXPECT_EQ(s["loser"], c.loser);
        }
        EXPECT_EQ(s["actions"], 3);
        EXPECT_EQ(s["attacker"], 0) << "the bout's seats stay";
        EXPECT_FALSE(R::durak_attack(s, s["turn"], 0));
    }
}

// Cards nobody can beat, led again and again by computers that must take
// them: the third time a bout opens on the same hands and seats the game is a draw.
TEST(DurakRules, ARepeatedBoutEndsAsADraw)
{
    // Spades are trumps and nobody holds one; player 1 is out.
    json s = durak({{card(12, 3)}, json::array(), {card(11, 3), card(11, 2), card(7, 1)}, {card(14, 2), card(10, 1)}},
                   json::array(), 3, 0);
    int actions = 0;
    while (s["outcome"] == "" && actions < 200) {
        ASSERT_TRUE(CollectionAi::act(s)) << s.dump();
        ++actions;
    }
    EXPECT_EQ(s["outcome"], "draw");
    EXPECT_LT(actions, 40);
    EXPECT_FALSE(s.contains("loser"));
}
