/*
 * Chooses and carries out a move for the side to move in domino, uno or durak. choose reads the
 * round's kind, checks the parts it needs and passes on to that game's chooser, which tries hand
 * cards against the can-tests of the rules and returns a small json move. apply finds the row for
 * that game and move in a table and calls the matching rule, which has the last word. act joins
 * the two and gives false when there is no move or the rules refuse it. Nothing here is kept
 * between calls: the round lives in the json passed in.
 */
#include "games/collection/collection_ai.h"

#include "games/collection/collection_fields_rules.h"
#include "games/collection/collection_rules.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <string_view>

using nlohmann::json;
using namespace collection_fields;
using R = CollectionRules;

namespace {

// Takes the first tile in hand order that fits, with the left end tried before the right. If tile
// 0 fits nowhere and tile 1 fits only on the right, the move is index 1 with left false.
json domino_choice(const json &s, int p)
{
    const json &hand = s["hands"][p];
    for (std::size_t i = 0; i < hand.size(); ++i)
        for (const bool left : {true, false})
            if (R::domino_can(s, hand[i], left))
                return {{"kind", "play"}, {"index", i}, {"left", left}};
    return {{"kind", "draw"}};
}

// The most frequent colour of the hand, the lowest on a tie; wild cards do not count.
int favourite_colour(const json &hand)
{
    // One counter for each of the colours 0 to 3. The uno_card test stands first because the line
    // after it reads card[0] as a number.
    std::array<int, 4> counts{};
    for (const json &card : hand)
        if (uno_card(card) && card[0].get<int>() < 4)
            ++counts[card[0].get<int>()];
    // A hand of wild cards alone leaves the counts at zero, and max_element then points at the
    // first, so the result is 0 and stays within 0 to 3.
    return static_cast<int>(std::max_element(counts.begin(), counts.end()) - counts.begin());
}

// The colour goes with every play, wild or not, and is counted over the whole hand, including the
// card about to leave it.
json uno_choice(const json &s, int p)
{
    const json &hand = s["hands"][p];
    for (std::size_t i = 0; i < hand.size(); ++i)
        if (R::uno_can(s, p, static_cast<int>(i)))
            return {{"kind", "play"}, {"index", i}, {"color", favourite_colour(hand)}};
    return {{"kind", "draw"}};
}

// Hand indices in the order the level tries them: random at 0, cheapest first
// above it, and at 2 ranks held several times first when throwing in.
std::vector<int> durak_order(const json &s, int p, bool defending, QRandomGenerator &random)
{
    const json &hand = s["hands"][p];
    std::vector<int> order(hand.size());
    std::iota(order.begin(), order.end(), 0);
    // When field yields no value for the difficulty, level 1 applies.
    const int level = field(s, "difficulty", 0, 2).value_or(1);
    if (level == 0) {
        shuffle(order, random);
        return order;
    }
    const int trump = s["trump"].get<int>();
    const bool throwing_in = !defending && !s["table"].empty();
    std::vector<int> score(hand.size());
    for (std::size_t i = 0; i < hand.size(); ++i) {
        const int card = hand[i].get<int>();
        // A trump ranks 12 higher than its plain rank, so a trump of rank 3 scores 15 and is tried
        // after a plain card of rank 9.
        score[i] = R::durak_rank(card) + (R::durak_suit(card) == trump ? 12 : 0);
        // The inner loop also meets the card itself, so a single card loses 2 and each card of a
        // pair loses 4. A pair of rank 5 scores 1: after a single rank 2, which scores 0, but
        // before a single rank 4, which scores 2.
        if (level == 2 && throwing_in)
            for (const json &other : hand)
                if (R::durak_rank(other.get<int>()) == R::durak_rank(card))
                    score[i] -= 2;
    }
    // A stable sort keeps equal scores in hand order, so above level 0 the same state gives the
    // same order. The scores are indexed by hand position, which is what order holds.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return score[a] < score[b]; });
    return order;
}

// Returns the first card in durak_order that the rules allow. With none left, a defender takes the
// cards, while another player finishes only if all cards on the table are covered and otherwise
// has no move, which is null.
json durak_choice(const json &s, int p, QRandomGenerator &random)
{
    const bool defending = s["defender"] == p;
    for (const int i : durak_order(s, p, defending, random)) {
        if (!defending && R::durak_can_attack(s, p, i))
            return {{"kind", "attack"}, {"index", i}};
        if (defending && R::durak_can_defend(s, p, i))
            return {{"kind", "defend"}, {"index", i}};
    }
    if (defending)
        return {{"kind", "take"}};
    if (R::durak_all_covered(s))
        return {{"kind", "finish"}};
    return nullptr;
}

// A missing key and a value that is not a string both give an empty result, so a malformed move
// does not throw here.
std::string text_of(const json &move, const char *key)
{
    const auto it = move.find(key);
    return it != move.end() && it->is_string() ? it->get<std::string>() : std::string();
}

} // namespace

