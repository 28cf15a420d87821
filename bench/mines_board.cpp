// One frame of the endless minesweeper board zoomed out fully, where the most
// tiles are visible, and the generation of one tile. Aim: under 4 ms a frame.
#include "games/mines/mines_board.h"
#include "games/mines/mines_game.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Every visible tile active, with a few opened cells and flags, so each frame
// draws clues, glyphs, outlines and badges.
void play_everywhere(MinesWorld &world, int reach)
{
    world.meta["started"] = true;
    for (int ty = -reach; ty <= reach; ++ty)
        for (int tx = -reach; tx <= reach; ++tx) {
            MinesTilePtr t = world.tile({tx, ty});
            t->active = true;
            for (int i = 0; i < 81; i += 3)
                if (!t->mines[size_t(i)])
                    t->opened[size_t(i)] = 1;
                else if (i % 2)
                    t->flags[size_t(i)] = 1;
            t->done = (tx + ty) % 4 == 0;
            world.changed(t);
        }
}

void frame_times(const char *name, QSize size)
{
    MinesGame screen;
    screen.world = std::make_unique<MinesWorld>();
    screen.world->begin(nullptr, "infinite", "easy");
    play_everywhere(*screen.world, 12);
    MinesBoard board(&screen);
    board.resize(size);
    board.zoom = MinesBoard::MIN_ZOOM;
    board.center = QPointF(0, 0);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> ms;
    for (int i = 0; i < 300; ++i) {
        // Pan a little each frame, as a drag does.
        board.center += QPointF(0.37, 0.21);
        image.fill(Qt::black);
        QElapsedTimer t;
        t.start();
        board.render(&image);
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%-28s %4dx%-4d unit %5.1f px  median %6.2f ms  95%% %6.2f ms  worst %6.2f ms  (aim < 4 ms)\n", name,
                size.width(), size.height(), board.unit(), ms[ms.size() / 2], ms[ms.size() * 95 / 100], ms.back());
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    frame_times("phone board, zoomed out", QSize(374, 560));
    frame_times("tablet board, zoomed out", QSize(752, 700));
    // Larger than either window format, for reference: more tiles than the cache holds.
    frame_times("desktop board, zoomed out", QSize(1900, 1000));

    MinesWorld world;
    world.begin(nullptr, "infinite", "easy");
    const int n = 200000;
    QElapsedTimer t;
    t.start();
    int mines = 0;
    for (int i = 0; i < n; ++i)
        mines += world.generate({i % 1000 - 500, i / 1000 - 100})->mines[40];
    const double us = double(t.nsecsElapsed()) / 1e3 / n;
    std::printf("tile generation: %.2f us a tile (%d centre mines)\n", us, mines);
    return 0;
}
