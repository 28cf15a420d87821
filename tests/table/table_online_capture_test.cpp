/*
 * Builds two online games in states worth looking at and writes each as a picture, once per theme.
 * The chess state comes from a server session played move by move, the sudoku state is edited by
 * hand, and both reach the window as a room.
 */
#include "online_table_fixture.h"
#include "support/capture.h"

#include <QDir>
#include <gtest/gtest.h>

// Pictures of an online chess game seen from black, with the server's clock running,
// and of a co-operative sudoku with both players' digits, in both themes, for a
// person to look at. Written only when NUFAPLAY_CAPTURE_DIR names a folder.
TEST(TableOnlineCaptures, WritesChessAndSudokuWhenAsked)
{
    if (!capture::on())
        GTEST_SKIP() << capture::ask;
    for (const bool light : {false, true}) {
        const QString theme = light ? QStringLiteral("light") : QStringLiteral("dark");
        {
            OnlineRig rig({light ? "--light" : "--dark"});
            ServerRoom server(BoardRoomSession::Game::Chess, {{"time_seconds", 300}, {"increment_seconds", 0}});
            server.colours("black", "white");
            // Seat, from, to. Cells run row by row from a8 = 0 to h1 = 63, so 52 to 36 is e2 to
            // e4. Seat 2 has white and opens.
            const int moves[][3] = {{2, 52, 36}, {1, 12, 28}, {2, 62, 45}, {1, 1, 18}, {2, 61, 25}, {1, 11, 19}};
            for (const auto &m : moves) {
                server.now += 7000;
                ASSERT_TRUE(server.move(m[0], m[1], m[2]));
            }
            // Time passes before each move and once more here, so the picture shows running clocks
            // and not two full ones.
            server.now += 4000;
            json r = OnlineRig::room("chess", server.session.state_for(1), 1, 9, 3);
            r["scores"] = {{"1", 1}, {"2", 0}, {"draw", 1}};
            TableGame *g = rig.enter(r);
            ASSERT_TRUE(g);
            BoardRig::settle_board(g);
            g->refresh();
            rig.flush();
            capture::write(rig.m, "online-chess-" + theme);
        }
        {
            OnlineRig rig({light ? "--light" : "--dark"});
            json s = sudoku_state({0, 1, 2, 10, 11, 20, 30, 31, 40, 41, 50, 60, 61, 70, 80});
            // The board keeps its digits in eight cells that stop being givens, so they count as
            // entered by the players.
            s["givens"] = SudokuRig::puzzle({0, 1, 2, 10, 11, 20, 30, 31, 40, 41, 50, 60, 61, 70, 80, 3, 4, 12, 13,
                                            21, 22, 32, 42})["givens"];
            int writer = 1;
            for (int cell : {3, 4, 12, 13, 21, 22, 32, 42}) {
                s["owners"][cell] = writer;
                writer = 3 - writer;
            }
            // Cell 30 wants 5 and gets 6, which gives the picture an error to mark.
            s["board"][30] = SudokuRig::solution_at(30) % 9 + 1;
            s["owners"][30] = 2;
            s["errors"] = {30};
            s["checks"] = 1;
            s["notes"][40] = {2, 5, 7};
            TableGame *g = rig.enter(OnlineRig::room("sudoku", s, 2, 4));
            ASSERT_TRUE(g);
            // 83 seconds, 01:23 on the timer once _tick has counted them.
            rig.t += 83000;
            g->_tick();
            g->_cell(41);
            rig.flush();
            capture::write(rig.m, "online-sudoku-" + theme);
        }
    }
}
