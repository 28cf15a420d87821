// Plays nuts and bolts in the phone and tablet windows of both themes and
// checks that the whole board and the undo button are on screen without
// scrolling. With NUFAPLAY_CAPTURE_DIR set to a folder the windows are also
// written there as PNG files: each mode mid-game, a move in flight, solved,
// and the detail page.
#include "nuts_fixture.h"

#include <gtest/gtest.h>

#include <QDir>

using nlohmann::json;

namespace {

using game_test::save;

void check_playable(NutsWindow &w)
{
    NutsGame *game = w.game();
    ASSERT_TRUE(game);
    const int nav_top = w.m.navigation_panel->mapTo(&w.m, QPoint(0, 0)).y();
    QWidget *undo = game->undo_button;
    ASSERT_TRUE(undo);
    EXPECT_LE(undo->mapTo(&w.m, QPoint(0, undo->height())).y(), nav_top);
    EXPECT_GE(game->board->mapTo(&w.m, QPoint(0, 0)).y(), 0);
    EXPECT_LE(game->board->mapTo(&w.m, QPoint(game->board->width(), 0)).x(), w.m.width());
    EXPECT_GE(game->board->height(), 300);
}

} // namespace

TEST(NutsCaptures, EveryModePlaysInEveryWindow)
{
    const struct {
        const char *name;
        QSize size;
        QStringList args;
    } formats[] = {
        {"phone", QSize(402, 860), {}},
        {"tablet", QSize(800, 1000), {"--window-format=tablet"}},
    };
    for (const auto &f : formats)
        for (const char *theme : {"dark", "light"}) {
            SCOPED_TRACE(std::string(f.name) + " " + theme);
            NutsWindow w(f.size, f.args + QStringList{QStringLiteral("--") + theme});
            w.m.resize(f.size);
            NutsWindow::flush();
            const QString prefix = QStringLiteral("nuts-%1-%2-").arg(f.name, theme);
            const int bolts[] = {6, 9, 12};
            for (int mode = 0; mode < 3; ++mode) {
                w.m.nuts_mode = mode;
                w.m.nuts_bolts = bolts[mode];
                w.m._show_page("detail");
                NutsWindow::flush();
                NutsGame *g = w.start();
                ASSERT_TRUE(g);
                const json solution = g->state["solution"];
                ASSERT_GE(solution.size(), 3u);
                for (int i = 0; i < 2; ++i)
                    ASSERT_TRUE(w.move(solution[i][0], solution[i][1]));
                w.wait(12300);
                g->select(solution[2][0]);
                NutsWindow::flush();
                check_playable(w);
                save(w.m, prefix + QStringLiteral("mode%1-midgame").arg(mode));
                // The test poses the flight itself: the window's frames run on real
                // time, which a slow software renderer stretches past the landing.
                g->board->attach(nullptr);
                g->select(solution[2][1]);
                ASSERT_TRUE(g->board->moving);
                g->board->step(0.17);
                NutsWindow::flush();
                save(w.m, prefix + QStringLiteral("mode%1-in-flight").arg(mode));
                g->board->step(1);
                w.m._confirm_leave_game("detail");
                NutsWindow::flush();
            }
            w.m.nuts_mode = 0;
            w.m.nuts_bolts = 6;
            w.m._show_page("detail");
            NutsWindow::flush();
            NutsGame *g = w.start();
            ASSERT_TRUE(g);
            for (const json &step : json(g->state["solution"]))
                ASSERT_TRUE(w.move(step[0], step[1]));
            ASSERT_EQ(g->state["outcome"], "solved");
            NutsWindow::flush();
            ASSERT_TRUE(w.button("NutsResult"));
            save(w.m, prefix + "solved");
            w.m._confirm_leave_game("detail");
            NutsWindow::flush();
            w.m.nuts_mode = 1;
            w.m._show_page("detail");
            NutsWindow::flush();
            EXPECT_TRUE(w.button("ResumeButton"));
            EXPECT_TRUE(w.button("NutsStatsReset"));
            save(w.m, prefix + "detail");
        }
}
