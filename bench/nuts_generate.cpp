// Dealing nuts levels: the share that falls back to the fixed three-move level
// (aim: under 1 %) and the time per deal, for every bolt count, over many seeds.
//   bench_nuts_generate [deals per bolt count, default 400]
#include "games/nuts/nuts_generator.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int deals = argc > 1 ? std::max(1, std::atoi(argv[1])) : 400;
    long long fallbacks = 0, total = 0;
    for (int bolts = 4; bolts <= 12; ++bolts) {
        int fixed = 0, beyond_twelve = 0;
        QElapsedTimer t;
        t.start();
        for (int seed = 1; seed <= deals; ++seed) {
            NutsGenerator::generate(bolts, seed % 3, (seed / 3) % 3, 100003LL * seed + bolts);
            const int chosen = NutsGenerator::last_candidates();
            fixed += chosen == 0;
            beyond_twelve += chosen > NutsGenerator::CANDIDATES;
        }
        const double ms = double(t.nsecsElapsed()) / 1e6 / deals;
        std::printf("%2d bolts: fixed level %5.2f %%, chosen past the first 12 %5.2f %%, %.2f ms a deal\n", bolts,
                    100.0 * fixed / deals, 100.0 * beyond_twelve / deals, ms);
        fallbacks += fixed;
        total += deals;
    }
    std::printf("fixed level over all: %.3f %% (aim: under 1 %%)\n", 100.0 * double(fallbacks) / double(total));
    return 0;
}
