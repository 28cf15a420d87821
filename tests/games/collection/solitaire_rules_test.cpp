/*
 * Checks the solitaire rules on piles laid out by hand: moving cards, turning up hidden ones,
 * building the foundations, drawing from the stock and winning. Places share one numbering: -1 is
 * the waste, 0 to 6 the piles, 7 to 10 the foundations in suit order. A move names a source, the
 * index of a card in it and a target, and takes that card with everything above it. Each list is
 * ordered from bottom to top, so its last element is the playable card.
 */
#include "collection_fixtures.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace collection_test;
using R = CollectionRules;

namespace {

// Cards by rank and suit: card(1, 0) is the ace of spades, card(13, 1) the king of hearts.
int card(int rank, int suit) { return suit * 13 + rank - 1; }

// `hidden` holds one count per pile: that many cards from the bottom lie face down. Stock and
// waste start empty, and the cards given need not make up a full deck.
json solitaire(const json &piles, const json &hidden)
{
    QRandomGenerator rng(9);
    return with(R::initial("solitaire", 1, 1, &rng),
                {{"piles", piles}, {"hidden", hidden}, {"stock", json::array()}, {"waste", json::array()}});
}

const json kEmpty = json::array();

} // namespace

TEST(SolitaireRules, TheDeal)
{
    const json s = R::initial("solitaire");
    for (int i = 0; i < 7; ++i) {
        // The piles take 1 + 2 + ... + 7 = 28 cards, which leaves 24 of 52 for the stock. With i
        // hidden among i + 1 cards, just the top one is face up.
        EXPECT_EQ(s["piles"][i].size(), i + 1u);
        EXPECT_EQ(s["hidden"][i], i);
    }
    EXPECT_EQ(s["stock"].size(), 24u);
    EXPECT_EQ(s["waste"], kEmpty);
    EXPECT_EQ(s["foundations"], json({kEmpty, kEmpty, kEmpty, kEmpty}));
    EXPECT_EQ(s["turn"], 0);
}

TEST(SolitaireRules, Moves)
{
    // Pile 0: a hidden card under a red queen and a black jack; pile 1 empty;
    // pile 2: a black king; pile 3: a hidden card under a red king.
    const json piles = {{card(5, 0), card(12, 1), card(11, 0)}, kEmpty, {card(13, 3)}, {card(2, 2), card(13, 2)},
                        kEmpty, kEmpty, kEmpty};
    const json s = solitaire(piles, {1, 0, 0, 1, 0, 0, 0});
    struct Case {
        int source, index, target;
        bool accepted;
        const char *why;
    };
    const Case cases[] = {
        {0, 1, 2, true, "a red queen and its jack onto a black king"},
        {0, 1, 3, false, "a red queen onto a red king"},
        {0, 0, 1, false, "a face-down card"},
        {0, 2, 1, false, "a jack onto an empty pile"},
        {2, 0, 1, true, "a king onto an empty pile"},
        {3, 1, 1, true, "a king from above a hidden card"},
        {0, 1, 0, false, "onto itself"},
        {0, 3, 1, false, "past the top"},
        {0, 2, 7, false, "a jack onto an empty foundation"},
        {0, 1, -1, false, "the waste is never a target"},
        {0, 1, 11, false, "no such place"},
    };
    for (const Case &c : cases) {
        // Each case works on its own copy, so an accepted move can't change the layout for the
        // next one.
        json t = s;
        EXPECT_EQ(R::solitaire_move(t, c.source, c.index, c.target), c.accepted) << c.why;
        // A refused move must leave the whole state untouched, the action count included.
        if (!c.accepted)
            EXPECT_EQ(t, s) << c.why;
        else
            EXPECT_EQ(t["actions"], 1) << c.why;
    }
}

TEST(SolitaireRules, MovingAwayTurnsTheHiddenCardUp)
{
    json s = solitaire({{card(5, 0), card(13, 1)}, kEmpty, {card(9, 2)}, kEmpty, kEmpty, kEmpty, kEmpty},
                       {1, 0, 0, 0, 0, 0, 0});
    // The king leaves from index 1, which exposes the five below it; the hidden count drops from 1
    // to 0 within the same move.
    ASSERT_TRUE(R::solitaire_move(s, 0, 1, 1));
    EXPECT_EQ(s["hidden"][0], 0);
    EXPECT_EQ(s["piles"][0], json({card(5, 0)}));
    // Black on red fits, but a five doesn't follow a king.
    ASSERT_TRUE(R::solitaire_move(s, 0, 0, 1) == false);
    // Emptying a pile leaves its hidden count at 0.
    s["piles"][0] = {card(1, 2)};
    // The ace has suit 2, so its foundation is place 7 + 2 = 9.
    ASSERT_TRUE(R::solitaire_move(s, 0, 0, 9));
    EXPECT_EQ(s["piles"][0], kEmpty);
    EXPECT_EQ(s["hidden"][0], 0);
    EXPECT_EQ(s["foundations"][2], json({card(1, 2)}));
}

