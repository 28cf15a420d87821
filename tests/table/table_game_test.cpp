/*
 * Drives the solo sudoku screen inside a real window. A test lets the worker generate a puzzle or
 * puts a known one in its place, then presses cells, digits, buttons and keys and reads back the
 * screen's fields, its labels and the store. Once play() has swapped the clock, time moves only
 * when a test adds to rig.t, so elapsed times can be compared exactly. Dialogs are answered by
 * emitting their signals, and a flush follows so that the screen has taken the answer before the
 * next check.
 */
#include "table_game_fixture.h"

#include "app/ui/modal.h"
#include "foundation/json_reader.h"
#include "table/table_board.h"

#include <QRegularExpression>
#include <SQLiteCpp/SQLiteCpp.h>

#include <QKeyEvent>
#include <QTest>
#include <gtest/gtest.h>

using nlohmann::json;

namespace {

// A game with a fixed puzzle whose open cells are `empty`.
TableGame *fixed(SudokuRig &rig, std::initializer_list<int> empty)
{
    // play() waits for the generator first, so that its result does not land on top of the puzzle
    // set below. The id and the elapsed time stay those of the generated game.
    TableGame *g = rig.play();
    if (g) {
        g->state = SudokuRig::puzzle(empty);
        g->selected = -1;
        // The state was written past the screen's methods, so labels and buttons have to be
        // brought up to date by hand.
        g->refresh();
    }
    return g;
}

// The digit that cell i holds now, cells counted row by row from 0 to 80; 0 means empty.
int cell(const TableGame *g, int i) { return g->state["board"][i].get<int>(); }

// Delivers a key press straight to the screen and returns once it has been handled, whatever has
// the focus. The scan code stays 0 unless given, which leaves the handler only the key and the
// text to go by.
void key(TableGame *g, int k, const QString &text = {}, quint32 scan = 0)
{
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, scan, 0, 0, text);
    QApplication::sendEvent(g, &press);
}

} // namespace

TEST(TableGameSudoku, StartsAPlayablePuzzleFromTheCard)
{
    SudokuRig rig;
    TableGame *g = rig.play();
    ASSERT_TRUE(g);
    EXPECT_EQ(g->state["board"].size(), 81u);
    EXPECT_EQ(g->puzzle_id.size(), 32);
    // The id becomes part of the slot name a game is saved under, so two calls in a row must not
    // give the same one.
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}$").match(g->puzzle_id).hasMatch());
    EXPECT_NE(TableGame::new_puzzle_id(), TableGame::new_puzzle_id());
    EXPECT_TRUE(g->status->text().startsWith("Заполнено"));
}

TEST(TableGameSudoku, DigitsNotesAndGivens)
{
    SudokuRig rig;
    // Cells 0, 1 and 40 are open, with 1, 2 and 9 as their solution; cell 2 is a given 3.
    TableGame *g = fixed(rig, {0, 1, 40});
    ASSERT_TRUE(g);
    // A given can be selected, but the digits stay off and change nothing.
    g->_cell(2);
    EXPECT_EQ(g->selected, 2);
    EXPECT_FALSE(rig.button("Digit_5")->isEnabled());
    const int given = cell(g, 2);
    // Tries a digit other than the given: 3 makes it 4, and a 9 would wrap to 1. The direct call
    // goes round the disabled button, so the refusal has to come from _digit itself.
    g->_digit(given == 9 ? 1 : given + 1);
    EXPECT_EQ(cell(g, 2), given);

    g->_cell(0);
    EXPECT_TRUE(rig.button("Digit_5")->isEnabled());
    rig.button("Digit_5")->click();
    // The solution here is 1, yet 5 goes in: a wrong digit is entered like a right one.
    EXPECT_EQ(cell(g, 0), 5);
    rig.button("Digit_5")->click(); // the digit the cell shows erases it
    EXPECT_EQ(cell(g, 0), 0);

    rig.button("NotesButton")->click();
    EXPECT_TRUE(g->notes_mode);
    g->_digit(3);
    g->_digit(7);
    EXPECT_EQ(g->state["notes"][0], (json{3, 7}));
    g->_digit(3); // toggles the note off, it does not erase
    // Braces round a single number build the array [7], not the number 7.
    EXPECT_EQ(g->state["notes"][0], json{7});
    // A note on a filled cell does nothing.
    g->notes_mode = false;
    g->_cell(1);
    g->_digit(4);
    g->notes_mode = true;
    g->_digit(6);
    EXPECT_EQ(g->state["notes"][1], json::array());
    EXPECT_EQ(cell(g, 1), 4);

    // A hint fills the selected cell from the solution and is counted.
    g->notes_mode = false;
    g->_cell(40);
    rig.button("HintButton")->click();
    // Row 4, column 4 gives (12 + 1 + 4) % 9 + 1 = 9.
    EXPECT_EQ(cell(g, 40), SudokuRig::solution_at(40));
    EXPECT_EQ(g->detail->text(), QStringLiteral("Лёгкое · Подсказки: 1"));
}

