/*
 * Exercises the table screen's background job, which works out the computer's move, a hint or a
 * new sudoku. The name in g->job marks the work, a worker thread runs the chooser, and _poll takes
 * the result, holding a move back until the time floor and the animation have passed. A fake
 * chooser can be made to block, which keeps a job at a known point while the screen is left, loses
 * focus or is replaced. The stop token of each call is looked up by index, which shows afterwards
 * which jobs were told to stop.
 */
#include "board_game_fixture.h"

#include "table/chess_store.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>

using nlohmann::json;

namespace {

// The player (white) makes the first legal move; the computer's job starts.
void play_first(TableGame *g)
{
    // A failed ASSERT leaves only this helper, not the test, so callers go on to check that the
    // job or the worker's call has begun.
    const json move = BoardRig::first_move(g);
    ASSERT_TRUE(move.is_object());
    g->_action({{"path", move["path"]}});
}

// Waits for the worker thread to reach `reached`, without running the event loop
// (that would let the screen take the result early); false after ten seconds, so a
// worker that never gets there fails the test instead of hanging it.
template <class Condition>
bool wait_for_worker(Condition reached)
{
    // Ten seconds of real time; rig.t does not move while this waits.
    const QDeadlineTimer deadline(10000);
    while (!reached()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(1);
    }
    return true;
}

} // namespace

TEST(TableJob, ComputerReplyWaitsForTheFloorAndTheAnimation)
{
    BoardRig rig;
    TableGame *g = rig.open("checkers");
    ASSERT_TRUE(g);
    FakeChooser fake;
    g->chooser = fake.chooser("checkers");
    play_first(g);
    ASSERT_EQ(g->job, "ai");
    EXPECT_EQ(g->ai_earliest_move_ms, rig.t + 500);
    EXPECT_FALSE(g->can_act());
    EXPECT_FALSE(rig.button("NewGameButton")->isEnabled());
    ASSERT_TRUE(wait_for_worker([g] { return g->thread.finished(); }));
    // Ready after 100 ms: still waiting.
    rig.t += 100;
    // The thread is done, but only 100 of the 500 ms have passed, so _poll must keep the result
    // for a later call.
    g->_poll();
    EXPECT_EQ(g->job, "ai");
    EXPECT_EQ(g->turn(), 2);
    // At 500 ms, but the player's move is still in flight.
    rig.t += 400;
    // The floor is now reached exactly, which leaves the animation as the one thing holding the
    // reply back.
    ASSERT_TRUE(g->board_view->animating());
    g->_poll();
    EXPECT_EQ(g->job, "ai");
    BoardRig::settle_board(g);
    g->_poll();
    EXPECT_EQ(g->job, "");
    EXPECT_EQ(g->turn(), 1);
    // One entry for the player's move and one for the reply.
    EXPECT_EQ(g->play->history.size(), 2u);
    EXPECT_TRUE(rig.button("NewGameButton")->isEnabled());
}

TEST(TableJob, LeavingDuringAChessThinkSavesThePositionBeforeIt)
{
    BoardRig rig;
    TableGame *g = rig.open("chess");
    ASSERT_TRUE(g);
    FakeChooser fake;
    // Keeps the fake inside its call, so the page is left while the think is under way.
    fake.shared->block = true;
    g->chooser = fake.chooser("chess");
    play_first(g);
    ASSERT_EQ(g->job, "ai");
    // Copied now, because the test does not use g once the screen is left.
    const QString id = g->puzzle_id;
    const json after_player = g->state;
    ASSERT_TRUE(wait_for_worker([&fake] { return fake.shared->calls > 0; }));
    rig.m._show_page("games");
    rig.flush();
    EXPECT_TRUE(fake.stop(0).raised());
    const json saved = ChessStore::find_saved(*rig.store("chess"), id.toStdString());
    ASSERT_TRUE(saved.is_object() && saved.contains("state"));
    EXPECT_EQ(saved["state"]["board"], after_player["board"]);
    // Still the computer's turn: the player's move is kept and the broken-off think leaves no
    // trace.
    EXPECT_EQ(saved["state"]["turn"], 2);
}

TEST(TableJob, FocusLossCancelsTheThinkAndItsReturnStartsItAgain)
{
    BoardRig rig;
    TableGame *g = rig.open("chess");
    ASSERT_TRUE(g);
    FakeChooser fake;
    fake.shared->block = true;
    g->chooser = fake.chooser("chess");
    play_first(g);
    ASSERT_TRUE(wait_for_worker([&fake] { return fake.shared->calls > 0; }));
    g->_focus_changed(false);
    EXPECT_TRUE(g->engine_background);
    EXPECT_EQ(g->job, "");
    EXPECT_FALSE(g->thread.exists());
    EXPECT_TRUE(fake.stop(0).raised());
    EXPECT_EQ(g->turn(), 2);
    // Nothing starts while in the background.
    g->_checkers_computer_move();
    EXPECT_EQ(g->job, "");
    rig.t += 60000;
    g->_focus_changed(true);
    EXPECT_FALSE(g->engine_background);
    EXPECT_EQ(g->job, "ai");
    // The floor is counted anew from the return, not from the first think a minute earlier.
    EXPECT_EQ(g->ai_earliest_move_ms, rig.t + 500);
    // Lets the second call finish. Its token, index 1, must not be raised, since nothing cancelled
    // this think.
    fake.shared->block = false;
    rig.finish_job(g);
    EXPECT_EQ(g->turn(), 1);
    EXPECT_FALSE(fake.stop(1).raised());
}

