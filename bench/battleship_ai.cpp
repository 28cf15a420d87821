// How many shots each computer level needs to sink a random fleet, over a few
// thousand games per level. The aim: hard fewer than normal, normal fewer than easy.
//   bench_battleship_ai [games]
#include "games/battleship/battleship_ai.h"
#include "games/battleship/battleship_rules.h"

#include <cstdio>
#include <cstdlib>

using Rules = BattleshipRules;

namespace {

double mean_shots(const char *level, int games, unsigned seed)
{
    Rules::Rng rng(seed);
    long total = 0;
    for (int g = 0; g < games; ++g) {
        const Rules::Fleet fleet = Rules::generate(rng);
        std::vector<int> shots;
        while (Rules::afloat(fleet, shots) > 0) {
            const int cell = BattleshipAi::choose(Rules::observations(fleet, shots), level, rng);
            if (cell < 0)
                break;
            shots.push_back(cell);
        }
        total += long(shots.size());
    }
    return double(total) / games;
}

} // namespace

int main(int argc, char **argv)
{
    const int games = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3000;
    const double easy = mean_shots("easy", games, 1);
    const double normal = mean_shots("normal", games, 2);
    const double hard = mean_shots("hard", games, 3);
    std::printf("games per level: %d\n", games);
    std::printf("easy    %6.2f shots\n", easy);
    std::printf("normal  %6.2f shots\n", normal);
    std::printf("hard    %6.2f shots\n", hard);
    std::printf("aim: hard < normal < easy   %s\n", hard < normal && normal < easy ? "ok" : "MISSED");
    return 0;
}