json CollectionAi::choose(const json &s, QRandomGenerator *random)
{
    if (!s.is_object())
        return nullptr;
    const std::string kind = text_of(s, "kind");
    // Only the mover's hand is read, so a mirrored online round, whose other hands are
    // placeholders, gets the same choice as a round at the device.
    if (kind == "domino" || kind == "uno") {
        // With no hands the range for the turn would be 0 to -1, hence the test of n below. The
        // tests run left to right, so the hand is indexed only once the turn is known to have a
        // value.
        const int n = hand_count(s);
        const auto turn = field(s, "turn", 0, n - 1);
        if (n == 0 || !turn || !running(s, kind.c_str()) ||
            !all_of(s["hands"][*turn], kind == "domino" ? domino_tile : uno_card))
            return nullptr;
        return kind == "domino" ? domino_choice(s, *turn) : uno_choice(s, *turn);
    }
    // The shape test must come first: the turn is then read with get and used as an index without
    // another check.
    if (kind == "durak" && DurakRules::shape(s) != 0 && all_of(s["hands"][s["turn"].get<int>()], durak_card))
        return durak_choice(s, s["turn"].get<int>(), source(random));
    return nullptr;
}

bool CollectionAi::apply(json &s, int player, const json &move, QRandomGenerator *random)
{
    if (!s.is_object() || !move.is_object())
        return false;
    // The moves of each kind by their payload's `kind`; `index` is -1 when missing or out of range.
    struct Move {
        std::string_view kind, what;
        bool (*apply)(json &s, int player, int index, const json &move, QRandomGenerator *random);
    };
    // The lambdas capture nothing, so they convert to plain function pointers and the table can be
    // constexpr. A move runs only if both the round's kind and the move's kind match one row.
    static constexpr Move moves[] = {
        {"domino", "draw",
         [](json &s, int player, int, const json &, QRandomGenerator *) { return R::domino_draw(s, player); }},
        {"domino", "play",
         [](json &s, int player, int index, const json &move, QRandomGenerator *) {
             // A missing or non-boolean left refuses the play instead of falling back to one end.
             const auto left = move.find("left");
             return left != move.end() && left->is_boolean() && R::domino_play(s, player, index, left->get<bool>());
         }},
        {"uno", "draw",
         [](json &s, int player, int, const json &, QRandomGenerator *random) {
             return R::uno_draw(s, player, random);
         }},
        {"uno", "play",
         [](json &s, int player, int index, const json &move, QRandomGenerator *random) {
             // A missing or unusable colour is passed on as -1, and uno_play decides what that
             // means for the card.
             const int colour = move.contains("color") ? integer(move["color"], 0, 3).value_or(-1) : -1;
             return R::uno_play(s, player, index, colour, random);
         }},
        {"durak", "attack",
         [](json &s, int player, int index, const json &, QRandomGenerator *) {
             return R::durak_attack(s, player, index);
         }},
        {"durak", "defend",
         [](json &s, int player, int index, const json &, QRandomGenerator *) {
             return R::durak_defend(s, player, index);
         }},
        {"durak", "finish",
         [](json &s, int player, int, const json &, QRandomGenerator *) { return R::durak_pass(s, player); }},
        {"durak", "take",
         [](json &s, int player, int, const json &, QRandomGenerator *) {
             // durak_finish is not told who is acting, so the turn is compared with the player
             // here. An empty field never equals a player, so a bad turn refuses the move too.
             return field(s, "turn", 0, 3) == player && R::durak_finish(s, true);
         }},
    };
    const std::string kind = text_of(s, "kind");
    const std::string what = text_of(move, "kind");
    // contains comes first because reading a missing key of a const json object is not allowed.
    const int index = move.contains("index") ? integer(move["index"], 0, 1000).value_or(-1) : -1;
    for (const Move &m : moves)
        if (m.kind == kind && m.what == what)
            return m.apply(s, player, index, move, random);
    return false;
}

bool CollectionAi::act(json &s, QRandomGenerator *random)
{
    const json move = choose(s, random);
    // The null test guards the read of the turn: choose names a move only for a state whose turn
    // it has checked.
    return !move.is_null() && apply(s, s["turn"].get<int>(), move, random);
}
