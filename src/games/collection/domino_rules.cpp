/*
 * Deals a domino game into a JSON state and applies moves to it. Play and draw first check the
 * state through checked_players and return false before changing anything. A legal play extends
 * the chain; a player with nothing that fits draws one tile or, once the stock is empty, passes.
 * Plays and passes move the turn on, and a full round of passes ends the game on pip counts.
 */
#include "games/collection/collection_kind_rules.h"

#include "games/collection/collection_fields_rules.h"

#include <algorithm>

using nlohmann::json;
using namespace collection_fields;

namespace {

// Players of a domino state that may take a move, 0 when it is malformed.
int checked_players(const json &s)
{
    if (!running(s, "domino"))
        return 0;
    const int n = hands_of(s, domino_tile);
    const json *stock = array(s, "stock");
    const json *chain = array(s, "chain");
    if (n == 0 || !stock || !chain || !all_of(*stock, domino_tile) || !all_of(*chain, domino_tile))
        return 0;
    // The stored pass count stays below n while the game runs, because the pass that reaches n
    // goes to block.
    if (!field(s, "turn", 0, n - 1) || !field(s, "passes", 0, n - 1))
        return 0;
    return n;
}

bool fits(const json &chain, const json &tile, bool left)
{
    if (chain.empty())
        return true;
    // Tiles lie in the chain already turned, so the open ends are the first half of the front tile
    // and the second half of the back one: 3 and 2 for [3,5] [5,2].
    const int open = left ? chain.front()[0].get<int>() : chain.back()[1].get<int>();
    return tile[0].get<int>() == open || tile[1].get<int>() == open;
}

bool any_fits(const json &chain, const json &hand)
{
    for (const json &tile : hand)
        if (fits(chain, tile, true) || fits(chain, tile, false))
            return true;
    return false;
}

void block(json &s, int n)
{
    std::vector<int> scores;
    for (const json &hand : s["hands"]) {
        int sum = 0;
        for (const json &tile : hand)
            sum += tile[0].get<int>() + tile[1].get<int>();
        scores.push_back(sum);
    }
    int winner = 0;
    for (int p = 1; p < n; ++p)
        if (scores[p] < scores[winner])
            winner = p;
    // A shared lowest sum is a draw, yet winner still names the first such seat: sums 12, 9, 9
    // give winner 1 and "draw".
    const int lowest = static_cast<int>(std::count(scores.begin(), scores.end(), scores[winner]));
    s["winner"] = winner;
    s["outcome"] = lowest > 1 ? "draw" : winner == 0 ? "X" : "O";
}

} // namespace

json DominoRules::deal(int players, QRandomGenerator &random)
{
    std::vector<json> tiles;
    for (int a = 0; a <= 6; ++a)
        for (int b = a; b <= 6; ++b)
            tiles.push_back(json::array({a, b}));
    shuffle(tiles, random);
    json s = json::object();
    s["hands"] = json::array();
    // Seven tiles each out of 28, so players must not exceed 4; two players leave 14 in the stock.
    for (int p = 0; p < players; ++p)
        s["hands"].push_back(json(std::vector<json>(tiles.begin() + 7 * p, tiles.begin() + 7 * p + 7)));
    s["stock"] = json(std::vector<json>(tiles.begin() + 7 * players, tiles.end()));
    s["chain"] = json::array();
    s["passes"] = 0;
    return s;
}

bool DominoRules::can(const json &s, const json &tile, bool left)
{
    const json *chain = array(s, "chain");
    return chain && domino_tile(tile) && all_of(*chain, domino_tile) && fits(*chain, tile, left);
}

bool DominoRules::play(json &s, int player, int index, bool left)
{
    const int n = checked_players(s);
    if (n == 0 || s["turn"] != player)
        return false;
    json &hand = s["hands"][player];
    if (index < 0 || index >= static_cast<int>(hand.size()))
        return false;
    json &chain = s["chain"];
    json tile = hand[index];
    if (!fits(chain, tile, left))
        return false;
    hand.erase(hand.begin() + index);
    if (!chain.empty()) {
        // fits has made sure that one half matches, so a single swap is enough: at a right end
        // open on 4, [6,4] becomes [4,6].
        const int open = left ? chain.front()[0].get<int>() : chain.back()[1].get<int>();
        // At the left end the half that joins is the right one, at the right end the left one.
        if ((left ? tile[1] : tile[0]) != open)
            std::swap(tile[0], tile[1]);
    }
    if (left)
        chain.insert(chain.begin(), tile);
    else
        chain.push_back(tile);
    count_action(s);
    // Only passes in a row count towards a blocked game.
    s["passes"] = 0;
    s["last_play"] = {{"action", s["actions"]}, {"player", player}, {"left", left}};
    if (hand.empty()) {
        s["winner"] = player;
        s["outcome"] = player == 0 ? "X" : "O";
    }
    s["turn"] = (player + 1) % n;
    return true;
}

bool DominoRules::draw(json &s, int player)
{
    const int n = checked_players(s);
    if (n == 0 || s["turn"] != player)
        return false;
    json &hand = s["hands"][player];
    json &chain = s["chain"];
    if (chain.empty() || any_fits(chain, hand))
        return false;
    count_action(s);
    json &stock = s["stock"];
    if (!stock.empty()) {
        hand.push_back(stock.back());
        // The turn stays, so the player may play the new tile or, if still nothing fits, draw
        // again.
        stock.erase(stock.end() - 1);
        return true;
    }
    const int passes = s["passes"].get<int>() + 1;
    s["passes"] = passes;
    s["turn"] = (player + 1) % n;
    if (passes >= n)
        block(s, n);
    return true;
}
