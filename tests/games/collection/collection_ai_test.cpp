/*
 * Puts hand-made positions before the computer player of the card and domino games and checks the
 * exact move it names. Most tests start from a fresh state and overwrite the hands, table or
 * stock, so that one rule decides the answer. choose returns a move as JSON, or null when there is
 * nothing to decide; act carries that move out on the state, and apply takes a move given by the
 * caller. Where choose follows act, the second answer depends on the state the first move left.
 */
#include "collection_fixtures.h"

#include "games/collection/collection_ai.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace collection_test;
using R = CollectionRules;

namespace {

// Ranks run from 6 to 14 and suits from 0 to 3, which gives 0 to 35: card(6, 0) is 0 and card(14,
// 3) is 27 + 8 = 35.
int card(int rank, int suit) { return suit * 9 + rank - 6; }

} // namespace

// Level 2 throws in ranks it holds several times first; level 1 the cheapest card.
TEST(CollectionAi, DurakThrowInOrderByLevel)
{
    for (const int level : {1, 2}) {
        QRandomGenerator rng(1);
        json s = R::initial("durak", 1, level, &rng);
        s = with(s, {{"hands", {{card(7, 0), card(6, 1), card(7, 2), card(12, 0)}, {card(13, 1), card(9, 3)}}},
                     {"stock", json::array()}, {"trump", 3}, {"attacker", 0}, {"defender", 1}, {"turn", 0},
                     {"last_thrower", 0}, {"passed", json::array()}, {"limit", 6},
                     {"table", {{{"attack", card(6, 0)}, {"defense", card(7, 1)}}}}});
        // Both sevens and the six fit the table (a six and a seven lie there).
        const json move = CollectionAi::choose(s);
        const int thrown = s["hands"][0][move["index"].get<int>()];
        EXPECT_EQ(move["kind"], "attack");
        EXPECT_EQ(R::durak_rank(thrown), level == 2 ? 7 : 6) << "level " << level;
    }
}

TEST(CollectionAi, DurakLeadsCheapCoversCheapAndPassesOrTakes)
{
    json s = R::initial("durak", 1, 1);
    s = with(s, {{"hands", {{card(14, 3), card(8, 0), card(13, 1)}, {card(9, 0), card(12, 0), card(6, 3)}}},
                 {"stock", json::array()}, {"trump", 3}, {"attacker", 0}, {"defender", 1}, {"turn", 0},
                 {"last_thrower", 0}, {"passed", json::array()}, {"limit", 3}, {"table", json::array()}});
    // The eight at index 1 is the lowest card; the ace at index 0 is also a trump.
    EXPECT_EQ(CollectionAi::choose(s), json({{"kind", "attack"}, {"index", 1}}));
    ASSERT_TRUE(CollectionAi::act(s));
    // The nine of spades covers the eight before the queen or the trump six.
    EXPECT_EQ(CollectionAi::choose(s), json({{"kind", "defend"}, {"index", 0}}));
    ASSERT_TRUE(CollectionAi::act(s));
    // Nothing of rank eight or nine left to throw: the attacker passes ("finish").
    EXPECT_EQ(CollectionAi::choose(s), json({{"kind", "finish"}}));

    json t = with(s, {{"turn", 1}, {"table", {{{"attack", card(14, 3)}, {"defense", -1}}}}});
    EXPECT_EQ(CollectionAi::choose(t), json({{"kind", "take"}})) << "nothing beats the trump ace";
}

TEST(CollectionAi, ColourCardsPlayTheFirstFitWithTheFavouriteColour)
{
    json s = R::initial("uno", 1);
    s = with(s, {{"hands", {{{2, 7}, {4, 13}, {3, 1}, {3, 2}, {1, 1}}, {{0, 0}}}},
                 {"discard", {{0, 5}}}, {"color", 0}, {"turn", 0}, {"drawn", -1}});
    // Index 0 matches neither colour 0 nor number 5, so the wild card at index 1 is the first fit.
    // It names colour 3, which the hand holds twice.
    EXPECT_EQ(CollectionAi::choose(s), json({{"kind", "play"}, {"index", 1}, {"color", 3}}));
    s["hands"][0] = {{4, 13}};
    EXPECT_EQ(CollectionAi::choose(s)["color"], 0) << "no coloured card: colour 0";
    s["hands"][0] = {{2, 7}, {1, 1}, {1, 4}};
    s["stock"] = {{0, 9}};
    EXPECT_EQ(CollectionAi::choose(s), json({{"kind", "draw"}}));
    ASSERT_TRUE(CollectionAi::act(s));
    // The drawn card fits, so the turn stays and the next action plays it.
    EXPECT_EQ(s["turn"], 0);
    // The drawn card went to the end of the hand, index 3. Colour 1 is now the most frequent, and
    // it is named although this card is not wild.
    EXPECT_EQ(CollectionAi::choose(s), json({{"kind", "play"}, {"index", 3}, {"color", 1}}));
}

TEST(CollectionAi, DominoTriesTheLeftEndFirst)
{
    json s = R::initial("domino", 1);
    // The open ends are 2 on the left and 5 on the right. The tile 5, 2 fits both, 4, 5 only the
    // right, and 0, 0 neither.
    s = with(s, {{"hands", {{{0, 0}, {5, 2}}, {{6, 6}}}}, {"chain", {{2, 3}, {3, 5}}}, {"stock", {{1, 1}}}});
    EXPECT_EQ(CollectionAi::choose(s), json({{"kind", "play"}, {"index", 1}, {"left", true}}));
    s["hands"][0] = {{0, 0}, {4, 5}};
    EXPECT_EQ(CollectionAi::choose(s), json({{"kind", "play"}, {"index", 1}, {"left", false}}));
    s["hands"][0] = {{0, 0}};
    EXPECT_EQ(CollectionAi::choose(s), json({{"kind", "draw"}}));
}

TEST(CollectionAi, NoChoiceForOtherKindsOrDecidedGames)
{
    for (const char *kind : {"solitaire", "kakuro", "word"})
        EXPECT_TRUE(CollectionAi::choose(R::initial(kind)).is_null()) << kind;
    json s = R::initial("uno");
    s["outcome"] = "O";
    EXPECT_TRUE(CollectionAi::choose(s).is_null());
    EXPECT_FALSE(CollectionAi::act(s));
    json d = R::initial("domino");
    EXPECT_FALSE(CollectionAi::apply(d, 0, {{"kind", "play"}, {"index", 0}})) << "no end named";
    EXPECT_FALSE(CollectionAi::apply(d, 0, {{"kind", "fly"}}));
    // A move that is not even an object is refused with false, like the others.
    EXPECT_FALSE(CollectionAi::apply(d, 0, "play"));
}
