/*
 * Drives the real screens through set positions and writes a picture of each one. Every pass over
 * theme and size builds its own BoardRig and goes through sudoku, chess and draughts in turn.
 * Positions are set by replacing a game's state and calling refresh(), and moves are made by
 * pressing cells. The order matters, since open dialogues must be closed and the board settled
 * before the next picture.
 */
#include "board_game_fixture.h"

#include "app/ui/modal.h"
#include "support/capture.h"

#include <QDir>
#include <gtest/gtest.h>

using nlohmann::json;

namespace {

// Searches by name, so the positions below do not depend on how squares are numbered. An unknown
// name gives -1, which is no valid index.
int sq(const char *name)
{
    for (int i = 0; i < 64; ++i)
        if (ChessRules::square(i) == name)
            return i;
    return -1;
}

// Keeps a dialogue opened for one picture from covering the next.
void close_all(BoardRig &rig)
{
    for (Modal *m : Modal::group(&rig.m))
        m->request_cancel();
    rig.flush();
}

} // namespace

// Pictures of the chess and draughts screens and the sudoku screen while its
// puzzle is made, in both themes at phone and tablet sizes, for a person to
// look at. Written only when NUFAPLAY_CAPTURE_DIR names a folder.
TEST(TableBoardCaptures, WritesTheScreensWhenAsked)
{
    if (!capture::on())
        GTEST_SKIP() << capture::ask;
    for (const bool light : {false, true})
        for (const QSize size : {QSize(402, 860), QSize(800, 1000)}) {
            // The tag keeps the four passes apart, as in "chess-help-light-402"; without it they
            // would overwrite each other's files.
            const QString tag = QStringLiteral("%1-%2").arg(light ? "light" : "dark").arg(size.width());
            QStringList options{light ? "--light" : "--dark"};
            if (size.width() > 500)
                options << "--window-format=tablet";
            BoardRig rig(options, size);
            const auto shot = [&](const QString &name) {
                rig.flush();
                capture::write(rig.m, name + "-" + tag);
            };

            // Sudoku while the worker makes the puzzle.
            TableGame *s = rig.play();
            ASSERT_TRUE(s);
            s->_initial();
            shot("sudoku-generating");
            // Stops the worker once the picture is taken, so it does not run on behind the chess
            // screens.
            s->stop_job();

            // Chess against the computer, mid-game, the player black.
            rig.m.chess_time_control = 2;
            TableGame *g = rig.open("chess", "solo", "normal");
            ASSERT_TRUE(g);
            g->play->human = 2;
            json st = g->state;
            for (const auto &[a, b] : std::vector<std::pair<const char *, const char *>>{
                     {"e2", "e4"}, {"e7", "e5"}, {"g1", "f3"}, {"b8", "c6"}, {"f1", "c4"}, {"g8", "f6"}, {"f3", "g5"}, {"d7", "d5"},
                     {"e4", "d5"}}) {
                // Stores the position before each move, so the history holds nine entries and the
                // state is the one after the ninth.
                g->play->history.push_back(st);
                ASSERT_TRUE(ChessRules::apply(st, st["turn"].get<int>(), {{"path", {sq(a), sq(b)}}}));
            }
            st["clock"]["remaining"] = {241000, 17400};
            g->state = st;
            g->refresh();
            BoardRig::settle_board(g);
            // Nine half-moves leave black, the player's side, to move, so pressing the knight on
            // f6 selects it.
            g->_cell(sq("f6"));
            shot("chess-midgame");
            g->_show_help();
            shot("chess-help");
            close_all(rig);

            // The promotion choice, black to promote.
            json p = ChessRules::initial();
            p["board"] = json(std::vector<int>(64, 0));
            p["board"][sq("e8")] = -6;
            p["board"][sq("g1")] = 6;
            // Negative codes are black. This pawn is one step from b1, so the two presses below
            // make the promoting move and bring up the choice.
            p["board"][sq("b2")] = -1;
            p["rules"]["castle"] = "";
            p["turn"] = 2;
            p["clock"] = json::object();
            g->state = p;
            g->refresh();
            BoardRig::settle_board(g);
            g->_cell(sq("b2"));
            g->_cell(sq("b1"));
            shot("chess-promotion");
            close_all(rig);

            // The result after a flag fall.
            g->state = st;
            // Black's time is the second entry. With 50 left and black to move, going forward by
            // 1000 takes it below zero at the next tick.
            g->state["clock"]["remaining"][1] = 50;
            g->state["turn"] = 2;
            rig.t += 1000;
            g->chess_clock.tick();
            BoardRig::settle_board(g);
            g->refresh();
            shot("chess-result");

            // Draughts: the colour choice, a capture series in motion, the result.
            rig.m.options.test = false;
            // Opened with the test option off, which goes back on once the colour is chosen.
            TableGame *d = rig.open("checkers", "solo", "normal");
            ASSERT_TRUE(d);
            rig.flush();
            shot("checkers-colour");
            if (Modal *c = Modal::find(&rig.m, "ColorChoice"))
                c->findChild<QPushButton *>("Color_white")->click();
            rig.m.options.test = true;
            json cs = CheckersRules::initial();
            cs["board"] = json(std::vector<int>(64, 0));
            // The man on 49 jumps 42 to land on 35, then jumps 28 to land on 21. There the series
            // ends, because 3 is taken behind 12.
            for (int i : {49, 51, 56, 62})
                cs["board"][i] = 1;
            for (int i : {42, 28, 10, 12, 3})
                cs["board"][i] = -1;
            d->state = cs;
            d->refresh();
            BoardRig::settle_board(d);
            d->_cell(49);
            d->_cell(35);
            BoardRig::settle_board(d);
            d->_cell(21);
            // Half a step catches the piece between 35 and 21. The first jump was settled before,
            // so only the second is in motion.
            d->board_view->advance(TableBoard::STEP_SECONDS * 0.5);
            shot("checkers-capture");
            BoardRig::settle_board(d);
            d->_show_help();
            shot("checkers-help");
            close_all(rig);
            // Sets the result directly, without playing the game out.
            d->state["outcome"] = "1";
            d->refresh();
            shot("checkers-result");
        }
}