TEST(TableGameSudoku, SolvedPuzzleIsRecordedOnce)
{
    SudokuRig rig;
    // With one open cell a single right digit ends the puzzle: row 1, column 1 gives (3 + 0 + 1) %
    // 9 + 1 = 5.
    TableGame *g = fixed(rig, {10});
    ASSERT_TRUE(g);
    // No _tick call follows, so these 61 seconds reach the stored result only if entering the
    // digit counts them.
    rig.t += 61000;
    g->_cell(10);
    g->_digit(SudokuRig::solution_at(10));
    EXPECT_TRUE(g->solved());
    EXPECT_EQ(g->status->text(), "Судоку решено!");
    EXPECT_FALSE(rig.button("Digit_1")->isEnabled());
    EXPECT_FALSE(rig.button("PauseButton")->isEnabled());
    // Saving a solved puzzle reports success again and again but adds one result, and leaves
    // nothing among the games to resume.
    EXPECT_TRUE(g->save_progress());
    EXPECT_TRUE(g->save_progress());
    EXPECT_EQ(rig.store()->stats("easy")["count"], 1);
    EXPECT_EQ(rig.store()->stats("easy")["best_ms"], 61000);
    EXPECT_TRUE(rig.store()->saved_games().empty());
    // After a solved puzzle a new one starts without asking.
    const QString before = g->puzzle_id;
    rig.button("NewGameButton")->click();
    // The id changes within the click, before the new puzzle's job is waited for.
    EXPECT_NE(g->puzzle_id, before);
    EXPECT_FALSE(Modal::find(&rig.m, "TableNewGameDialog"));
}

TEST(TableGameSudoku, TimeStandsStillWhilePausedHelpedOrGenerating)
{
    SudokuRig rig;
    TableGame *g = fixed(rig, {0, 1});
    ASSERT_TRUE(g);
    // play() resets the clock's last reading but not the elapsed time, so anything counted before
    // the swap is cleared here.
    g->elapsed_ms = 0;
    rig.t += 3000;
    g->_tick();
    EXPECT_EQ(g->elapsed_ms, 3000);
    EXPECT_EQ(g->timer_label->text(), "00:03");

    rig.button("PauseButton")->click();
    EXPECT_TRUE(g->paused);
    EXPECT_EQ(g->status->text(), "Пауза");
    EXPECT_FALSE(g->clock.isActive());
    rig.t += 5000;
    // Called by hand although the timer is off: a tick that still arrives during a pause must add
    // nothing.
    g->_tick();
    EXPECT_EQ(g->elapsed_ms, 3000);
    // Presses on the cover select nothing.
    g->_cell(0);
    EXPECT_EQ(g->selected, -1);
    rig.button("PauseButton")->click();
    EXPECT_FALSE(g->paused);

    // Help pauses a running puzzle and closing it resumes.
    rig.button("HelpButton")->click();
    Modal *help = Modal::find(&rig.m, "SudokuHelp");
    ASSERT_TRUE(help);
    EXPECT_TRUE(g->help_open);
    EXPECT_TRUE(g->paused);
    rig.t += 4000;
    g->_tick();
    EXPECT_EQ(g->elapsed_ms, 3000);
    emit help->confirmed();
    rig.flush();
    EXPECT_FALSE(g->help_open);
    EXPECT_FALSE(g->paused);

    // Help on a paused puzzle leaves it paused.
    g->_toggle_pause();
    // Closing the help may lift only a pause that the help itself set; this one was the player's.
    g->_show_help();
    emit Modal::find(&rig.m, "SudokuHelp")->canceled();
    rig.flush();
    EXPECT_TRUE(g->paused);
    g->_toggle_pause();

    // The job name alone marks the screen as busy; no worker runs here. The 2000 ms are dropped,
    // not put off: the next tick of 1000 gives 4000, while a last_tick left behind would give
    // 6000.
    g->job = QStringLiteral("generate");
    rig.t += 2000;
    g->_tick();
    EXPECT_EQ(g->elapsed_ms, 3000);
    g->job.clear();
    rig.t += 1000;
    g->_tick();
    EXPECT_EQ(g->elapsed_ms, 4000);

    // Losing focus pauses; nothing resumes it but the player.
    g->_focus_lost();
    EXPECT_TRUE(g->paused);
}

