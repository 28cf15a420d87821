/*
 * Deals and runs a colour-card game for several hands held in a json state. play and draw check
 * the whole state and the turn before they change it, give out cards through take_cards and pass
 * the turn with next_of. can needs only the player's own hand, so it also answers for a state
 * whose other hands are not real cards. The drawn field links them: it is -1, or the index of the
 * card just drawn, which is then the only one that may be played.
 */
#include "games/collection/collection_kind_rules.h"

#include "games/collection/collection_fields_rules.h"

#include <algorithm>

using nlohmann::json;
using namespace collection_fields;

namespace {

constexpr int kSkip = 10, kReverse = 11, kDrawTwo = 12, kDrawFour = 14;
// This is the colour value of cards without a colour of their own; the colour in play is always 0
// to 3, so it never equals kWild.
constexpr int kWild = 4;

// Players of a colour-card state whose own hands are what they seem; the
// other hands and the stock are not looked at.
int shape_players(const json &s)
{
    if (!running(s, "uno"))
        return 0;
    const int n = hand_count(s);
    const json *discard = array(s, "discard");
    if (n == 0 || !discard || discard->empty() || !all_of(*discard, uno_card))
        return 0;
    const auto turn = field(s, "turn", 0, n - 1);
    const auto direction = field(s, "direction", -1, 1);
    // A direction of 0 lies inside the range but would leave the turn where it is, so it is
    // refused separately.
    if (!turn || !field(s, "color", 0, 3) || !direction || *direction == 0)
        return 0;
    const int hand = static_cast<int>(s["hands"][*turn].size());
    // The index has to lie in the hand of the player whose turn it is. An empty hand leaves -1 as
    // the one legal value.
    return field(s, "drawn", -1, hand - 1) ? n : 0;
}

// Players of a colour-card state that may take a move, 0 when it is malformed.
int checked_players(const json &s)
{
    const int n = shape_players(s);
    const json *stock = array(s, "stock");
    return n != 0 && hands_of(s, uno_card) == n && stock && all_of(*stock, uno_card) ? n : 0;
}

int colour_of(const json &card) { return card[0].get<int>(); }
int number_of(const json &card) { return card[1].get<int>(); }

int next_of(const json &s, int player, int steps, int n)
{
    const int step = s["direction"].get<int>() * steps;
    // In C++ the remainder keeps the sign of the dividend, hence the extra n: with 4 players,
    // player 0 and one step back, -1 % 4 is -1 and (-1 + 4) % 4 gives 3.
    return ((player + step) % n + n) % n;
}

// Up to `count` cards from the stock; when it runs dry, everything under the
// top discard is shuffled into a new stock.
void take_cards(json &s, int player, int count, QRandomGenerator &random)
{
    json &stock = s["stock"];
    json &discard = s["discard"];
    json &hand = s["hands"][player];
    for (int i = 0; i < count; ++i) {
        // The top discard stays where it is because the next play is matched against it. If it is
        // the only one left, there is nothing to reshuffle.
        if (stock.empty() && discard.size() > 1) {
            json top = discard.back();
            discard.erase(discard.end() - 1);
            shuffle(discard, random);
            // discard is given a new list straight after, since a moved-from json no longer holds
            // one.
            stock = std::move(discard);
            discard = json::array({top});
        }
        // With no card left anywhere the player gets fewer than asked for, and draw learns of it
        // from the size of the hand.
        if (stock.empty())
            return;
        hand.push_back(stock.back());
        stock.erase(stock.end() - 1);
    }
}

} // namespace

json UnoRules::deal(int players, QRandomGenerator &random)
{
    std::vector<json> deck;
    // Each colour has one 0 and two each of 1 to 12, which makes 25 cards; four colours and the 8
    // wild cards add up to 108.
    for (int colour = 0; colour < 4; ++colour) {
        deck.push_back(json::array({colour, 0}));
        for (int number = 1; number <= 12; ++number)
            for (int copy = 0; copy < 2; ++copy)
                deck.push_back(json::array({colour, number}));
    }
    for (int copy = 0; copy < 4; ++copy) {
        deck.push_back(json::array({kWild, 13}));
        deck.push_back(json::array({kWild, kDrawFour}));
    }
    shuffle(deck, random);
    json s = json::object();
    s["hands"] = json::array();
    // Player p gets the slice that starts at 7 * p, so player 2 holds cards 14 to 20 of the
    // shuffled deck.
    for (int p = 0; p < players; ++p)
        s["hands"].push_back(json(std::vector<json>(deck.begin() + 7 * p, deck.begin() + 7 * p + 7)));
    // Up to 10 players leave at least 38 cards here, more than the 32 that are not plain numbers,
    // so the search below then finds one.
    std::vector<json> stock(deck.begin() + 7 * players, deck.end());
    // The game opens on a plain number, looked for from the bottom of the stock.
    const auto first = std::find_if(stock.begin(), stock.end(), [](const json &c) { return number_of(c) <= 9; });
    s["discard"] = json::array({*first});
    s["color"] = colour_of(*first);
    // Erased last, because the erase makes first invalid and the lines above still read the card
    // through it.
    stock.erase(first);
    s["stock"] = json(std::move(stock));
    s["drawn"] = -1;
    s["direction"] = 1;
    return s;
}

