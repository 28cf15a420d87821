/*
 * Walks the sudoku screen and the game detail pages through typical states and writes a picture of
 * each, for both themes and two window sizes. Every combination gets its own SudokuRig, because
 * theme and window format are passed as start options. The pages are driven by the same handlers a
 * player's input reaches, and the stores are filled before a page that lists saved games is
 * opened. The assertions guard the setup; the pictures themselves are not compared with anything.
 */
#include "table_game_fixture.h"

#include "foundation/series_store.h"
#include "app/ui/modal.h"
#include "table/checkers_rules.h"
#include "table/chess_rules.h"
#include "support/capture.h"

#include <QDir>
#include <gtest/gtest.h>

// Pictures of the sudoku screen and the three detail pages in both themes at
// phone and tablet sizes, for a person to look at. Written only when
// NUFAPLAY_CAPTURE_DIR names a folder.
TEST(TableGameCaptures, WritesThePagesWhenAsked)
{
    if (!capture::on())
        GTEST_SKIP() << capture::ask;
    for (const bool light : {false, true})
        for (const QSize size : {QSize(402, 860), QSize(800, 1000)}) {
            // The tag keeps the four runs apart in the file names, as in "sudoku-fresh-dark-402".
            const QString tag = QStringLiteral("%1-%2").arg(light ? "light" : "dark").arg(size.width());
            QStringList options{light ? "--light" : "--dark"};
            if (size.width() > 500)
                options << "--window-format=tablet";
            SudokuRig rig(options, size);
            // Flushes before writing, so a change made just above the call is in the picture.
            const auto shot = [&](const QString &name) {
                rig.flush();
                capture::write(rig.m, name + "-" + tag);
            };
            TableGame *g = rig.play();
            ASSERT_TRUE(g);
            shot("sudoku-fresh");
            // Mid-game: a few digits, a wrong one after a check, notes.
            int placed = 0;
            for (int i = 0; i < 81 && placed < 6; ++i)
                if (g->state["board"][i] == 0) {
                    g->_cell(i);
                    // The sixth digit is wrong on purpose: solution % 9 + 1 turns 4 into 5 and 9
                    // into 1, so it stays within 1 to 9 and differs from the solution.
                    g->_digit(placed == 5 ? g->state["solution"][i].get<int>() % 9 + 1 : g->state["solution"][i].get<int>());
                    ++placed;
                }
            // selected is still the cell filled last, the one with the wrong digit, so the check
            // has a mistake to show.
            g->_action({{"kind", "check"}, {"cell", g->selected}});
            g->notes_mode = true;
            // Notes leave the board value at 0, so progress is counted in noted. The three cells
            // get the pairs 1 and 5, 2 and 6, 3 and 7.
            for (int i = 0, noted = 0; i < 81 && noted < 3; ++i)
                if (g->state["board"][i] == 0) {
                    g->_cell(i);
                    g->_digit(1 + noted);
                    g->_digit(5 + noted);
                    ++noted;
                }
            g->notes_mode = false;
            // notes_mode was set directly on the field, so the screen is brought up to date by
            // hand.
            g->refresh();
            shot("sudoku-notes");
            g->_toggle_pause();
            shot("sudoku-paused");
            g->_toggle_pause();
            g->_show_help();
            shot("sudoku-help");
            // Confirming closes the help, which would otherwise cover the pictures that follow.
            if (Modal *help = Modal::find(&rig.m, "SudokuHelp"))
                emit help->confirmed();
            // Solved: fill every open cell from the solution.
            for (int i = 0; i < 81; ++i)
                if (g->state["board"][i] != g->state["solution"][i] && g->state["givens"][i] == 0) {
                    g->_cell(i);
                    // The cell left wrong above still holds a digit, so that digit is entered a
                    // second time before the right one. Empty cells get the right one straight
                    // away.
                    if (g->state["board"][i] != 0)
                        g->_digit(g->state["board"][i].get<int>());
                    g->_digit(g->state["solution"][i].get<int>());
                }
            shot("sudoku-solved");
            for (const char *game : {"sudoku", "chess", "checkers"}) {
                // The page shows whichever game is selected, so the selection is set before the
                // page is opened.
                rig.m.selected_game = game;
                rig.m._show_page(QStringLiteral("detail"));
                shot(QStringLiteral("detail-") + game);
            }
        }
}

// The chess and draughts detail pages with saved games of both modes and the
// statistics, in both themes at phone and tablet sizes.
TEST(TableSavedGameCaptures, WritesTheDetailPagesWithSavedGames)
{
    if (!capture::on())
        GTEST_SKIP() << capture::ask;
    for (const bool light : {false, true})
        for (const QSize size : {QSize(402, 860), QSize(800, 1000)}) {
            const QString tag = QStringLiteral("%1-%2").arg(light ? "light" : "dark").arg(size.width());
            QStringList options{light ? "--light" : "--dark"};
            if (size.width() > 500)
                options << "--window-format=tablet";
            SudokuRig rig(options, size);
            for (const char *game : {"chess", "checkers"}) {
                const bool chess = std::string(game) == "chess";
                SeriesStore *store = rig.m.series_store(chess ? "chess_store" : "checkers_store");
                ASSERT_TRUE(store);
                // Read in parallel with levels: save 0 is solo and easy, save 1 local and normal,
                // save 2 solo and impossible.
                const char *modes[] = {"solo", "local", "solo"};
                const char *levels[] = {"easy", "normal", "impossible"};
                for (int i = 0; i < 3; ++i) {
                    nlohmann::json s = chess ? ChessRules::initial() : CheckersRules::initial();
                    nlohmann::json history = nlohmann::json::array();
                    // Save i is i + 1 plies long, so the three games stand at different points.
                    // Taking the first legal move each time keeps the positions the same from run
                    // to run.
                    for (int ply = 0; ply <= i; ++ply) {
                        const int turn = s["turn"].get<int>();
                        const nlohmann::json moves = chess ? ChessRules::legal_moves(s["board"], turn, s["rules"])
                                                           : CheckersRules::legal_moves(s["board"], turn, s["rules"]);
                        // apply changes s in place, so the position is stored first; history ends
                        // up with the state before each ply and s with the one after the last.
                        history.push_back(s);
                        const nlohmann::json action{{"path", moves[0]["path"]}};
                        ASSERT_TRUE(chess ? ChessRules::apply(s, turn, action) : CheckersRules::apply(s, turn, action));
                    }
                    // Gives 32 characters, 31 zeros and then 1, 2 or 3, so the saves do not
                    // replace one another.
                    const std::string id = std::string(31, '0') + char('1' + i);
                    const nlohmann::json record{{"id", id},          {"variant", chess ? "chess" : "russian"},
                                                {"mode", modes[i]},  {"difficulty", levels[i]},
                                                {"state", s},        {"history", history},
                                                {"human", 1},        {"scores", {{"X", 0}, {"O", 0}, {"draw", 0}}}};
                    ASSERT_TRUE(store->save_game(id, record));
                }
                // Two results under different ids, one for X and one draw, give the statistics
                // something to show.
                ASSERT_TRUE(store->record("r1", chess ? "chess" : "russian", "easy", "X"));
                ASSERT_TRUE(store->record("r2", chess ? "chess" : "russian", "normal", "draw"));
                rig.m.selected_game = game;
                rig.m._show_page(QStringLiteral("detail"));
                rig.flush();
                capture::write(rig.m, "detail-" + QString::fromLatin1(game) + "-saved-" + tag);
            }
        }
}