TEST(TableGameSudoku, KeysDigitsNotesAndDialogs)
{
    SudokuRig rig;
    TableGame *g = fixed(rig, {0, 1});
    ASSERT_TRUE(g);
    g->_cell(0);
    key(g, Qt::Key_4, "4");
    EXPECT_EQ(cell(g, 0), 4);
    key(g, Qt::Key_Backspace);
    EXPECT_EQ(cell(g, 0), 0);
    key(g, Qt::Key_N, "n");
    EXPECT_TRUE(g->notes_mode);
    // The event carries the Cyrillic letter as key and text but no scan code, so the handler has
    // to know the letter. Notes must go off, or the 6 below would become a note.
    key(g, 0x0422, QStringLiteral("т")); // the same key on a Russian layout
    EXPECT_FALSE(g->notes_mode);
    key(g, Qt::Key_6, "6");
    EXPECT_EQ(cell(g, 0), 6);
    key(g, Qt::Key_0, "0");
    EXPECT_EQ(cell(g, 0), 0);

    rig.button("NewGameButton")->click(); // asks first: the puzzle is running
    ASSERT_TRUE(Modal::find(&rig.m, "TableNewGameDialog"));
    // The event goes to the screen itself, past the open dialog, so the screen has to refuse it
    // while the question stands.
    key(g, Qt::Key_7, "7");
    EXPECT_EQ(cell(g, 0), 0);
    emit Modal::find(&rig.m, "TableNewGameDialog")->canceled();
    rig.flush();
    key(g, Qt::Key_7, "7");
    EXPECT_EQ(cell(g, 0), 7);
}

TEST(TableGameSudoku, CompactBelow650Pixels)
{
    SudokuRig rig;
    TableGame *g = rig.play();
    ASSERT_TRUE(g);
    // The checks follow with no turn of the event loop, so the layout must switch within the
    // resize itself.
    g->resize(402, 649);
    EXPECT_TRUE(g->compact_layout);
    EXPECT_EQ(g->layout_box->spacing(), 6);
    EXPECT_EQ(g->status->font().pixelSize(), 15);
    g->resize(402, 650);
    // A resize is held to the widget's minimum and maximum size. If either got in the way, the
    // checks below would measure another height, so both limits are printed.
    ASSERT_EQ(g->height(), 650) << g->maximumHeight() << " " << g->minimumHeight();
    EXPECT_FALSE(g->compact_layout);
    EXPECT_EQ(g->layout_box->spacing(), 10);
    EXPECT_EQ(g->detail->font().pixelSize(), 12);
}

TEST(TableGameSudoku, ResetKeepsThePuzzleAndDropsTheSave)
{
    SudokuRig rig;
    TableGame *g = fixed(rig, {0, 1});
    ASSERT_TRUE(g);
    g->_cell(0);
    g->_digit(SudokuRig::solution_at(0));
    // Entering a digit saves at once, which gives the reset below a row to remove.
    EXPECT_EQ(rig.store()->saved_games().size(), 1u);
    rig.button("ResetButton")->click();
    Modal *ask = Modal::find(&rig.m, "SudokuResetDialog");
    ASSERT_TRUE(ask);
    emit ask->confirmed();
    rig.flush();
    EXPECT_EQ(cell(g, 0), 0);
    EXPECT_EQ(g->elapsed_ms, 0);
    EXPECT_EQ(g->state["givens"], SudokuRig::puzzle({0, 1})["givens"]);
    EXPECT_TRUE(rig.store()->saved_games().empty());
}

TEST(TableGameSudoku, ResumeKeepsTimeNotesAndSelection)
{
    SudokuRig rig;
    TableGame *g = fixed(rig, {0, 1, 2});
    ASSERT_TRUE(g);
    g->_cell(1);
    g->_digit(SudokuRig::solution_at(1));
    g->notes_mode = true;
    g->_cell(2);
    g->_digit(8);
    // No _tick follows, so leaving the page has to count these 42 seconds before it saves.
    rig.t += 42000;
    const QString id = g->puzzle_id;
    rig.m._show_page(QStringLiteral("detail")); // leaving saves
    // play() looks the screen up by object name, so an old one waiting for deletion must be gone
    // first.
    rig.flush();
    TableGame *back = rig.play(id);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->puzzle_id, id);
    EXPECT_EQ(back->elapsed_ms, 42000);
    EXPECT_EQ(back->selected, 2);
    EXPECT_TRUE(back->notes_mode);
    EXPECT_EQ(back->state["notes"][2], json{8});
    EXPECT_EQ(back->state["board"][1], SudokuRig::solution_at(1));
}

