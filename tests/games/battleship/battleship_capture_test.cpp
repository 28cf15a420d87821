// Plays a game in the phone and tablet windows of both themes and checks that
// the whole field and the controls under it fit without scrolling. With
// NUFAPLAY_CAPTURE_DIR set to a folder the windows are also written there.
#include "battleship_fixture.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {

using game_test::save;

void check_fits(BattleshipWindow &w)
{
    BattleshipGame *g = w.game();
    ASSERT_TRUE(g);
    const int nav_top = w.m.navigation_panel->mapTo(&w.m, QPoint(0, 0)).y();
    QWidget *last = g->placing() ? static_cast<QWidget *>(g->battle_button.data()) : g->fleet_line.data();
    EXPECT_LE(last->mapTo(&w.m, QPoint(0, last->height())).y(), nav_top);
    EXPECT_GE(g->board->square().width(), 250);
}

} // namespace

TEST(BattleshipCaptures, PlacementBattleResultAndDetailFitBothWindows)
{
    struct Format {
        const char *name;
        QSize size;
        QStringList args;
    } formats[] = {{"phone", QSize(402, 860), {}}, {"tablet", QSize(800, 1000), {"--window-format=tablet"}}};
    for (const Format &f : formats)
        for (const char *theme : {"dark", "light"}) {
            SCOPED_TRACE(std::string(f.name) + " " + theme);
            BattleshipWindow w(f.size, f.args + QStringList{QStringLiteral("--") + theme});
            w.m.resize(f.size);
            const QString prefix = QStringLiteral("battleship-%1-%2-").arg(f.name, theme);
            ASSERT_TRUE(w.click("Mode_solo"));
            BattleshipGame *g = w.game();
            ASSERT_TRUE(g);
            g->cell_clicked(g->draft[3][0]);   // one two-cell ship taken off
            g->board->hover = 55;
            BattleshipWindow::flush();
            check_fits(w);
            save(w.m, prefix + "placement");
            ASSERT_TRUE(w.click("Случайно"));
            ASSERT_TRUE(w.click("BattleshipBattle"));
            for (int i = 0; i < 6; ++i)
                g->cell_clicked(enemy_cell(g, i % 2 == 0));
            while (g->state["turn"] == 1)
                g->cell_clicked(enemy_cell(g, false));
            w.clock->advance(3);
            while (g->state["turn"] == 2 && g->state["outcome"] == "")
                w.clock->advance(0.6);
            w.clock->advance(1.3);
            g->select_field(false);
            BattleshipWindow::flush();
            check_fits(w);
            save(w.m, prefix + "battle-enemy");
            g->select_field(true);
            BattleshipWindow::flush();
            save(w.m, prefix + "battle-own");
            g->select_field(false);
            // The player sinks the rest.
            while (g->state["outcome"] == "") {
                if (g->state["turn"] == 1)
                    g->cell_clicked(enemy_cell(g, true));
                else
                    w.clock->advance(0.6);
            }
            w.clock->advance(1.3);
            BattleshipWindow::flush();
            EXPECT_EQ(g->status->text(), "Вы победили!");
            EXPECT_TRUE(w.button("BattleshipResult"));
            save(w.m, prefix + "result");
            // One game left after a shot for the unfinished list.
            ASSERT_TRUE(w.click("BattleshipResult"));
            ASSERT_TRUE(w.click("BattleshipBattle"));
            if (g->state["turn"] == 2)
                w.clock->advance(0.6);
            while (g->state["turn"] == 2 && g->state["outcome"] == "")
                w.clock->advance(0.6);
            w.clock->advance(1.3);
            g->cell_clicked(enemy_cell(g, false));
            ASSERT_TRUE(w.click("GameBack"));
            EXPECT_EQ(w.m.current_page, "detail");
            save(w.m, prefix + "detail");
            ASSERT_TRUE(w.click("Mode_solo"));
            ASSERT_TRUE(w.click("BattleshipHelpButton"));
            save(w.m, prefix + "help");
        }
}
