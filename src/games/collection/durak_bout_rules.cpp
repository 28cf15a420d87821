// The end of a durak bout: taking or discarding the table, refilling the
// hands, judging the game once the stock is gone, and opening the next bout.

#include "games/collection/collection_kind_rules.h"

#include "games/collection/collection_fields_rules.h"

#include <algorithm>
#include <string>

using nlohmann::json;
using namespace collection_fields;

namespace {

void refill_hands(json &s, int attacker, int defender)
{
    const int n = static_cast<int>(s["hands"].size());
    json &stock = s["stock"];
    auto draw_up = [&](int player) {
        json &hand = s["hands"][player];
        while (hand.size() < 6 && !stock.empty()) {
            hand.push_back(stock.back());
            stock.erase(stock.end() - 1);
        }
    };
    draw_up(attacker);
    for (int k = 1; k < n; ++k) {
        const int p = (attacker + k) % n;
        if (p != defender)
            draw_up(p);
    }
    if (defender != attacker)
        draw_up(defender);
}

// Sets the outcome when the game is decided; only an empty stock can decide it.
bool judge(json &s)
{
    if (!s["stock"].empty())
        return false;
    int holders = 0, holder = -1;
    for (std::size_t p = 0; p < s["hands"].size(); ++p)
        if (!s["hands"][p].empty()) {
            ++holders;
            holder = static_cast<int>(p);
        }
    if (holders > 1)
        return false;
    if (holders == 1) {
        s["loser"] = holder;
        s["outcome"] = holder == 0 ? "O" : "X";
    } else {
        s["outcome"] = "draw";
    }
    count_action(s);
    return true;
}

// Once the stock is gone, bouts that all end in a take can pass the same cards
// round for ever (a card nobody can beat, led again and again). A bout that
// opens on the same hands and seats for the third time since a card last went
// out ends the game as a draw, as a repeated position does in chess.
void note_position(json &s, bool taken)
{
    if (!s["stock"].empty())
        return;
    if (!taken || !s.contains("positions") || !s["positions"].is_array())
        s["positions"] = json::array();
    json hands = s["hands"];
    for (json &hand : hands)
        std::sort(hand.begin(), hand.end());
    const std::string key = json::array({hands, s["attacker"], s["defender"]}).dump();
    json &positions = s["positions"];
    const auto seen = std::count(positions.begin(), positions.end(), json(key));
    positions.push_back(key);
    if (seen >= 2)
        s["outcome"] = "draw";
}

} // namespace

void DurakRules::close_bout(json &s, bool taken)
{
    const int attacker = s["attacker"].get<int>();
    const int defender = s["defender"].get<int>();
    refill_hands(s, attacker, defender);
    if (judge(s))
        return;
    int next = DurakRules::next(s, defender);
    if (!taken && !s["hands"][defender].empty())
        next = defender;
    const int next_defender = DurakRules::next(s, next);
    s["attacker"] = next;
    s["defender"] = next_defender;
    s["limit"] = std::min<int>(6, static_cast<int>(s["hands"][next_defender].size()));
    s["turn"] = next;
    s["last_thrower"] = next;
    s["passed"] = json::array();
    count_action(s);
    note_position(s, taken);
}

bool DurakRules::finish(json &s, bool taken)
{
    if (players(s) == 0 || s["table"].empty())
        return false;
    const bool defender_turn = s["turn"] == s["defender"];
    json &table = s["table"];
    if (taken) {
        if (!defender_turn)
            return false;
        json &hand = s["hands"][s["defender"].get<int>()];
        for (const json &pair : table) {
            hand.push_back(pair["attack"]);
            if (pair["defense"].get<int>() >= 0)
                hand.push_back(pair["defense"]);
        }
    } else {
        if (defender_turn || !all_covered(s))
            return false;
        s["discarded"] = s["discarded"].get<int>() + 2 * static_cast<int>(table.size());
    }
    s["table"] = json::array();
    close_bout(s, taken);
    return true;
}

void DurakRules::refill(json &s, int attacker, int defender)
{
    const int n = players(s);
    if (n == 0 || attacker < 0 || attacker >= n || defender < 0 || defender >= n)
        return;
    refill_hands(s, attacker, defender);
}

void DurakRules::resolve_outcome(json &s)
{
    if (players(s) != 0)
        judge(s);
}
