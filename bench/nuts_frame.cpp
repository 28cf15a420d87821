// One rendered frame of the nuts view at its largest layout: twelve full bolts
// with a group of three in flight, in the phone and tablet views. Each quality
// step is timed on its own, then a fresh view is left to choose its step from
// its first frames. Aim: a frame in 16.7 ms (60 Hz) on this machine's renderer.
//   xvfb-run -a bench_nuts_frame
#include "games/nuts/nuts_board.h"
#include "games/nuts/nuts_game.h"
#include "games/nuts/nuts_rules.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const char *const kSteps[] = {"full: 4x multisampling, fine render scale, 64-step rings",
                              "no multisampling", "no multisampling, render scale 1",
                              "no multisampling, render scale 1, 32-step rings"};

struct Timing {
    double median, ninetieth;
};

// `frames` frames of a flight on `board`, each one timed.
Timing fly(NutsBoard *board, const NutsRules::Stacks &stacks, int frames)
{
    std::vector<double> ms;
    for (int run = 0; run < frames; ++run) {
        board->animate(0, 10, stacks[0].back(), 1, 0, 3);
        board->elapsed = 0.15;
        QElapsedTimer t;
        t.start();
        board->step(1.0 / 60);
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
        board->cut();
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[ms.size() * 9 / 10]};
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (const QSize size : {QSize(402, 600), QSize(800, 760)}) {
        NutsGame game;
        game.state = NutsRules::generate(12, 0, 1, 77);
        const auto stacks = NutsRules::stacks_of(game.state);
        auto *board = new NutsBoard(&game, &game);
        game.board = board;
        board->resize(size);
        board->layout_scene();
        if (!board->uses_opengl()) {
            const Timing t = fly(board, stacks, 60);
            std::printf("%dx%d view, flat fallback: median %.2f ms a frame (aim: under 16.7 ms)\n", size.width(),
                        size.height(), t.median);
            continue;
        }
        std::printf("%dx%d view on %s\n", size.width(), size.height(),
                    qPrintable(board->renderer_name()));
        for (int step = 0; step <= NutsBoard::LOWEST_QUALITY; ++step) {
            board->set_quality(step, false);
            fly(board, stacks, 5);   // the driver compiles and sizes things once
            const Timing t = fly(board, stacks, 60);
            std::printf("  step %d (%s), %dx%d rendered: median %.2f ms, 90th %.2f ms (aim: under 16.7 ms)\n", step,
                        kSteps[step], board->scene.viewport_width(), board->scene.viewport_height(), t.median,
                        t.ninetieth);
        }
        // A fresh view judges its first frames itself.
        auto *fresh = new NutsBoard(&game, &game);
        game.board = fresh;
        fresh->resize(size);
        fresh->layout_scene();
        fly(fresh, stacks, 12);
        const Timing t = fly(fresh, stacks, 60);
        std::printf("  chosen: step %d (%s), median %.2f ms, 90th %.2f ms a frame (aim: under 16.7 ms)\n",
                    fresh->quality(), kSteps[fresh->quality()], t.median, t.ninetieth);
    }
    return 0;
}
