/*
 * Validates durak states, deals, and runs the moves inside a bout. Each pair on the table carries
 * a defense of -1 until it is covered. can_attack and can_defend only answer; attack, defend and
 * pass check the state again through players and then change it. An attack gives the turn to the
 * defender, a defence gives it to the next possible thrower, and a pass that leaves no thrower
 * discards the table and lets close_bout open the next bout.
 */
#include "games/collection/collection_kind_rules.h"

#include "games/collection/collection_fields_rules.h"

#include <algorithm>

using nlohmann::json;
using namespace collection_fields;

namespace {

bool pair_ok(const json &pair)
{
    if (!pair.is_object())
        return false;
    const auto attack = pair.find("attack");
    return attack != pair.end() && durak_card(*attack) && field(pair, "defense", -1, 35);
}

// Attack and defence cards both count, so a defence can open a new rank for throwing in; the -1 of
// an uncovered pair is skipped because it is no card.
bool rank_on_table(const json &table, int rank)
{
    for (const json &pair : table) {
        if (DurakRules::rank(pair["attack"].get<int>()) == rank)
            return true;
        const int defense = pair["defense"].get<int>();
        if (defense >= 0 && DurakRules::rank(defense) == rank)
            return true;
    }
    return false;
}

// True for an empty table as well, which lets can_attack open a bout; all_covered adds the demand
// for at least one pair.
bool covered(const json &table)
{
    return std::all_of(table.begin(), table.end(), [](const json &p) { return p["defense"].get<int>() >= 0; });
}

bool has_passed(const json &s, int player)
{
    const json &passed = s["passed"];
    return std::find(passed.begin(), passed.end(), json(player)) != passed.end();
}

// Whether `card` beats some uncovered attack; the first such pair when it does.
int beaten_pair(const json &s, int card)
{
    const json &table = s["table"];
    const int trump = s["trump"].get<int>();
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i]["defense"].get<int>() < 0 &&
            DurakRules::beats(card, table[i]["attack"].get<int>(), trump))
            return static_cast<int>(i);
    return -1;
}

// A valid index into the player's hand, which holds real cards.
bool hand_index(const json &s, int player, int index)
{
    // shape does not look at the cards in the hands, so they are checked here before a caller
    // reads one as an integer.
    const json &hand = s["hands"][player];
    return index >= 0 && index < static_cast<int>(hand.size()) && all_of(hand, durak_card);
}

} // namespace

// The full check before a move: shape plus the range of every card in the hands and the stock.
// Returns 0 for a state that must not be touched.
int DurakRules::players(const json &s)
{
    const int n = shape(s);
    const json *stock = array(s, "stock");
    return n != 0 && hands_of(s, durak_card) == n && stock && all_of(*stock, durak_card) ? n : 0;
}

// Checks the lists, seats and numbers but not the card values in hands and stock. The queries rely
// on it, since they read keys of a const state that must exist.
int DurakRules::shape(const json &s)
{
    if (!running(s, "durak"))
        return 0;
    const int n = hand_count(s);
    const json *stock = array(s, "stock");
    const json *table = array(s, "table");
    const json *passed = array(s, "passed");
    if (n == 0 || !stock || !table || !passed || !all_of(*table, pair_ok) ||
        !all_of(*passed, [n](const json &p) { return integer(p, 0, n - 1).has_value(); }))
        return 0;
    for (const char *key : {"turn", "attacker", "defender", "last_thrower"})
        if (!field(s, key, 0, n - 1))
            return 0;
    if (!field(s, "trump", 0, 3) || !field(s, "trump_card", 0, 35) || !field(s, "limit", 0, 6) || !field(s, "discarded", 0, 36))
        return 0;
    return n;
}

json DurakRules::deal(int players, int difficulty, QRandomGenerator &random)
{
    std::vector<int> deck(36);
    for (int c = 0; c < 36; ++c)
        deck[c] = c;
    shuffle(deck, random);
    json s = json::object();
    s["hands"] = json::array();
    for (int p = 0; p < players; ++p) {
        json hand = json::array();
        for (int i = 0; i < 6; ++i) {
            // Cards leave from the back, so deck.front() is still in the deck afterwards. That
            // needs at most five players, as six hands would use up all 36 cards.
            hand.push_back(deck.back());
            deck.pop_back();
        }
        s["hands"].push_back(hand);
    }
    // The bottom card of the stock sets the trump and is the last one drawn.
    const int trump = DurakRules::suit(deck.front());
    s["stock"] = deck;
    s["trump_card"] = deck.front();
    s["trump"] = trump;
    // 99 lies above every rank, so the first trump found always replaces it. If no hand holds a
    // trump, seat 0 attacks.
    int attacker = 0, lowest = 99;
    for (int p = 0; p < players; ++p)
        for (const json &card : s["hands"][p]) {
            const int c = card.get<int>();
            if (DurakRules::suit(c) == trump && DurakRules::rank(c) < lowest) {
                lowest = DurakRules::rank(c);
                attacker = p;
            }
        }
    const int defender = (attacker + 1) % players;
    s["attacker"] = attacker;
    s["defender"] = defender;
    s["turn"] = attacker;
    s["last_thrower"] = attacker;
    s["passed"] = json::array();
    s["table"] = json::array();
    s["limit"] = std::min<int>(6, static_cast<int>(s["hands"][defender].size()));
    s["discarded"] = 0;
    s["difficulty"] = difficulty;
    return s;
}

