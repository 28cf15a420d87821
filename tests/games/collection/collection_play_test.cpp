// Computer against computer, to the end, from fixed seeds: the deck is never
// short or doubled, no turn stalls, each accepted action counts once, and a
// decided game refuses everything.

#include "collection_fixtures.h"

#include "games/collection/collection_ai.h"
#include "games/collection/collection_rules.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <string>

using namespace collection_test;
using R = CollectionRules;

namespace {

// The count of every code in a full set of the kind.
std::vector<int> full_set(const std::string &kind)
{
    // The highest code is 4 * 15 + 14 = 74, hence 75 slots; codes that a kind does not use stay 0.
    std::vector<int> set(75, 0);
    // A tile is coded low half first, so 2-5 is 2 * 7 + 5 = 19 and the code of 5-2 stays 0; 28
    // slots become 1.
    if (kind == "domino")
        for (int a = 0; a <= 6; ++a)
            for (int b = a; b <= 6; ++b)
                set[a * 7 + b] = 1;
    if (kind == "uno") {
        // Each colour has one 0 and two of each number from 1 to 12, 25 cards; four colours and
        // the eight wild cards make 108.
        for (int colour = 0; colour < 4; ++colour) {
            set[colour * 15] = 1;
            for (int number = 1; number <= 12; ++number)
                set[colour * 15 + number] = 2;
        }
        set[4 * 15 + 13] = set[4 * 15 + 14] = 4;
    }
    if (kind == "durak")
        std::fill(set.begin(), set.begin() + 36, 1);
    return set;
}

// What is wrong with the deck of `s`, empty when nothing. Durak cards that
// went out are gone from view, so there only doubles and the total count.
std::string conservation_fault(const json &s, const std::vector<int> &set)
{
    const std::vector<int> seen = census(s);
    const std::string kind = s["kind"];
    if (kind == "durak") {
        int total = 0;
        for (int code = 0; code < 75; ++code) {
            // Slots from 36 on are 0 in the set, so a code outside the deck is reported here too.
            if (seen[code] > set[code])
                return "doubled card " + std::to_string(code);
            total += seen[code];
        }
        // A lost card shows only here, as the loop above catches just surplus ones: 30 cards in
        // view need 6 gone out.
        if (total + s["discarded"].get<int>() != 36)
            return "holds " + std::to_string(total) + " besides " + s["discarded"].dump() + " gone out";
    } else if (seen != set) {
        return "tiles or cards lost or doubled";
    }
    if (kind == "domino")
        for (std::size_t i = 1; i < s["chain"].size(); ++i)
            if (s["chain"][i - 1][1] != s["chain"][i][0])
                return "chain broken at " + std::to_string(i);
    return "";
}

// Tries every action of `kind` for every player; each must be refused and change nothing.
std::string refuses_everything(json s, QRandomGenerator &rng)
{
    // The last comparison with this copy catches a call that answers with a refusal yet has
    // altered the state. The parameter is itself a copy, so the caller's game stays as it was.
    const json before = s;
    const int n = static_cast<int>(s["hands"].size());
    for (int p = 0; p < n; ++p) {
        // Runs from -1 to the hand's size, so both indexes just outside the hand are tried, even
        // for an empty hand.
        for (int i = -1; i <= static_cast<int>(s["hands"][p].size()); ++i) {
            bool any = false;
            if (s["kind"] == "domino")
                any = R::domino_play(s, p, i, true) || R::domino_play(s, p, i, false);
            if (s["kind"] == "uno")
                any = R::uno_can(s, p, i) || R::uno_play(s, p, i, 0, &rng);
            if (s["kind"] == "durak")
                any = R::durak_attack(s, p, i) || R::durak_defend(s, p, i);
            if (any)
                return "accepted a play of player " + std::to_string(p);
        }
        const bool other = s["kind"] == "domino" ? R::domino_draw(s, p)
                           : s["kind"] == "uno"  ? R::uno_draw(s, p, &rng)
                                                 : R::durak_pass(s, p);
        if (other)
            return "accepted a draw or pass of player " + std::to_string(p);
        // No answer of these two is checked; they run for every kind, and an effect shows only in
        // the comparison at the end.
        R::uno_take(s, p, 4, &rng);
        R::durak_refill(s, p, (p + 1) % n);
    }
    if (R::durak_finish(s, true) || R::durak_finish(s, false))
        return "accepted the end of a bout";
    R::durak_resolve_outcome(s);
    if (CollectionAi::act(s, &rng))
        return "the computer acted";
    return s == before ? "" : "a decided game changed";
}

// Plays `games` deals out; the first fault found, empty when none.
std::string play_out(const std::string &kind, int opponents, int level, int games)
{
    for (int g = 0; g < games; ++g) {
        // Opponents 2, level 1 and game 5 give 102005. Seeds stay distinct while `games` is at
        // most 1000; the kind is not part of them, so the messages name it.
        const quint32 seed = 1000u * static_cast<quint32>(opponents) + 100000u * static_cast<quint32>(level) +
                             static_cast<quint32>(g);
        // One generator serves the deal, the choices and the moves in turn, so an added or dropped
        // random call shifts everything after it.
        QRandomGenerator rng(seed);
        json s = R::initial(kind, opponents, level, &rng);
        const std::string where = kind + " seed " + std::to_string(seed) + ": ";
        if (s["hands"].size() != static_cast<std::size_t>(opponents + 1))
            return where + "wrong number of hands";
        const std::vector<int> set = full_set(kind);
        std::string fault = conservation_fault(s, set);
        // No real game comes near this many actions; reaching it means a cycle.
        for (int step = 0; fault.empty() && s["outcome"] == ""; ++step) {
            if (step > 5000)
                return where + "never ends";
            const int actions = s["actions"];
            const int turn = s["turn"];
            const json move = CollectionAi::choose(s, &rng);
            if (move.is_null() || !CollectionAi::apply(s, turn, move, &rng))
                return where + "stalls at action " + std::to_string(actions) + " with " + move.dump();
            if (s["actions"] != actions + 1)
                return where + "counted " + s["actions"].dump() + " after " + std::to_string(actions);
            fault = conservation_fault(s, set);
        }
        // Without a fault the loop ends only once the outcome is set, which is what the refusals
        // rest on.
        if (fault.empty())
            fault = refuses_everything(s, rng);
        if (!fault.empty())
            return where + fault;
    }
    return "";
}

} // namespace

