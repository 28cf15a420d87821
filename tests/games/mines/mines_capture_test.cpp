// Plays minesweeper in the phone and tablet windows of both themes and checks
// that each scene is playable at a glance: the field and the toolbar on screen
// above the navigation bar. With NUFAPLAY_CAPTURE_DIR set to a folder the windows
// are also written there as PNG files.
#include "mines_window.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {

struct Format {
    const char *name;
    QSize size;
    QStringList args;
};

using game_test::save;

// Edges are compared in window coordinates, so it does not matter how deep the toolbar and the
// board sit in the widget tree. A failed ASSERT returns from this helper alone; the calling test
// goes on with its next line.
void check_playable(MinesWindow &w)
{
    MinesGame *g = w.game();
    ASSERT_TRUE(g);
    const int nav_top = w.m.navigation_panel->mapTo(&w.m, QPoint(0, 0)).y();
    QWidget *bar = g->findChild<QWidget *>("MinesToolbar");
    ASSERT_TRUE(bar);
    // The toolbar's bottom edge may touch the top of the navigation panel but not pass it.
    EXPECT_LE(bar->mapTo(&w.m, QPoint(0, bar->height())).y(), nav_top);
    EXPECT_GE(g->board->height(), 200);
    EXPECT_LE(g->board->mapTo(&w.m, QPoint(g->board->width(), 0)).x(), w.m.width());
}

// Opens every safe cell of one endless tile, the way a careful player would.
void clear_tile(MinesGame *g, Cell tile, int limit = 81)
{
    // The index walks the tile row by row: in tile (1, 0), i = 13 is the world cell (13, 1). The
    // limit counts moves, not opened cells, so a cell already opened by an earlier move costs
    // nothing.
    for (int i = 0; i < 81 && limit > 0; ++i) {
        MinesTilePtr t = g->world->tile(tile);
        if (t->mines[size_t(i)] || t->opened[size_t(i)])
            continue;
        g->choose({tile.x * 9 + i % 9, tile.y * 9 + i / 9}, false);
        --limit;
    }
}

} // namespace

TEST(MinesCaptures, EveryScenePlayableInBothFormatsAndThemes)
{
    const Format formats[] = {
        {"phone", QSize(402, 860), {}},
        {"tablet", QSize(800, 1000), {"--window-format=tablet"}},
    };
    for (const Format &f : formats)
        for (const char *theme : {"dark", "light"}) {
            SCOPED_TRACE(std::string(f.name) + " " + theme);
            // The theme name becomes a command-line switch, "dark" giving "--dark", after the
            // switches of the format.
            MinesWindow w(false, f.size, f.args + QStringList{QStringLiteral("--") + theme});
            w.m.resize(f.size);
            const QString prefix = QStringLiteral("mines-%1-%2-").arg(f.name, theme);
            for (const char *level : {"easy", "normal", "hard"}) {
                MinesGame *g = w.play("classic", level);
                ASSERT_TRUE(g);
                MinesWindow::flush();
                g->choose({g->world->w() / 2, g->world->h() / 2}, false);
                MinesTilePtr t = g->world->tile({0, 0});
                int flags = 0;
                // A classic field lies whole in tile {0, 0}, indexed by the field's own width: on
                // the 30-wide hard field i = 63 is the cell (3, 2). Stopping at three flags leaves
                // unflagged mines for the loss below.
                for (int i = 0; i < t->size() && flags < 3; ++i)
                    if (t->mines[size_t(i)] && !t->flags[size_t(i)]) {
                        g->choose({i % g->world->w(), i / g->world->w()}, true);
                        ++flags;
                    }
                w.clock_ms += 37000;
                g->tick();
                MinesWindow::flush();
                check_playable(w);
                save(w.m, prefix + level + "-playing");
                // Loses on purpose by opening the first mine without a flag. One is enough, as the
                // game is over after it.
                for (int i = 0; i < t->size(); ++i)
                    if (t->mines[size_t(i)] && !t->flags[size_t(i)]) {
                        g->choose({i % g->world->w(), i / g->world->w()}, false);
                        break;
                    }
                ASSERT_EQ(g->world->outcome(), "lost");
                MinesWindow::flush();
                check_playable(w);
                save(w.m, prefix + level + "-lost");
            }
            MinesGame *g = w.play("classic", "easy");
            g->choose({4, 4}, false);
            ASSERT_TRUE(w.click("MinesPause"));
            save(w.m, prefix + "paused");

            g = w.play("infinite");
            g->choose({4, 4}, false);
            // The first tile is cleared in full, since the scene needs a finished one; its two
            // neighbours get at most six and four moves.
            clear_tile(g, {0, 0});
            clear_tile(g, {1, 0}, 6);
            clear_tile(g, {0, 1}, 4);
            MinesWindow::flush();
            ASSERT_TRUE(g->world->tile({0, 0})->done);
            g->board->set_zoom(2.2, g->board->rect().center());
            check_playable(w);
            save(w.m, prefix + "endless-zoomed-in");
            // Cell coordinates put (9, 9) at the corner where the tiles (0, 0), (1, 0), (0, 1) and
            // (1, 1) meet, so the zoomed-out view is centred between them.
            g->board->center = QPointF(9, 9);
            g->board->set_zoom(0.6, g->board->rect().center());
            save(w.m, prefix + "endless-zoomed-out");
            ASSERT_TRUE(w.click("MinesHelpButton"));
            save(w.m, prefix + "help");
            Modal::find(g, QStringLiteral("MinesHelp"))->accept->click();
            MinesWindow::flush();
            ASSERT_TRUE(w.click("GameBack"));
            EXPECT_EQ(w.m.current_page, "detail");
            save(w.m, prefix + "detail");
        }
}