bool UnoRules::can(const json &s, int player, int index)
{
    // shape_players has to come first: the lookups that follow use the const operator[], which
    // needs the keys to exist.
    if (shape_players(s) == 0 || s["turn"] != player)
        return false;
    const json &hand = s["hands"][player];
    if (!all_of(hand, uno_card))
        return false;
    const int drawn = s["drawn"].get<int>();
    if (index < 0 || index >= static_cast<int>(hand.size()) || (drawn >= 0 && index != drawn))
        return false;
    const json &card = hand[index];
    const int colour = s["color"].get<int>();
    // A draw four is refused while the hand holds a card of the colour in play. Wild cards have
    // colour 4, so neither the card itself nor another wild one stands in its way.
    if (number_of(card) == kDrawFour)
        for (const json &other : hand)
            if (colour_of(other) == colour)
                return false;
    // Equal numbers match across colours for action cards too, such as a skip on a skip.
    return colour_of(card) == kWild || colour_of(card) == colour || number_of(card) == number_of(s["discard"].back());
}

bool UnoRules::play(json &s, int player, int index, int color, QRandomGenerator *random)
{
    // color must be 0 to 3 even for a card that brings its own colour and ignores it.
    if (color < 0 || color > 3 || checked_players(s) == 0 || !can(s, player, index))
        return false;
    const int n = static_cast<int>(s["hands"].size());
    json &hand = s["hands"][player];
    // This must be a copy: after the erase a reference into the hand would no longer mean this
    // card.
    const json card = hand[index];
    hand.erase(hand.begin() + index);
    s["discard"].push_back(card);
    s["color"] = colour_of(card) == kWild ? color : colour_of(card);
    count_action(s);
    s["drawn"] = -1;
    s["last_play"] = {{"action", s["actions"]}, {"player", player}};
    const int number = number_of(card);
    // The direction turns before next is worked out, so a reverse already hands on the other way
    // round.
    if (number == kReverse)
        s["direction"] = -s["direction"].get<int>();
    const int next = next_of(s, player, 1, n);
    // The penalty is taken even when the card was the last one.
    if (number == kDrawTwo)
        take_cards(s, next, 2, source(random));
    else if (number == kDrawFour)
        take_cards(s, next, 4, source(random));
    if (hand.empty()) {
        s["winner"] = player;
        s["outcome"] = player == 0 ? "X" : "O";
    }
    // With two players a reverse acts as a skip: two steps from player 0 lead back to player 0.
    const bool skips = number == kSkip || number == kDrawTwo || number == kDrawFour || (number == kReverse && n == 2);
    s["turn"] = next_of(s, player, skips ? 2 : 1, n);
    return true;
}

bool UnoRules::draw(json &s, int player, QRandomGenerator *random)
{
    const int n = checked_players(s);
    if (n == 0 || s["turn"] != player)
        return false;
    count_action(s);
    // A second call in the same turn is a pass: the drawn card stays in the hand and the turn
    // moves on. It still counts as an action.
    if (s["drawn"].get<int>() >= 0) {
        s["drawn"] = -1;
        s["turn"] = next_of(s, player, 1, n);
        return true;
    }
    json &hand = s["hands"][player];
    const std::size_t before = hand.size();
    take_cards(s, player, 1, source(random));
    if (hand.size() > before) {
        // Set before can is asked, because can then accepts this card alone. If it fits, the turn
        // stays so that the player may play it or pass.
        s["drawn"] = static_cast<int>(hand.size()) - 1;
        if (can(s, player, s["drawn"].get<int>()))
            return true;
    }
    // Either no card could be had or the new one does not fit, so the turn ends without a further
    // call.
    s["drawn"] = -1;
    s["turn"] = next_of(s, player, 1, n);
    return true;
}

// Gives cards outside the normal course of a turn: the turn, the drawn mark and the action count
// stay as they are.
void UnoRules::take(json &s, int player, int count, QRandomGenerator *random)
{
    const int n = checked_players(s);
    if (n == 0 || player < 0 || player >= n || count <= 0)
        return;
    // No more cards than the deck holds can ever be taken.
    take_cards(s, player, std::min(count, 108), source(random));
}

int UnoRules::next(const json &s, int player, int steps)
{
    const json *hands = array(s, "hands");
    const auto direction = field(s, "direction", -1, 1);
    // A state or step count that cannot be used gives the same player back instead of an error.
    if (!hands || hands->empty() || !direction || steps < 0 || steps > 1000)
        return player;
    return next_of(s, player, steps, static_cast<int>(hands->size()));
}
