/*
 * Deals and plays a solitaire that draws one card at a time, kept wholly in a json state: seven
 * piles with a count of hidden cards for each, a stock, a waste and four foundations. Moving and
 * drawing both run checked first, so the code after it can index the state without further tests.
 * Both refuse by returning false before anything is written, and count an accepted action. The end
 * of a list is the top of its stack throughout.
 */
#include "games/collection/collection_kind_rules.h"

#include "games/collection/collection_fields_rules.h"

#include <algorithm>

using nlohmann::json;
using namespace collection_fields;

namespace {

// Places share one numbering: -1 is the waste, 0 to 6 are the piles and 7 to 10 the foundations,
// so place 9 is foundation 2.
constexpr int kWaste = -1, kFirstFoundation = 7, kLastPlace = 10;

bool lists_of_cards(const json &s, const char *key, std::size_t count)
{
    const json *lists = array(s, key);
    return lists && lists->size() == count && all_of(*lists, [](const json &l) { return all_of(l, playing_card); });
}

bool checked(const json &s)
{
    if (!running(s, "solitaire") || !lists_of_cards(s, "piles", 7) || !lists_of_cards(s, "foundations", 4))
        return false;
    const json *stock = array(s, "stock");
    const json *waste = array(s, "waste");
    const json *hidden = array(s, "hidden");
    if (!stock || !waste || !hidden || hidden->size() != 7 || !all_of(*stock, playing_card) ||
        !all_of(*waste, playing_card))
        return false;
    // Each hidden count is bounded by the size of its own pile, so it can never claim more cards
    // than lie there.
    for (std::size_t k = 0; k < 7; ++k)
        if (!integer((*hidden)[k], 0, static_cast<int>(s["piles"][k].size())))
            return false;
    return true;
}

// The reference points into s, so writing through it changes the state. p must already be in
// range, as it is not tested here.
json &place(json &s, int p)
{
    if (p == kWaste)
        return s["waste"];
    return p < kFirstFoundation ? s["piles"][p] : s["foundations"][p - kFirstFoundation];
}

int card_at(const json &list, std::size_t i) { return list[i].get<int>(); }

// Each card one rank below the one under it, in the other colour.
bool descending_run(const json &list, std::size_t from)
{
    // A run of one card passes without any comparison, so a single last card is never refused
    // here.
    for (std::size_t i = from + 1; i < list.size(); ++i) {
        const int below = card_at(list, i - 1), above = card_at(list, i);
        if (SolitaireRules::rank(above) != SolitaireRules::rank(below) - 1 ||
            SolitaireRules::red(above) == SolitaireRules::red(below))
            return false;
    }
    return true;
}

bool accepts(const json &target, int target_place, const json &source, std::size_t from)
{
    const int first = card_at(source, from);
    // A foundation takes one card at a time, of its own suit and the next rank: with 3 cards on it
    // only rank 4 fits, and an empty one takes rank 1.
    if (target_place >= kFirstFoundation)
        return from + 1 == source.size() && SolitaireRules::suit(first) == target_place - kFirstFoundation &&
               SolitaireRules::rank(first) == static_cast<int>(target.size()) + 1;
    if (target.empty())
        return SolitaireRules::rank(first) == 13;
    const int top = card_at(target, target.size() - 1);
    return SolitaireRules::rank(top) == SolitaireRules::rank(first) + 1 &&
           SolitaireRules::red(top) != SolitaireRules::red(first);
}

} // namespace

json SolitaireRules::deal(QRandomGenerator &random)
{
    std::vector<int> deck(52);
    for (int c = 0; c < 52; ++c)
        deck[c] = c;
    shuffle(deck, random);
    json s = json::object();
    s["piles"] = json::array();
    s["hidden"] = json::array();
    // Pile i gets i + 1 cards with i of them hidden, so just its last card is open. The piles use
    // 1 + 2 + ... + 7 = 28 cards and leave 24 for the stock.
    for (int i = 0; i < 7; ++i) {
        json pile = json::array();
        for (int k = 0; k <= i; ++k) {
            pile.push_back(deck.back());
            deck.pop_back();
        }
        s["piles"].push_back(pile);
        s["hidden"].push_back(i);
    }
    s["stock"] = deck;
    s["waste"] = json::array();
    s["foundations"] = json::array({json::array(), json::array(), json::array(), json::array()});
    return s;
}

bool SolitaireRules::move(json &s, int source, int index, int target)
{
    // Refusing source == target also protects the insert below, which must not copy from the list
    // it is growing.
    if (source < kWaste || source > kLastPlace || target < 0 || target > kLastPlace || source == target ||
        !checked(s))
        return false;
    json &from = place(s, source);
    json &to = place(s, target);
    if (index < 0 || index >= static_cast<int>(from.size()))
        return false;
    const bool pile = source >= 0 && source < kFirstFoundation;
    if (pile && index < s["hidden"][source].get<int>())
        return false;
    // From the waste or a foundation only the last card may go; longer runs move between piles
    // alone.
    if (!pile && index + 1 != static_cast<int>(from.size()))
        return false;
    const auto at = static_cast<std::size_t>(index);
    if (!descending_run(from, at) || !accepts(to, target, from, at))
        return false;
    // The run is copied before it is erased and keeps its order, so its lowest card ends up on top
    // of the target.
    to.insert(to.end(), from.begin() + index, from.end());
    from.erase(from.begin() + index, from.end());
    if (pile) {
        const int remaining = static_cast<int>(from.size());
        // Opens the new last card. A pile of 4 with 3 hidden that loses one card has 3 left, so
        // the count becomes min(3, 2) = 2. An emptied pile would give -1, which max lifts to 0.
        s["hidden"][source] = std::max(0, std::min(s["hidden"][source].get<int>(), remaining - 1));
    }
    count_action(s);
    std::size_t home = 0;
    for (const json &f : s["foundations"])
        home += f.size();
    // The game is won once all 52 cards lie on the foundations.
    if (home == 52)
        s["outcome"] = "X";
    return true;
}

bool SolitaireRules::stock(json &s)
{
    if (!checked(s))
        return false;
    json &stock = s["stock"];
    json &waste = s["waste"];
    // With both lists empty there is nothing to draw or turn over, so no action is counted.
    if (stock.empty() && waste.empty())
        return false;
    if (stock.empty()) {
        // Turned over as a whole, so the cards come up again in the order first drawn.
        stock = json(std::vector<json>(waste.rbegin(), waste.rend()));
        waste = json::array();
    } else {
        waste.push_back(stock.back());
        stock.erase(stock.end() - 1);
    }
    count_action(s);
    return true;
}
