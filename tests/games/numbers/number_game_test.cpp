/*
 * Plays solo games on the real screen, with real buttons and a real store, and checks the state,
 * the widgets and the saved rows after each step. play puts a hand-written field on screen,
 * saved_ids reads back what was stored, and centre turns a position into a point for mouse events.
 * Taps use positions counted from 0, while pairs, selections, hints and error marks use ids, which
 * begin at 1 here and stay with their numbers when emptied rows are dropped.
 */
#include "number_fixture.h"
#include "number_window.h"

#include <gtest/gtest.h>

#include <QScrollArea>
#include <QScrollBar>
#include <QMouseEvent>
#include <QTest>

using nlohmann::json;

namespace {

// Opens a solo game and puts `s` on the screen as its starting field.
NumberGame *play(NumberWindow &w, const json &s)
{
    if (!w.click("Mode_solo"))
        return nullptr;
    NumberGame *g = w.game();
    if (!g)
        return nullptr;
    // The field is put in place directly, past the store, so nothing is saved until the first
    // action.
    g->state = s;
    g->history = json::array();
    // The new field can have the same epoch as the one just dealt. -1 matches neither, so refresh
    // does not take the old field for the current one.
    g->cached_epoch = -1;
    g->refresh();
    NumberWindow::flush();
    return g;
}

std::vector<std::string> saved_ids(NumberWindow &w)
{
    std::vector<std::string> ids;
    // The store lists the newest game first, and the tests below rely on that order.
    for (const json &g : w.store()->saved_games())
        ids.push_back(g["id"].get<std::string>());
    return ids;
}

QPoint centre(NumberGame *g, int position)
{
    const double unit = g->board->cell_size();
    // The board has a margin of 1 px before its nine columns. Position 13 is column 4 of row 1, so
    // its centre is at 1 + 4.5 and 1 + 1.5 cells.
    return QPoint(int(1 + (position % 9 + 0.5) * unit), int(1 + (position / 9 + 0.5) * unit));
}

} // namespace

TEST(NumberGame, TapsSelectDeselectPairAndMarkRefusedPairs)
{
    NumberWindow w;
    NumberGame *g = play(w, state_of({"12.....5.", "9........"}));
    ASSERT_TRUE(g);
    g->choose_cell(0);
    // `selected` holds the id of the number, so position 0 gives 1; -1 means no selection.
    EXPECT_EQ(g->selected, 1);
    g->choose_cell(0);
    EXPECT_EQ(g->selected, -1) << "a second tap deselects";

    g->choose_cell(0);
    g->choose_cell(1);
    EXPECT_EQ(g->selected, -1);
    // Two numbers pair when they are equal or add up to 10; 1 and 2 do neither.
    EXPECT_EQ(g->errors, (std::vector<int64_t>{1, 2})) << "1 and 2 do not pair";
    EXPECT_EQ(g->state["pairs"], 0);
    // Runs the pending delays at once, so the test does not have to wait for the marks to fade.
    w.run_waits();
    EXPECT_TRUE(g->errors.empty()) << "the marks fade after a moment";

    g->choose_cell(2);
    EXPECT_EQ(g->selected, -1) << "an emptied cell is not a number";
    g->choose_cell(7);
    g->choose_cell(9);
    EXPECT_EQ(g->state["pairs"], 0) << "5 and 9 do not pair";
    // Position 9 lies right below position 0, and 1 + 9 = 10. The marks left by the refused 5 and
    // 9 do not get in the way.
    g->choose_cell(0);
    g->choose_cell(9);
    EXPECT_EQ(g->state["pairs"], 1) << "1 over an emptied row start: the column";
    // Only the applied pair adds to the history; selections and refused pairs do not.
    EXPECT_EQ(g->history.size(), 1u);
    EXPECT_EQ(saved_ids(w), std::vector<std::string>{g->puzzle_id.toStdString()});
}

