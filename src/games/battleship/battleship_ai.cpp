/*
 * Picks the computer's target in two steps: scores() rates all 100 cells from a view of shots,
 * hits and sunk ships, and choose() draws at random among the cells that share the best rating.
 * Neither keeps state between calls, and the generator comes from the caller.
 */
#include "games/battleship/battleship_ai.h"

#include <algorithm>

using nlohmann::json;
using Rules = BattleshipRules;

namespace {

// Uniform index below n, which must not be zero. Values at or past the last full multiple of n are
// drawn again, since a plain remainder would favour low indexes: with a span of 10 and n = 3 the
// limit is 9, so a 9 is redrawn.
size_t draw(Rules::Rng &rng, size_t n)
{
    const uint64_t span = uint64_t(Rules::Rng::max()) + 1;
    const uint64_t limit = span - span % n;
    uint64_t x;
    do
        x = rng();
    while (x >= limit);
    return size_t(x % n);
}

} // namespace

std::array<int, 100> BattleshipAi::scores(const json &view, const std::string &difficulty)
{
    std::array<int, 100> score{};
    std::array<bool, 100> excluded{}, shot{}, hit{};
    const Rules::Fleet sunk = Rules::fleet_of(view.value("sunk", json::array()));
    for (const Rules::Ship &ship : sunk)
        for (int c : ship)
            for (int cell = 0; cell < Rules::CELLS; ++cell)
                if (c >= 0 && c < Rules::CELLS && Rules::touches(c, cell))
                    excluded[size_t(cell)] = true;
    for (int c : Rules::list_of(view.value("shots", json::array())))
        if (c >= 0 && c < Rules::CELLS)
            shot[size_t(c)] = true;
    for (int c : Rules::list_of(view.value("hits", json::array())))
        if (c >= 0 && c < Rules::CELLS)
            hit[size_t(c)] = true;
    for (int cell = 0; cell < Rules::CELLS; ++cell)
        if (shot[size_t(cell)] || excluded[size_t(cell)])
            score[size_t(cell)] = -1;
    if (difficulty == "easy")
        return score;

    std::vector<int> remaining(Rules::FLEET.begin(), Rules::FLEET.end());
    // Each sunk ship strikes out one entry of its length, so other ships of that length are still
    // searched for.
    for (const Rules::Ship &ship : sunk) {
        auto it = std::find(remaining.begin(), remaining.end(), int(ship.size()));
        if (it != remaining.end())
            remaining.erase(it);
    }
    const bool hard = difficulty == "hard";
    for (int length : remaining)
        for (int start = 0; start < Rules::CELLS; ++start)
            for (bool vertical : {false, true}) {
                const Rules::Ship ship = Rules::cells(start, length, vertical);
                if (ship.empty())
                    continue;
                int k = 0;
                bool fits = true;
                for (int c : ship) {
                    const size_t i = size_t(c);
                    if (excluded[i] || (shot[i] && !hit[i]))
                        fits = false;
                    k += hit[i] ? 1 : 0;
                }
                if (!fits)
                    continue;
                // One hit gives 30, two give 120 and three give 270, so longer runs outweigh
                // several single hits.
                const int gain = k > 0 ? 30 * k * k : (hard ? 1 : 0);
                // Cells at -1 stay there, so a hit inside the placement never becomes a target
                // again.
                for (int c : ship)
                    if (score[size_t(c)] >= 0)
                        score[size_t(c)] += gain;
            }
    return score;
}

int BattleshipAi::choose(const json &view, const std::string &difficulty, Rules::Rng &rng)
{
    const std::array<int, 100> score = scores(view, difficulty);
    const int best = *std::max_element(score.begin(), score.end());
    // A best of -1 means every cell is shot or excluded; past this line top holds at least one
    // cell.
    if (best < 0)
        return -1;
    std::vector<int> top;
    for (int cell = 0; cell < Rules::CELLS; ++cell)
        if (score[size_t(cell)] == best)
            top.push_back(cell);
    return top[draw(rng, top.size())];
}
