/*
 * Turns the state of an online room into the one the collection screen works with, seen from the
 * local player's seat, or gives no value when the checks fail. mirror() tests the room, the kind
 * and the counts, leaves the rest to sound(), and only then rewrites its copy. That order matters,
 * as the later steps index and convert without further tests. Seats in play are rotated so that
 * the local player is 0, and hidden cards become null entries that carry nothing but their number.
 */
#include "games/collection/collection_mirror.h"

#include "games/collection/collection_fields_rules.h"
#include "app/ui/screen_toolkit.h"

using nlohmann::json;
using namespace collection_fields;

namespace {

// The colour-card deck is the largest: no list or count of a sound round exceeds it.
constexpr int kMost = 108;

// Whatever is not domino or uno is tested as a durak card; mirror() admits these three kinds and
// no other.
bool item_of(const std::string &kind, const json &v)
{
    return kind == "domino" ? domino_tile(v) : kind == "uno" ? uno_card(v) : durak_card(v);
}

bool list_of(const json &s, const char *key, const std::string &kind, bool may_be_empty = true)
{
    const json *list = array(s, key);
    return list && list->size() <= std::size_t(kMost) && (may_be_empty || !list->empty()) &&
           all_of(*list, [&kind](const json &v) { return item_of(kind, v); });
}

bool seat_in(const json &s, const char *key, int n) { return field(s, key, 0, n - 1).has_value(); }

// The last play may be missing, but when present it needs an action and a seat; `left`, `card` and
// `role` are checked if given.
bool last_play_ok(const json &s, int n)
{
    const auto it = s.find("last_play");
    if (it == s.end())
        return true;
    const json &last = *it;
    return last.is_object() && field(last, "action", 0, kCounterCap) && seat_in(last, "player", n) &&
           (!last.contains("left") || last["left"].is_boolean()) &&
           (!last.contains("card") || field(last, "card", 0, 35)) &&
           (!last.contains("role") || last["role"].is_string());
}

bool durak_ok(const json &s, int n)
{
    const json *table = array(s, "table");
    const json *passed = array(s, "passed");
    if (!table || table->size() > 6 || !passed || passed->size() > 4)
        return false;
    // A pair needs its attack card, while the defense may be -1, which is no card: cards run from
    // 0 to 35.
    for (const json &pair : *table)
        if (!pair.is_object() || !pair.contains("attack") || !durak_card(pair["attack"]) ||
            !field(pair, "defense", -1, 35))
            return false;
    for (const json &p : *passed)
        if (!integer(p, 0, n - 1))
            return false;
    for (const char *key : {"attacker", "defender", "last_thrower"})
        if (!seat_in(s, key, n))
            return false;
    return field(s, "trump", 0, 3) && field(s, "trump_card", 0, 35) && field(s, "limit", 0, 6) &&
           field(s, "discarded", 0, 36);
}

// Everything the screen and the board read, checked before anything is indexed.
bool sound(const json &s, const std::string &kind, int n, int me)
{
    const auto outcome = s.find("outcome");
    if (outcome == s.end() || !outcome->is_string())
        return false;
    const std::string o = *outcome;
    if (!(o.empty() || o == "X" || o == "O" || o == "draw"))
        return false;
    // mirror() has checked `counts` and `me` before this runs, so the count can be read directly.
    // The hand must be as long as that count says, or the two would disagree about the same cards.
    if (!field(s, "actions", 0, kCounterCap) || !seat_in(s, "turn", n) || !field(s, "stock_count", 0, kMost) ||
        !list_of(s, "hand", kind) || int(s["hand"].size()) != s["counts"][std::size_t(me)].get<int>() ||
        !last_play_ok(s, n))
        return false;
    for (const char *key : {"winner", "loser"})
        if (s.contains(key) && !seat_in(s, key, n))
            return false;
    if (kind == "domino")
        return list_of(s, "chain", kind) && (!s.contains("passes") || field(s, "passes", 0, kCounterCap));
    // Unlike the domino chain, the discard pile may not be empty.
    if (kind == "uno")
        return list_of(s, "discard", kind, false) && field(s, "color", 0, 3) && field(s, "drawn", -1, kMost) &&
               (!s.contains("direction") || s["direction"] == 1 || s["direction"] == -1);
    return durak_ok(s, n);
}

} // namespace

// The added n is for seats before the local one, as % keeps the sign: seat 0 seen from seat 2 of 4
// gives -2, then 2. With n at 0 the result is 0 rather than a division by zero.
int CollectionMirror::local(int seat, int me, int n)
{
    return n > 0 ? ((seat - me) % n + n) % n : 0;
}

std::optional<json> CollectionMirror::mirror(const json &room_in, const std::string &kind)
{
    if (!room_in.is_object() || room_in.value("game", json()) != kind ||
        !(kind == "domino" || kind == "uno" || kind == "durak"))
        return std::nullopt;
    const auto state = room_in.find("state");
    if (state == room_in.end() || !state->is_object())
        return std::nullopt;
    const std::optional<json> converted = ScreenToolkit::_integers(*state);
    const std::optional<json> seat = ScreenToolkit::_integers(room_in.value("yourSeat", json()));
    if (!converted || !seat || converted->value("kind", json()) != kind)
        return std::nullopt;
    json next = *converted;
    // A room without seats, or a local seat outside them, has nothing to show.
    const json *counts = array(next, "counts");
    const int n = counts ? int(counts->size()) : 0;
    if (n < 2 || n > 4 || !all_of(*counts, [](const json &c) { return integer(c, 0, kMost).has_value(); }))
        return std::nullopt;
    const auto me_seat = integer(*seat, 1, n);
    if (!me_seat)
        return std::nullopt;
    // The room counts seats from 1, its state from 0.
    const int me = *me_seat - 1;
    if (!sound(next, kind, n, me))
        return std::nullopt;

    json hands = json::array({next["hand"]});
    // The other hands follow in seat order from the local one: for me = 2 of 4 their sizes come
    // from counts 3, 0 and 1.
    for (int k = 1; k < n; ++k)
        hands.push_back(json(std::vector<json>(std::size_t((*counts)[std::size_t((me + k) % n)].get<int>()), nullptr)));
    next["hands"] = std::move(hands);
    next["stock"] = json(std::vector<json>(std::size_t(next["stock_count"].get<int>()), nullptr));
    // Rewrites the seat in place, so each must pass through it once; a second pass would rotate it
    // again.
    const auto turn_local = [me, n](json &v) { v = CollectionMirror::local(v.get<int>(), me, n); };
    turn_local(next["turn"]);
    if (next.contains("last_play"))
        turn_local(next["last_play"]["player"]);
    if (kind == "durak") {
        for (const char *key : {"attacker", "defender", "last_thrower"})
            turn_local(next[key]);
        for (json &p : next["passed"])
            turn_local(p);
    }
    // The seats stay as the server named them; only the added keys and the outcome speak
    // for the local player.
    const std::string outcome = next["outcome"];
    // The outcome is rewritten for the local player: with winner 1 and me 0 it becomes O, and
    // winner_seat is 2. A draw stays a draw.
    if (next.contains("winner")) {
        const int winner = next["winner"];
        next["winner_seat"] = winner + 1;
        if (outcome != "draw")
            next["outcome"] = winner == me ? "X" : "O";
    }
    // The reverse of the winner's case: the loser sees O and the others X. Running second, it has
    // the last word if both keys are present.
    if (next.contains("loser")) {
        const int loser = next["loser"];
        next["loser_seat"] = loser + 1;
        if (outcome != "draw")
            next["outcome"] = loser == me ? "O" : "X";
    }
    return next;
}