TEST(NumberGame, UndoToTheStartForgetsTheGameAndTheNextActionSavesItAgainAsNewest)
{
    NumberWindow w;
    // A second saved game shows both that undo removes only its own row and where the row lands
    // when it is saved again.
    ASSERT_TRUE(w.store()->persist("older", with(state_of({"11......."}), json{{"actions", 1}}), json::array()));
    NumberGame *g = play(w, state_of({"11.......", "22.......", "3........"}));
    ASSERT_TRUE(g);
    const json start = g->state;
    EXPECT_FALSE(g->undo_button->isEnabled());
    g->action(json{{"ids", {1, 2}}});
    // The first pair emptied its row, which was dropped, yet ids 10 and 11 still name the two 2s.
    // The lone 3 keeps the field from being solved.
    g->action(json{{"ids", {10, 11}}});
    ASSERT_EQ(g->state["pairs"], 2);
    EXPECT_EQ(saved_ids(w), (std::vector<std::string>{g->puzzle_id.toStdString(), "older"}));
    ASSERT_TRUE(w.click("NumberUndo"));
    ASSERT_TRUE(w.click("NumberUndo"));
    // Compares the whole state, so counters and epoch must return to their first values as well as
    // the board.
    EXPECT_EQ(g->state, start);
    EXPECT_FALSE(g->undo_button->isEnabled());
    EXPECT_EQ(saved_ids(w), std::vector<std::string>{"older"}) << "back at its start the game is not kept";
    g->action(json{{"ids", {1, 2}}});
    EXPECT_EQ(saved_ids(w), (std::vector<std::string>{g->puzzle_id.toStdString(), "older"}))
        << "saved again, as the newest";
}

TEST(NumberGame, ResetReturnsToTheStartingFieldUnderTheSameId)
{
    NumberWindow w;
    NumberGame *g = play(w, state_of({"11.......", "22......."}, "infinite"));
    ASSERT_TRUE(g);
    const json start = g->state;
    const QString id = g->puzzle_id;
    g->action(json{{"ids", {1, 2}}});
    EXPECT_EQ(g->state["score"], 10);
    ASSERT_TRUE(w.click("NumberReset"));
    // Resetting a started game asks first; nothing has changed until this answer.
    ASSERT_TRUE(w.confirm("Сбросить"));
    EXPECT_EQ(g->state, start);
    EXPECT_EQ(g->state["score"], 0);
    EXPECT_TRUE(g->history.empty());
    EXPECT_EQ(g->puzzle_id, id);
    // A game back at its start has no saved row, just as after undoing every action.
    EXPECT_TRUE(w.store()->saved_games().empty());
    EXPECT_EQ(w.store()->summary("infinite")["best"], 0) << "its statistics row went with it";
}

TEST(NumberGame, AddWaitsForTheLastPairAndAHintWithoutPairFocusesIt)
{
    NumberWindow w;
    NumberGame *g = play(w, state_of({"1.2.3.4..", "55......."}));
    ASSERT_TRUE(g);
    EXPECT_FALSE(g->add_button->isEnabled()) << "a pair is left";
    ASSERT_TRUE(w.click("NumberHint"));
    // The 5s sit at positions 9 and 10, so their ids are 10 and 11. The numbers of the first row
    // do not pair with each other or with them.
    EXPECT_EQ(g->hint_ids, (std::vector<int64_t>{10, 11}));
    EXPECT_EQ(g->state["epoch"], 0) << "a hint changes nothing";
    // Any tap ends the hint; this one also selects the first 5, and the next tap completes the
    // pair.
    g->choose_cell(9);
    EXPECT_TRUE(g->hint_ids.empty());
    g->choose_cell(10);
    // The emptied second row is gone, which leaves nine cells and no pair.
    ASSERT_EQ(g->state["board"].size(), 9u);
    EXPECT_TRUE(g->add_button->isEnabled());
    ASSERT_TRUE(w.click("NumberHint"));
    EXPECT_TRUE(g->hint_ids.empty());
    EXPECT_TRUE(g->add_button->hasFocus());
    ASSERT_TRUE(w.click("NumberAdd"));
    EXPECT_EQ(g->state["board"].size(), 27u);
    EXPECT_EQ(g->state["adds"], 1);
    EXPECT_FALSE(g->add_button->isEnabled());
}

TEST(NumberGame, ASolvedFieldLeavesTheListCountsAndComesBackWithUndo)
{
    NumberWindow w;
    NumberGame *g = play(w, state_of({"37.......", "55......."}));
    ASSERT_TRUE(g);
    g->choose_cell(0);
    g->choose_cell(1);
    // 3 and 7 emptied the first row, so the 5s have moved up to positions 0 and 1 and the same two
    // taps clear the field.
    g->choose_cell(0);
    g->choose_cell(1);
    ASSERT_EQ(g->state["outcome"], "solved");
    EXPECT_EQ(g->status->text(), "Поле очищено!");
    EXPECT_TRUE(g->result_button->isVisible());
    EXPECT_FALSE(g->available());
    // A solved game moves from the list of unfinished games to the statistics, and undo has to
    // reverse both.
    EXPECT_TRUE(w.store()->saved_games().empty());
    EXPECT_EQ(w.store()->summary("classic")["count"], 1);
    ASSERT_TRUE(w.click("NumberUndo"));
    EXPECT_EQ(saved_ids(w), std::vector<std::string>{g->puzzle_id.toStdString()});
    EXPECT_EQ(w.store()->summary("classic")["count"], 0);
    EXPECT_FALSE(g->result_button->isVisible());
}