// Each row spoils one part of a stored game; none of them may be resumed, and
// the stored row stays as it was.
TEST(TableGameSudoku, BadStoredRowsStartANewPuzzle)
{
    // In order: 80 cells, a digit above 9, a negative given, a solution that turns from 3 to 4 at
    // the given cell 2, no notes per cell, a note above 9, an owner 3, an error cell past 80, and
    // text for a board.
    const std::function<void(json &)> spoil[] = {
        [](json &s) { s["board"].erase(s["board"].begin()); },
        [](json &s) { s["board"][5] = 12; },
        [](json &s) { s["givens"][3] = -1; },
        [](json &s) { s["solution"][2] = s["solution"][2].get<int>() % 9 + 1; },
        [](json &s) { s["notes"] = json::array(); },
        [](json &s) { s["notes"][4] = {10}; },
        [](json &s) { s["owners"][1] = 3; },
        [](json &s) { s["errors"] = {81}; },
        [](json &s) { s["board"] = "x"; },
    };
    for (size_t k = 0; k < std::size(spoil); ++k) {
        SCOPED_TRACE(k);
        SudokuRig rig;
        json state = SudokuRig::puzzle({0, 1});
        // One of the two open cells is filled, so the record is a game in progress and only the
        // spoilt part can be the reason to turn it away.
        state["board"][0] = SudokuRig::solution_at(0);
        spoil[k](state);
        const json record{{"id", "bad"}, {"difficulty", "easy"}, {"state", state}, {"elapsed_ms", 5000}};
        const std::string text = record.dump();
        // Written past save_game, so that the slot holds precisely this text.
        SQLite::Statement q(*rig.store()->db.db(), "INSERT INTO progress (slot, data) VALUES ('solo:bad', ?)");
        q.bind(1, text);
        q.exec();
        TableGame *g = rig.play("bad");
        ASSERT_TRUE(g);
        EXPECT_NE(g->puzzle_id, "bad");
        EXPECT_EQ(g->elapsed_ms, 0);
        EXPECT_EQ(rig.store()->load_game("solo:bad"), JsonReader::parse(text).value_or(json()));
    }
}

TEST(TableGameSudoku, ARecordWithoutIdSavesUnderItsResumeId)
{
    SudokuRig rig;
    json state = SudokuRig::puzzle({0, 1});
    state["board"][0] = SudokuRig::solution_at(0);
    // The slot name carries the id "old" while the record has none, so resuming must take it from
    // the id asked for.
    ASSERT_TRUE(rig.store()->save_game("solo:old", {{"difficulty", "easy"}, {"state", state}, {"elapsed_ms", 7000}}));
    TableGame *g = rig.play("old");
    ASSERT_TRUE(g);
    EXPECT_EQ(g->puzzle_id, "old");
    EXPECT_EQ(g->elapsed_ms, 7000);
    g->_cell(1);
    // Cell 1 wants 2, so 1 goes in. The right digit would fill the last open cell and end the
    // puzzle, and no game in progress would be left to save.
    g->_digit(SudokuRig::solution_at(1) == 1 ? 2 : 1);
    EXPECT_EQ(rig.store()->load_game("solo:old")["id"], "old");
    // An id lost on resume would save under the bare prefix. A slot with nothing in it reads as an
    // empty object.
    EXPECT_EQ(rig.store()->load_game("solo:"), json::object());
}

TEST(TableGameSudoku, AFailedSaveIsReportedOncePerScreen)
{
    SudokuRig rig;
    TableGame *g = fixed(rig, {0, 1, 2});
    ASSERT_TRUE(g);
    // The digit's own save and the two calls below all fail from here on, yet one notice may
    // appear.
    rig.store()->close();
    g->_cell(0);
    g->_digit(SudokuRig::solution_at(0));
    EXPECT_FALSE(g->save_progress());
    EXPECT_FALSE(g->save_progress());
    rig.flush();
    EXPECT_EQ(Modal::group(&rig.m).size(), 1);
    // Leaving asks, since the game could not be kept.
    g->_cell(1);
    rig.m._confirm_leave_game(QStringLiteral("detail"));
    EXPECT_TRUE(Modal::find(&rig.m, QStringLiteral("LeaveGameDialog")));
    EXPECT_EQ(rig.m.current_page, "play");
}