TEST(TableJob, TwoScreensInARowNeverReviveEachOthersJob)
{
    BoardRig rig;
    // One fake serves both screens, so calls are numbered across them: token 0 belongs to the
    // first screen, token 1 to the second.
    FakeChooser fake;
    fake.shared->block = true;
    TableGame *first = rig.open("chess");
    ASSERT_TRUE(first);
    first->chooser = fake.chooser("chess");
    play_first(first);
    ASSERT_TRUE(wait_for_worker([&fake] { return fake.shared->calls >= 1; }));
    rig.m._show_page("games");
    rig.flush();
    TableGame *second = rig.open("chess");
    ASSERT_TRUE(second);
    second->chooser = fake.chooser("chess");
    play_first(second);
    ASSERT_TRUE(wait_for_worker([&fake] { return fake.shared->calls >= 2; }));
    // The new job's fresh token leaves the old one stopped, and the other way round.
    EXPECT_TRUE(fake.stop(0).raised());
    EXPECT_FALSE(fake.stop(1).raised());
    second->stop_job();
    EXPECT_TRUE(fake.stop(1).raised());
}

TEST(TableJob, AFinishedPuzzleIsKeptWhenTheScreenLeaves)
{
    SudokuRig rig;
    TableGame *g = rig.play();
    ASSERT_TRUE(g);
    g->_initial();
    EXPECT_EQ(g->job, "generate");
    EXPECT_TRUE(g->state.empty());
    EXPECT_EQ(g->status->text(), "Создаём судоку…");
    EXPECT_FALSE(g->can_act());
    // Neither the event loop nor _poll has run since the job began, so the 81 cells can only have
    // come in through stop() itself. A puzzle is kept this way, where a chess think is dropped.
    g->stop();
    EXPECT_EQ(g->job, "");
    EXPECT_EQ(g->state["board"].size(), 81u);
}

TEST(TableJob, EngineFailureStopsUntilTheHintButtonRetries)
{
    BoardRig rig;
    TableGame *g = rig.open("chess");
    ASSERT_TRUE(g);
    // Atomic because the chooser reads it on the worker thread while the test changes it here.
    std::atomic<bool> fail{true};
    FakeChooser fake;
    const TableGame::Chooser good = fake.chooser("chess");
    // A failure is an ordinary result with an "error" text in it, not an exception; that text ends
    // up in engine_failure unchanged.
    g->chooser = [&fail, good](const json &s, const std::string &lv, const JobStop &stop) {
        return fail ? json{{"error", "Arasan не ответил вовремя. Попробуйте ещё раз."}} : good(s, lv, stop);
    };
    play_first(g);
    rig.finish_job(g);
    EXPECT_EQ(g->engine_failure, "Arasan не ответил вовремя. Попробуйте ещё раз.");
    EXPECT_EQ(g->status->text(), "Расчёт остановлен");
    EXPECT_EQ(g->turn(), 2);
    QPushButton *hint = rig.button("CheckersHintButton");
    ASSERT_TRUE(hint);
    EXPECT_TRUE(hint->isEnabled());
    rig.flush(); // the notice
    fail = false;
    // With a failure standing and the computer to move, this button starts the move again, so the
    // job is "ai" and not "hint".
    hint->click();
    EXPECT_EQ(g->engine_failure, "");
    EXPECT_EQ(g->job, "ai");
    rig.finish_job(g);
    EXPECT_EQ(g->turn(), 1);
}

TEST(TableJob, AHintMarksTheMovesCellsAndAFailedOneMarksNone)
{
    BoardRig rig;
    TableGame *g = rig.open("checkers");
    ASSERT_TRUE(g);
    QPushButton *hint = rig.button("CheckersHintButton");
    ASSERT_TRUE(hint && hint->isEnabled());
    hint->click();
    EXPECT_EQ(g->job, "hint");
    rig.finish_job(g);
    EXPECT_EQ(g->play->hint.size(), 2u);
    EXPECT_EQ(g->hint_cells().size(), 2u);
    g->chooser = [](const json &, const std::string &, const JobStop &) { return json{{"error", "нет"}}; };
    // Emptied by hand, so that cells left from the first hint cannot be taken for a result of the
    // failed one.
    g->play->hint = json::array();
    hint->click();
    rig.finish_job(g);
    EXPECT_TRUE(g->play->hint.empty());
    EXPECT_EQ(g->turn(), 1);
}