TEST(NumberGame, NewGameAsksOnlyForAStartedGameAndKeepsIt)
{
    NumberWindow w;
    NumberGame *g = play(w, state_of({"11.......", "22......."}));
    ASSERT_TRUE(g);
    const QString first = g->puzzle_id;
    ASSERT_TRUE(w.click("NumberNewGame"));
    EXPECT_NE(g->puzzle_id, first) << "nothing played: a new game at once";
    // Nothing has been played since the new game was dealt, so its history is still empty and only
    // the field is replaced.
    g->state = state_of({"11.......", "22......."});
    g->refresh();
    g->action(json{{"ids", {1, 2}}});
    const QString second = g->puzzle_id;
    ASSERT_TRUE(w.click("NumberNewGame"));
    // Until the question is answered the old game stays on screen.
    EXPECT_EQ(g->puzzle_id, second);
    ASSERT_TRUE(w.confirm("Начать"));
    EXPECT_NE(g->puzzle_id, second);
    EXPECT_EQ(g->state["board"].size(), 45u);
    // The old game was saved when its pair was played; the new one has no action yet and so no
    // row.
    EXPECT_EQ(saved_ids(w), std::vector<std::string>{second.toStdString()});
}

TEST(NumberGame, ASavedGameResumesWithIntegersAndADamagedOneStartsAnew)
{
    NumberWindow w;
    json s = state_of({"11.......", "22......."}, "infinite");
    json before = s;
    ASSERT_TRUE(NumberRules::apply(s, json{{"ids", {1, 2}}}));
    ASSERT_TRUE(w.store()->persist("kept", s, json::array({before})));
    json broken = s;
    // Gives two cells the same id. The row can still be read, but its state is not playable.
    broken["ids"][0] = broken["ids"][1];
    ASSERT_TRUE(w.store()->persist("broken", broken, json::array({before})));
    // Here the current state is sound and only the undo history is damaged.
    json bad_history = s;
    ASSERT_TRUE(w.store()->persist("bad-history", bad_history, json::array({json{{"board", "x"}}})));

    w.m._show_page("detail");
    NumberWindow::flush();
    // The page leaves out the row with the repeated id, because it looks at the current state of
    // each game.
    EXPECT_EQ(w.texts().count("Бесконечный"), 3) << "the tab and two saved games that can be played";

    w.m.number_resume_id = "kept";
    w.m._start_game("solo");
    NumberWindow::flush();
    NumberGame *g = w.game();
    ASSERT_TRUE(g);
    EXPECT_EQ(g->puzzle_id, "kept");
    EXPECT_EQ(g->state, s);
    // In this JSON library 10 and 10.0 compare as equal, so the comparison above would pass even
    // if loading had turned the integers into floating-point numbers.
    EXPECT_TRUE(g->state["score"].is_number_integer());
    EXPECT_TRUE(g->history[0]["board"][0].is_number_integer());
    // This undo reaches the starting field, which also removes the row of the kept game; the count
    // at the end depends on it.
    ASSERT_TRUE(w.click("NumberUndo"));
    EXPECT_EQ(g->state, before);

    for (const char *id : {"broken", "bad-history"}) {
        w.m.number_resume_id = id;
        w.m._start_game("solo");
        NumberWindow::flush();
        g = w.game();
        ASSERT_TRUE(g);
        EXPECT_NE(g->puzzle_id, id) << id << " is treated as absent";
        // A fresh classic or endless field has five rows of nine.
        EXPECT_EQ(g->state["board"].size(), 45u);
    }
    // Three rows were stored and undo removed one. The two new games were never played, so they
    // added none.
    EXPECT_EQ(w.store()->saved_games().size(), 2u) << "the damaged rows stay untouched";
}

TEST(NumberGame, AFailedSaveIsReportedOnceAndKeepsThePlayer)
{
    NumberWindow w;
    NumberGame *g = play(w, state_of({"11.......", "22......."}));
    ASSERT_TRUE(g);
    // With the store closed every save fails. The second action fails as well but must not bring
    // up a second notice.
    w.store()->close();
    g->action(json{{"ids", {1, 2}}});
    g->action(json{{"ids", {10, 11}}});
    EXPECT_EQ(w.notices("Не удалось сохранить игру. Проверьте свободное место.", "Совпадения чисел"), 1);
    EXPECT_EQ(g->state["pairs"], 2) << "play goes on";
    EXPECT_FALSE(g->save_progress());
}

