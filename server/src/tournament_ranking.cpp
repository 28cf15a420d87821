#include "tournament_ranking.h"

#include <algorithm>
#include <string>

namespace TournamentRanking {

bool played(const std::vector<int> &moves, double seconds)
{
    return !moves.empty() && seconds >= MIN_SECONDS
           && std::all_of(moves.begin(), moves.end(), [](int n) { return n >= MIN_MOVES; });
}

std::vector<int> points(const nlohmann::json &delta, int seats)
{
    const auto up = [&delta](const std::string &key) {
        const auto it = delta.is_object() ? delta.find(key) : delta.end();
        return delta.is_object() && it != delta.end() && it->is_number() && it->get<double>() > 0;
    };
    std::vector<int> out(std::max(seats, 0), 0);
    // A game that counts its rounds by something else than the seat (tic-tac-toe by X
    // and O) gives no outcome here, its draws included, rather than half of one.
    bool by_seat = false;
    for (int s = 1; s <= seats; ++s)
        by_seat = by_seat || (delta.is_object() && delta.contains(std::to_string(s)));
    if (!by_seat)
        return {};
    int winners = 0;
    for (int s = 1; s <= seats; ++s)
        if (up(std::to_string(s))) {
            out[s - 1] = WIN;
            ++winners;
        }
    // One winner, or a draw; anything else (no change, several seats at once) is no outcome.
    if (winners == 1)
        return out;
    if (winners == 0 && up("draw"))
        return std::vector<int>(out.size(), DRAW);
    return {};
}

std::vector<Entry> ranked(std::vector<Entry> entries)
{
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        if (a.points != b.points)
            return a.points > b.points;
        if (a.games != b.games)
            return a.games < b.games;
        return a.user < b.user;
    });
    for (std::size_t i = 0; i < entries.size(); ++i)
        entries[i].rank = i > 0 && entries[i].points == entries[i - 1].points ? entries[i - 1].rank : int(i) + 1;
    return entries;
}

} // namespace TournamentRanking