TEST(CollectionPlay, DominoGamesEnd)
{
    for (int opponents = 1; opponents <= 3; ++opponents)
        EXPECT_EQ(play_out("domino", opponents, 1, 400), "") << opponents << " opponents";
}

TEST(CollectionPlay, ColourCardGamesEnd)
{
    for (int opponents = 1; opponents <= 3; ++opponents)
        EXPECT_EQ(play_out("uno", opponents, 1, 300), "") << opponents << " opponents";
}

// Nine pairings of level and opponents, 900 games; the other two kinds are played out at level 1
// alone.
TEST(CollectionPlay, DurakGamesEndAtEveryLevel)
{
    for (int level = 0; level <= 2; ++level)
        for (int opponents = 1; opponents <= 3; ++opponents)
            EXPECT_EQ(play_out("durak", opponents, level, 100), "") << opponents << " opponents, level " << level;
}

// Outcomes are told from player 0's side: X when that player wins or, in durak, when someone else
// is the loser, and O otherwise. A draw is only counted.
TEST(CollectionPlay, OutcomesNameTheDecidingPlayer)
{
    int draws = 0, decided = 0;
    for (quint32 seed = 1; seed <= 200; ++seed) {
        QRandomGenerator rng(seed);
        for (const char *kind : {"domino", "uno", "durak"}) {
            // Three players at level 2. The kinds share the generator, so the uno deal depends on
            // how the domino game before it went.
            json s = R::initial(kind, 2, 2, &rng);
            // Also stops when the computer cannot act; the outcome is then still empty and the
            // assertion below fails.
            while (s["outcome"] == "" && CollectionAi::act(s, &rng)) {
            }
            const std::string outcome = s["outcome"];
            ASSERT_NE(outcome, "") << kind << " seed " << seed;
            if (outcome == "draw") {
                ++draws;
                continue;
            }
            ++decided;
            if (std::string(kind) == "durak") {
                const int loser = s["loser"];
                EXPECT_EQ(outcome, loser == 0 ? "O" : "X");
                // The loser alone is left holding cards.
                for (int p = 0; p < 3; ++p)
                    EXPECT_EQ(s["hands"][p].empty(), p != loser) << kind << " seed " << seed;
            } else {
                const int winner = s["winner"];
                EXPECT_EQ(outcome, winner == 0 ? "X" : "O");
            }
        }
    }
    EXPECT_GT(decided, draws);
}