TEST(NumberGame, TheBoardTapsWithinEightPixelsAndDragsScroll)
{
    NumberWindow w;
    json s = state_of({"1........"});
    // Adds 30 rows to the first one, far more than the window can show, so there is something to
    // scroll.
    for (int row = 0; row < 30; ++row)
        for (int c = 0; c < 9; ++c) {
            s["board"].push_back(row % 2 == 0 ? 2 : 4);
            s["ids"].push_back(int(s["ids"].size()) + 1);
        }
    s["next_id"] = int(s["ids"].size()) + 1;
    s["board"][int(s["board"].size()) - 1] = 9;
    NumberGame *g = play(w, s);
    ASSERT_TRUE(g);
    QScrollBar *bar = g->scroll->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "a long field scrolls";
    const auto [first, last] = g->board->visible_rows(0, g->scroll->viewport()->height());
    EXPECT_EQ(first, 0);
    EXPECT_LT(last, 31) << "only the rows in view are drawn";

    NumberBoard *b = g->board;
    QTest::mousePress(b, Qt::LeftButton, {}, centre(g, 0));
    // The release is 6 px across and 5 px down, about 7.8 px in a straight line though 11 px with
    // both added, so the limit is not on the sum.
    QTest::mouseRelease(b, Qt::LeftButton, {}, centre(g, 0) + QPoint(6, 5));
    EXPECT_EQ(g->selected, 1) << "a release within 8 px is a tap";
    QTest::mousePress(b, Qt::LeftButton, {}, centre(g, 0));
    QTest::mouseRelease(b, Qt::LeftButton, {}, centre(g, 0) + QPoint(0, 9));
    // If this counted as a tap, it would deselect the number, so an unchanged selection proves
    // that it was ignored.
    EXPECT_EQ(g->selected, 1) << "farther is no tap";

    const int top = bar->value();
    QTest::mousePress(b, Qt::LeftButton, {}, centre(g, 40));
    // A move with the button held reports no button as changed and the left one as down, so the
    // event is built by hand with both values.
    QMouseEvent drag(QEvent::MouseMove, QPointF(centre(g, 40) - QPoint(0, 60)), b->mapToGlobal(QPointF(centre(g, 40) - QPoint(0, 60))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(b, &drag);
    EXPECT_EQ(bar->value(), top + 60) << "the field follows the finger";
    QTest::mouseRelease(b, Qt::LeftButton, {}, centre(g, 40) - QPoint(0, 60));
    EXPECT_EQ(g->selected, 1) << "a drag chooses nothing";

    // x = 0 is in the margin and the last pixel column is past the ninth cell; neither may be
    // rounded into a cell.
    EXPECT_EQ(b->cell_at(QPoint(0, 5)), -1);
    EXPECT_EQ(b->cell_at(QPoint(b->width() - 1, 5)), -1);
    EXPECT_EQ(b->cell_at(centre(g, 13)), 13);
}

TEST(NumberGame, AHintScrollsItsRowTwentyPixelsBelowTheTop)
{
    NumberWindow w;
    // Rows of these two patterns never pair, above or below each other, so the
    // first pair is the 5 and 5 of row 12; the rows after it only make the field long.
    json board = json::array();
    for (int row = 0; row < 30; ++row) {
        // Row 12 starts with two 5s side by side, and they are the only 5s in the field.
        const char *r = row == 12 ? "553412341" : row % 2 == 0 ? "123412341" : "341234123";
        for (const char *c = r; *c; ++c)
            board.push_back(*c - '0');
    }
    json s = state_of({});
    s["board"] = board;
    for (size_t i = 0; i < board.size(); ++i)
        s["ids"].push_back(int(i) + 1);
    s["next_id"] = int(board.size()) + 1;
    NumberGame *g = play(w, s);
    ASSERT_TRUE(g);
    ASSERT_EQ(NumberRules::find_pair(g->state), json::array({12 * 9 + 1, 12 * 9 + 2}));
    ASSERT_TRUE(w.click("NumberHint"));
    QScrollBar *bar = g->scroll->verticalScrollBar();
    // With a board 360 px wide a cell is 40 px, so row 12 starts at 480 and the view should stop
    // at 460.
    const int expected = int(12 * g->board->width() / 9.0) - 20;
    // A scroll bar cuts off values past its maximum, so with a shorter field the next check would
    // fail for the wrong reason.
    ASSERT_LE(expected, bar->maximum()) << "the view can reach the row";
    EXPECT_EQ(bar->value(), expected);
}