int DurakRules::visual(int card)
{
    const int rank = DurakRules::rank(card);
    // Maps to 13 places per suit with the ace first: in suit 2 the ace (14) gives 26 and a rank of
    // 6 gives 31.
    return suit(card) * 13 + (rank == 14 ? 0 : rank - 1);
}

bool DurakRules::beats(int defense, int attack, int trump)
{
    if (defense < 0 || defense > 35 || attack < 0 || attack > 35)
        return false;
    // Comparing equal suits first makes trump against trump a matter of rank; only then does a
    // trump beat any card of another suit.
    if (suit(defense) == suit(attack))
        return rank(defense) > rank(attack);
    return suit(defense) == trump;
}

bool DurakRules::all_covered(const json &s)
{
    const json *table = array(s, "table");
    return table && !table->empty() && all_of(*table, pair_ok) && covered(*table);
}

bool DurakRules::can_attack(const json &s, int player, int index)
{
    if (shape(s) == 0 || s["turn"] != player || s["defender"] == player || has_passed(s, player) ||
        !hand_index(s, player, index))
        return false;
    const json &table = s["table"];
    // One attack card waits for its answer at a time.
    if (static_cast<int>(table.size()) >= s["limit"].get<int>() || !covered(table))
        return false;
    return table.empty() || rank_on_table(table, rank(s["hands"][player][index].get<int>()));
}

bool DurakRules::attack(json &s, int player, int index)
{
    if (players(s) == 0 || !can_attack(s, player, index))
        return false;
    json &hand = s["hands"][player];
    // Copied out before the erase, since the hand no longer holds the card when the table and
    // last_play are written.
    const int card = hand[index].get<int>();
    hand.erase(hand.begin() + index);
    s["table"].push_back({{"attack", card}, {"defense", -1}});
    count_action(s);
    s["last_thrower"] = player;
    s["turn"] = s["defender"];
    s["last_play"] = {{"action", s["actions"]}, {"player", player}, {"card", card}, {"role", "attack"}};
    return true;
}

bool DurakRules::can_defend(const json &s, int player, int index)
{
    return shape(s) != 0 && s["turn"] == player && s["defender"] == player && hand_index(s, player, index) &&
           beaten_pair(s, s["hands"][player][index].get<int>()) >= 0;
}

bool DurakRules::defend(json &s, int player, int index)
{
    if (players(s) == 0 || !can_defend(s, player, index))
        return false;
    json &hand = s["hands"][player];
    const int card = hand[index].get<int>();
    // can_defend has just found such a pair, so the index is not -1 here.
    s["table"][beaten_pair(s, card)]["defense"] = card;
    hand.erase(hand.begin() + index);
    count_action(s);
    const int thrower = next_thrower(s, s["last_thrower"].get<int>());
    // With no thrower left the turn falls to the attacker, even one who has passed or has no
    // cards, so that a pass can still close the bout.
    s["turn"] = thrower >= 0 ? json(thrower) : s["attacker"];
    s["last_play"] = {{"action", s["actions"]}, {"player", player}, {"card", card}, {"role", "defense"}};
    return true;
}

bool DurakRules::pass(json &s, int player)
{
    if (players(s) == 0 || s["turn"] != player || s["defender"] == player || !all_covered(s))
        return false;
    // The attacker may get the turn again after passing, through the fallback in defend; the test
    // keeps a seat from being listed twice. Passes hold until close_bout empties the list.
    if (!has_passed(s, player))
        s["passed"].push_back(player);
    const int thrower = next_thrower(s, player);
    if (thrower >= 0) {
        s["turn"] = thrower;
        count_action(s);
        return true;
    }
    // Nobody is left to throw in: the cards go out, and that counts as this action.
    const int pairs = static_cast<int>(s["table"].size());
    // all_covered held above, so each pair is two cards: three pairs add 6.
    s["discarded"] = s["discarded"].get<int>() + 2 * pairs;
    s["table"] = json::array();
    // close_bout counts the action itself, so this path does not call count_action.
    close_bout(s, false);
    return true;
}

int DurakRules::next_thrower(const json &s, int player)
{
    const int n = shape(s);
    if (n == 0 || player < 0 || player >= n)
        return -1;
    const int defender = s["defender"].get<int>();
    // Running k up to n tries the given player last: from seat 1 of 3 the order is 2, 0, 1. A sole
    // remaining thrower can thus go on throwing.
    for (int k = 1; k <= n; ++k) {
        const int c = (player + k) % n;
        if (c != defender && !has_passed(s, c) && !s["hands"][c].empty())
            return c;
    }
    return -1;
}

int DurakRules::next(const json &s, int player)
{
    const int n = shape(s);
    if (n == 0 || player < 0 || player >= n)
        return player;
    // While stock remains the next seat is taken even with an empty hand; after that, seats
    // without cards are skipped. If nobody holds cards, the given player comes back.
    const bool stock_left = !s["stock"].empty();
    for (int k = 1; k <= n; ++k) {
        const int c = (player + k) % n;
        if (stock_left || !s["hands"][c].empty())
            return c;
    }
    return player;
}
