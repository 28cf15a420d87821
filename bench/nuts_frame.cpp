// One rendered frame of the nuts view at its largest layout: twelve full bolts
// with a group of three in flight, in a tablet-sized view (the render budget
// holds it near a million pixels). Aim: under 8 ms on software OpenGL.
//   xvfb-run -a bench_nuts_frame
#include "games/nuts/nuts_board.h"
#include "games/nuts/nuts_game.h"
#include "games/nuts/nuts_rules.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (const QSize size : {QSize(402, 600), QSize(800, 760)}) {
        NutsGame game;
        game.state = NutsRules::generate(12, 0, 1, 77);
        auto *board = new NutsBoard(&game, &game);
        game.board = board;
        board->resize(size);
        board->layout_scene();
        const auto stacks = NutsRules::stacks_of(game.state);
        std::vector<double> ms;
        for (int run = 0; run < 120; ++run) {
            board->animate(0, 10, stacks[0].back(), 1, 0, 3);
            board->elapsed = 0.15;
            QElapsedTimer t;
            t.start();
            board->step(1.0 / 60);
            ms.push_back(double(t.nsecsElapsed()) / 1e6);
            board->cut();
        }
        std::sort(ms.begin(), ms.end());
        std::printf("%dx%d view (%dx%d rendered, %s): median %.2f ms, 90th %.2f ms a frame (aim: under 8 ms)\n",
                    size.width(), size.height(), board->scene.viewport_width(), board->scene.viewport_height(),
                    board->uses_opengl() ? "OpenGL" : "flat fallback", ms[ms.size() / 2], ms[ms.size() * 9 / 10]);
    }
    return 0;
}
