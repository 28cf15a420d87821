// States from a damaged save or a hostile peer: every rule refuses them and
// nothing crashes.

#include "collection_fixtures.h"

#include "games/collection/collection_ai.h"

#include <gtest/gtest.h>

using namespace collection_test;
using R = CollectionRules;

namespace {

// Every action and query of every kind, on a state that may be anything.
void poke(json s)
{
    const json before = s;
    bool any = false;
    for (int p = -1; p <= 4; ++p)
        for (int i = -1; i <= 8; ++i) {
            any |= R::domino_play(s, p, i, true) || R::uno_play(s, p, i, 1) || R::durak_attack(s, p, i) ||
                   R::durak_defend(s, p, i) ||
                   R::solitaire_move(s, p, i, 3) || R::enter_digit(s, p % 4, i % 4, 1);
            // Questions may be answered from the parts they read; they must only not crash.
            R::conflict(s, p, i);
            R::uno_can(s, p, i);
            R::durak_can_attack(s, p, i);
            R::durak_can_defend(s, p, i);
        }
    for (int p = -1; p <= 4; ++p) {
        any |= R::domino_draw(s, p) || R::uno_draw(s, p) || R::durak_pass(s, p);
        R::uno_take(s, p, 3);
        R::durak_next_thrower(s, p);
        R::durak_next(s, p);
        R::uno_next(s, p);
    }
    any |= R::durak_finish(s, true) || R::durak_finish(s, false) || R::solitaire_stock(s) || R::hint(s).has_value() ||
           R::durak_all_covered(s) ||
           R::submit_word(s, "КНИГА") == R::Guess::Accepted;
    R::domino_can(s, {1, 2}, true);
    R::durak_refill(s, 0, 1);
    R::durak_resolve_outcome(s);
    any |= CollectionAi::act(s);
    EXPECT_FALSE(any) << before.dump();
    EXPECT_EQ(s, before);
}

} // namespace

TEST(CollectionHostile, MalformedStatesAreRefused)
{
    // Values that no key of any kind may hold.
    const json wrong_values[] = {nullptr, "x", -7, 1.5, 2147483648000LL, json::object(), {{1}}, {"a"}};
    for (const std::string &kind : CollectionRules::IDS) {
        const json good = R::initial(kind, 2);
        for (auto it = good.begin(); it != good.end(); ++it) {
            // The level only orders the computer's cards; the games played alone ignore `turn`.
            const bool solo = kind == "solitaire" || kind == "kakuro" || kind == "word";
            if (it.key() == "outcome" || it.key() == "difficulty" || (solo && it.key() == "turn"))
                continue;
            for (const json &bad : wrong_values) {
                json s = good;
                s[it.key()] = bad;
                poke(s);
            }
            json s = good;
            s.erase(it.key());
            poke(s);
        }
        for (const json &bad : wrong_values)
            poke(bad);
    }
}

TEST(CollectionHostile, BadItemsInsideLists)
{
    json domino = R::initial("domino", 1);
    domino["chain"] = {{1, 7}};
    poke(domino);
    domino["chain"] = {{1, 2}};
    domino["hands"][0][0] = {1, -2};
    poke(domino);

    json uno = R::initial("uno", 1);
    uno["hands"][0][0] = {4, 5}; // a wild colour on a number card
    poke(uno);

    json durak = R::initial("durak", 1);
    durak["hands"][1].push_back(36);
    poke(durak);
    durak = R::initial("durak", 1);
    durak["table"] = {{{"attack", 3}}};
    poke(durak);

    json solitaire = R::initial("solitaire");
    solitaire["hidden"][6] = 9;
    poke(solitaire);

    json kakuro = R::initial("kakuro");
    kakuro["blocks"][3]["values"] = {1, 2, 3};
    poke(kakuro);
}

// A mirrored online round knows only the local hand; the others and the stock
// are placeholders. The questions about the local hand still get answers, and
// nothing is played locally on such a state.
TEST(CollectionHostile, MirroredRoundsAnswerQuestionsAboutTheLocalHand)
{
    json uno = with(R::initial("uno", 2), {{"hands", {{{0, 3}, {2, 2}}, {nullptr, nullptr}, {nullptr}}},
                                           {"stock", {nullptr, nullptr}}, {"discard", {{0, 7}}}, {"color", 0}});
    EXPECT_TRUE(R::uno_can(uno, 0, 0));
    EXPECT_FALSE(R::uno_can(uno, 0, 1));
    poke(uno);

    json durak = R::initial("durak", 1);
    durak = with(durak, {{"hands", {{0, 1}, {nullptr, nullptr}}}, {"stock", {nullptr}}, {"attacker", 0},
                         {"defender", 1}, {"turn", 0}, {"limit", 2}});
    EXPECT_TRUE(R::durak_can_attack(durak, 0, 1));
    EXPECT_EQ(R::durak_next_thrower(durak, 0), 0);
    poke(durak);
}
