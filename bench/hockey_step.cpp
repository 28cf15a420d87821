// One physics tick of air hockey (two substeps, paddles moving, puck in play),
// and one drawing of the rink in a phone-sized and a tablet-sized control.
//   bench_hockey_step
#include "games/hockey/hockey_board.h"
#include "games/hockey/hockey_game.h"
#include "games/hockey/hockey_rules.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

// Runs ten simulated minutes of play without a window, then times drawing on separate, hand-set
// games. In the first part one JSON state passes through two target calls and a step on each tick,
// and the scores are read from it at the end. The second part shares nothing with that state: each
// size gets its own game and board, painted repeatedly into an image. Figures are only printed, so
// the exit code is 0 however slow they are.
int main(int argc, char **argv)
{
    // Qt picks its platform while QApplication is constructed, so this must come first. A value
    // already in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    nlohmann::json state = HockeyRules::initial();
    state["countdown"] = 0.0;
    const int ticks = 120 * 600;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < ticks; ++i) {
        const double s = i / 120.0;
        // Paddle 0 sweeps x 0.15 to 0.85 and y 1.1 to 1.5; paddle 1 stays within y 0.2 to 0.5.
        HockeyRules::target(state, 0, {0.5 + 0.35 * std::sin(s * 2.1), 1.3 + 0.2 * std::cos(s * 1.3)});
        HockeyRules::target(state, 1, {0.5 + 0.35 * std::cos(s * 1.7), 0.35 + 0.15 * std::sin(s)});
        HockeyRules::step(state, 1.0 / 120);
    }
    // Nanoseconds to microseconds, then per tick: 720 ms over 72000 ticks gives 10 us. The sines
    // and target calls are included.
    const double per_tick_us = t.nsecsElapsed() / 1e3 / ticks;
    std::printf("hockey tick: %.2f us (aim: under 50 us, so 50 server matches at 120 ticks a second stay under "
                "a third of one core); score after 10 min of play %d : %d\n",
                per_tick_us, HockeyRules::score(state, 0), HockeyRules::score(state, 1));

    for (const QSize size : {QSize(402, 650), QSize(800, 860)}) {
        HockeyGame game;
        game.state = HockeyRules::initial();
        game.state["paused"] = false;
        game.state["countdown"] = 0.0;
        game.visual = {{"puck", {0.4, 0.9}}, {"paddles", {{0.3, 1.3}, {0.6, 0.4}}}, {"velocity", {0.8, -1.2}}};
        auto *board = new HockeyBoard(&game, &game);
        game.board = board;
        board->resize(size);
        QImage target(size, QImage::Format_ARGB32_Premultiplied);
        std::vector<double> ms;
        for (int run = 0; run < 300; ++run) {
            QElapsedTimer f;
            f.start();
            QPainter p(&target);
            board->paint(p);
            p.end();
            ms.push_back(f.nsecsElapsed() / 1e6);
        }
        // The indexes below need sorted times: of 300, entry 150 is the median and entry 285 the
        // 95th percentile.
        std::sort(ms.begin(), ms.end());
        std::printf("hockey rink %dx%d: median %.2f ms, 95th %.2f ms (aim: under 4 ms)\n", size.width(), size.height(),
                    ms[ms.size() / 2], ms[ms.size() * 95 / 100]);
    }
    return 0;
}
