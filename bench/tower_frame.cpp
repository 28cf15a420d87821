// One frame of a 30-floor tower: the step (sway, claw, camera) and the paint
// with the physics diagram, into a phone-sized view and a tablet-sized one.
//   bench_tower_frame
#include "games/tower/tower_board.h"
#include "games/tower/tower_game.h"
#include "games/tower/tower_rules.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char **argv)
{
    // The platform plugin is chosen while QApplication is constructed, so the default must be set
    // before it. With offscreen no display is needed, and a platform already set by the caller is
    // kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (const QSize size : {QSize(402, 580), QSize(800, 860)}) {
        TowerGame game;
        game.state = TowerRules::initial();
        // The offset cycles with i % 3: floor 1 gets x 0.5, floor 2 gets 0.52, floor 3 gets 0.48,
        // then it repeats, so neighbours never line up.
        for (int i = 1; i <= 30; ++i)
            game.state["floors"].push_back(
                nlohmann::json{{"x", 0.5 + 0.02 * ((i % 3) - 1)}, {"width", TowerRules::next_width(i - 1)}, {"style", i % 5}});
        game.state["actions"] = 30;
        game.state["instability"] = 0.9;
        auto *board = new TowerBoard(&game, &game);
        game.board = board;
        board->resize(size);
        board->show_physics = true;
        board->sync_camera();
        QImage target(size, QImage::Format_ARGB32_Premultiplied);
        std::vector<double> ms;
        for (int run = 0; run < 300; ++run) {
            QElapsedTimer t;
            t.start();
            board->step(1.0 / 60);
            QPainter p(&target);
            board->paint(p);
            // Ending the painter before the clock is read puts its closing work inside the
            // measured frame.
            p.end();
            ms.push_back(t.nsecsElapsed() / 1e6);
        }
        // Sorting lets both figures be read by index: of 300 samples the median is ms[150] and the
        // 95th percentile ms[285].
        std::sort(ms.begin(), ms.end());
        std::printf("tower frame %dx%d, 30 floors with the diagram: median %.2f ms, 95th %.2f ms (aim: under 4 ms)\n",
                    size.width(), size.height(), ms[ms.size() / 2], ms[ms.size() * 95 / 100]);
    }
    return 0;
}
