// Time of one infinite-variant computer move, over many positions reached by play.
#include "tic/tic_ai.h"
#include "tic/tic_round.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

namespace {

// Positions with O to move, from games in which X plays at random and O plays well or
// at random, so that openings, crowded middles and three-mark shuffles all appear.
std::vector<TicRound> positions(int count)
{
    std::mt19937 rng(20240611);
    std::vector<TicRound> found;
    while (static_cast<int>(found.size()) < count) {
        TicRound round;
        round.start_series("infinite");
        if (rng() % 2)
            round.new_round();
        const bool o_random = rng() % 3 == 0;
        for (int ply = 0; ply < 40 && round.outcome().isEmpty(); ++ply) {
            int cell = -1;
            if (round.turn() == "O") {
                found.push_back(round);
                if (!o_random)
                    cell = TicAI::best_infinite_move(round.board(), round.move_order());
            }
            if (cell < 0) {
                std::vector<int> empty;
                for (int i = 0; i < 9; ++i)
                    if (round.can_move(i))
                        empty.push_back(i);
                cell = empty[rng() % empty.size()];
            }
            round.apply_move(cell);
        }
    }
    found.resize(count);
    return found;
}

} // namespace

int main()
{
    const std::vector<TicRound> rounds = positions(3000);
    std::vector<double> ms;
    ms.reserve(rounds.size());
    long checksum = 0;
    for (const TicRound &round : rounds) {
        const auto start = std::chrono::steady_clock::now();
        checksum += TicAI::choose_move(round.board(), round.move_order(), true, "impossible");
        const auto end = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    // The empty board is the widest tree the search meets.
    TicRound opening;
    opening.start_series("infinite");
    opening.new_round();
    const auto start = std::chrono::steady_clock::now();
    checksum += TicAI::choose_move(opening.board(), opening.move_order(), true, "impossible");
    const double opening_ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

    std::sort(ms.begin(), ms.end());
    std::printf("infinite computer move over %zu positions: median %.3f ms, p99 %.3f ms, worst %.3f ms\n",
                ms.size(), ms[ms.size() / 2], ms[ms.size() * 99 / 100], ms.back());
    std::printf("empty board: %.3f ms (checksum %ld)\n", opening_ms, checksum);
    return 0;
}