TEST(SolitaireRules, FoundationsBuildBySuitFromTheAce)
{
    // With no hidden cards, each single card here can be moved at once.
    json s = solitaire({{card(1, 1)}, {card(2, 1)}, {card(2, 0)}, kEmpty, kEmpty, kEmpty, {card(3, 0)}},
                       {0, 0, 0, 0, 0, 0, 0});
    EXPECT_FALSE(R::solitaire_move(s, 0, 0, 7)) << "hearts onto the spade foundation";
    ASSERT_TRUE(R::solitaire_move(s, 0, 0, 8));
    EXPECT_FALSE(R::solitaire_move(s, 2, 0, 8)) << "a spade two";
    ASSERT_TRUE(R::solitaire_move(s, 1, 0, 8));
    // Index 1 is the two of hearts, the top card at this point, so the refusal is about the target
    // and not the card.
    EXPECT_FALSE(R::solitaire_move(s, 8, 1, 9)) << "between foundations";
    // The top card of a foundation may come back onto a pile.
    ASSERT_TRUE(R::solitaire_move(s, 8, 1, 6));
    EXPECT_EQ(s["piles"][6], json({card(3, 0), card(2, 1)}));
    EXPECT_FALSE(R::solitaire_move(s, 8, 0, 4)) << "only the top card of a foundation";
}

TEST(SolitaireRules, TheLastCardHomeWins)
{
    json s = solitaire({{card(13, 3)}, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty}, {0, 0, 0, 0, 0, 0, 0});
    json full = json::array();
    for (int suit = 0; suit < 4; ++suit) {
        json f = json::array();
        // Clubs stop at the queen, so the king left in pile 0 is the one card missing.
        for (int rank = 1; rank <= (suit == 3 ? 12 : 13); ++rank)
            f.push_back(card(rank, suit));
        full.push_back(f);
    }
    s["foundations"] = full;
    ASSERT_TRUE(R::solitaire_move(s, 0, 0, 10));
    EXPECT_EQ(s["outcome"], "X");
    // Index 12 is the king just played, and pile 0 is empty again, so the move would be legal if
    // the game were still open.
    EXPECT_FALSE(R::solitaire_move(s, 10, 12, 0)) << "a finished game";
}

TEST(SolitaireRules, TheStock)
{
    json s = solitaire(json({kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty}), {0, 0, 0, 0, 0, 0, 0});
    const json empty = s;
    EXPECT_FALSE(R::solitaire_stock(s)) << "nothing to turn";
    // With stock and waste both empty, the call changes nothing and isn't counted.
    EXPECT_EQ(s, empty);

    s["stock"] = {card(1, 0), card(2, 0), card(3, 0)};
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(R::solitaire_stock(s));
    // Cards are drawn from the end of the stock, so the three comes first and the ace ends up on
    // top of the waste.
    EXPECT_EQ(s["waste"], json({card(3, 0), card(2, 0), card(1, 0)}));
    EXPECT_TRUE(R::solitaire_move(s, -1, 2, 7)) << "the top of the waste";
    EXPECT_FALSE(R::solitaire_move(s, -1, 0, 1)) << "only the top of the waste";
    ASSERT_TRUE(R::solitaire_stock(s)) << "a redeal";
    // Three draws, one move and one redeal; the refused calls add nothing.
    EXPECT_EQ(s["actions"], 5);
    EXPECT_EQ(s["waste"], kEmpty);
    // The cards come up again in the order first drawn.
    EXPECT_EQ(s["stock"], json({card(2, 0), card(3, 0)}));
    // The redeal only turned the waste over; it takes another call to draw a card.
    ASSERT_TRUE(R::solitaire_stock(s));
    EXPECT_EQ(s["waste"], json({card(3, 0)}));
}
