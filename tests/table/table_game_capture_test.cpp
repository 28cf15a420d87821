#include "table_game_fixture.h"

#include "app/ui/modal.h"

#include <QDir>
#include <gtest/gtest.h>

// Pictures of the sudoku screen and the three detail pages in both themes at
// phone and tablet sizes, for a person to look at. Written only when
// NUFAPLAY_CAPTURE_DIR names a folder.
TEST(TableGameCaptures, WritesThePagesWhenAsked)
{
    const QString folder = qEnvironmentVariable("NUFAPLAY_CAPTURE_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "set NUFAPLAY_CAPTURE_DIR to write the captures";
    QDir().mkpath(folder);
    for (const bool light : {false, true})
        for (const QSize size : {QSize(402, 860), QSize(800, 1000)}) {
            const QString tag = QStringLiteral("%1-%2").arg(light ? "light" : "dark").arg(size.width());
            QStringList options{light ? "--light" : "--dark"};
            if (size.width() > 500)
                options << "--window-format=tablet";
            SudokuRig rig(options, size);
            const auto shot = [&](const QString &name) {
                rig.flush();
                rig.m.grab().save(folder + "/" + name + "-" + tag + ".png");
            };
            TableGame *g = rig.play();
            ASSERT_TRUE(g);
            shot("sudoku-fresh");
            // Mid-game: a few digits, a wrong one after a check, notes.
            int placed = 0;
            for (int i = 0; i < 81 && placed < 6; ++i)
                if (g->state["board"][i] == 0) {
                    g->_cell(i);
                    g->_digit(placed == 5 ? g->state["solution"][i].get<int>() % 9 + 1 : g->state["solution"][i].get<int>());
                    ++placed;
                }
            g->_action({{"kind", "check"}, {"cell", g->selected}});
            g->notes_mode = true;
            for (int i = 0, noted = 0; i < 81 && noted < 3; ++i)
                if (g->state["board"][i] == 0) {
                    g->_cell(i);
                    g->_digit(1 + noted);
                    g->_digit(5 + noted);
                    ++noted;
                }
            g->notes_mode = false;
            g->refresh();
            shot("sudoku-notes");
            g->_toggle_pause();
            shot("sudoku-paused");
            g->_toggle_pause();
            g->_show_help();
            shot("sudoku-help");
            if (Modal *help = Modal::find(&rig.m, "SudokuHelp"))
                emit help->confirmed();
            // Solved: fill every open cell from the solution.
            for (int i = 0; i < 81; ++i)
                if (g->state["board"][i] != g->state["solution"][i] && g->state["givens"][i] == 0) {
                    g->_cell(i);
                    if (g->state["board"][i] != 0)
                        g->_digit(g->state["board"][i].get<int>());
                    g->_digit(g->state["solution"][i].get<int>());
                }
            shot("sudoku-solved");
            for (const char *game : {"sudoku", "chess", "checkers"}) {
                rig.m.selected_game = game;
                rig.m._show_page(QStringLiteral("detail"));
                shot(QStringLiteral("detail-") + game);
            }
        }
}
