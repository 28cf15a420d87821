/*
 * Plays the maze through the program's real window and checks what the player sees against what
 * the store holds. Steps come from keys, the arrow pad, drags or direct calls, and the tests
 * follow them into the move count, the saved games and the solved count. A maze is stored from its
 * first step on, leaves the saved games when solved or reset, and can be reopened by its id. The
 * tests flush pending work after direct calls that change pages or raise dialogs, before they look
 * at the result.
 */
#include "maze_fixture.h"

#include "foundation/app_paths.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMouseEvent>
#include <QTest>

using nlohmann::json;

namespace {

// Both tables are indexed by direction, 0 up to 3 left, so a step from way_to_exit picks its key
// directly.
const Qt::Key kArrows[4] = {Qt::Key_Up, Qt::Key_Right, Qt::Key_Down, Qt::Key_Left};
const Qt::Key kWasd[4] = {Qt::Key_W, Qt::Key_D, Qt::Key_S, Qt::Key_A};

// Walks `steps` with the keys, arrows and letters in turn.
void walk_with_keys(MazeGame *game, const std::vector<int> &steps)
{
    for (size_t i = 0; i < steps.size(); ++i)
        QTest::keyClick(game->board, (i % 2 ? kWasd : kArrows)[steps[i]]);
}

int moves(const MazeGame *game)
{
    return game->state["moves"].get<int>();
}

} // namespace

TEST(MazeGame, AWalkToTheExitIsCountedOnceOnTheDetailPage)
{
    MazeWindow w(false, QSize(402, 860), 0);
    ASSERT_TRUE(w.click("Mode_solo"));
    MazeGame *game = w.game();
    ASSERT_TRUE(game);
    EXPECT_EQ(game->state["difficulty"], 0);
    EXPECT_EQ(game->status->text(), "Найдите свет в конце леса");

    const std::vector<int> way = way_to_exit(game->state);
    // The walk is split before its last step, and the first part needs at least one step for the
    // maze to be stored.
    ASSERT_GE(way.size(), 2u);
    walk_with_keys(game, std::vector<int>(way.begin(), way.end() - 1));
    EXPECT_EQ(w.store()->saved_games().size(), 1u);
    // The last step moves the maze from the saved games to the solved count.
    walk_with_keys(game, {way.back()});
    EXPECT_EQ(game->status->text(), "Выход найден!");
    EXPECT_EQ(game->caption->text(), QStringLiteral("Лёгкая · Ходов: %1").arg(way.size()));
    EXPECT_EQ(w.store()->counts("maze", "easy")["X"], 1);
    EXPECT_TRUE(w.store()->saved_games().empty());
    // A solved maze takes no more steps.
    walk_with_keys(game, {MazeRules::OPPOSITE[size_t(way.back())]});
    // The step back is open, since the last step came through it, so only the solved state can
    // have refused it.
    EXPECT_EQ(moves(game), int(way.size()));

    // Walked again after a reset, it is not counted twice. A click on a button
    // of the screen leaves the keys with the board, and so does the dialog.
    QTest::mouseClick(w.button("MazeReset"), Qt::LeftButton);
    MazeWindow::flush();
    ASSERT_TRUE(w.confirm("Начать"));
    EXPECT_EQ(moves(game), 0);
    QTest::mouseClick(w.button("MazeArrow0"), Qt::LeftButton);   // into the border: no step
    for (size_t i = 0; i < way.size(); ++i) {
        // The keys go to whatever has the focus, not straight to the board, so a button or dialog
        // that kept the focus would fail here.
        QWidget *focus = QApplication::focusWidget();
        ASSERT_EQ(focus, game->board.data()) << (focus ? focus->metaObject()->className() : "no focus");
        QTest::keyClick(focus, (i % 2 ? kWasd : kArrows)[way[i]]);
    }
    EXPECT_EQ(game->state["outcome"], "solved");
    EXPECT_EQ(w.store()->counts("maze", "easy")["X"], 1);

    ASSERT_TRUE(w.click("GameBack"));
    EXPECT_EQ(w.m.current_page, "detail");
    const QStringList texts = w.texts();
    const int stats = int(texts.indexOf("Статистика"));
    ASSERT_GE(stats, 0) << texts.join(" | ").toStdString();
    // The whole rest of the page is compared, so a second level or a count of 2 would show up as
    // well.
    EXPECT_EQ(texts.mid(stats + 1), QStringList({"Сложность", "Лёгкая", "Пройдено", "1"}));
    EXPECT_FALSE(texts.contains("Незавершённые игры"));

    ASSERT_TRUE(w.click("MazeStatsReset"));
    ASSERT_TRUE(w.confirm("Сбросить"));
    EXPECT_EQ(w.store()->counts("maze", "easy")["X"], 0);
    EXPECT_FALSE(w.texts().contains("Статистика"));
}

TEST(MazeGame, StoresAfterEveryStepAndNeverAnUntouchedMaze)
{
    MazeWindow w;
    ASSERT_TRUE(w.click("Mode_solo"));
    MazeGame *game = w.game();
    ASSERT_TRUE(game);
    EXPECT_EQ(game->state["difficulty"], 1);
    EXPECT_EQ(game->puzzle_id.size(), 32);
    EXPECT_TRUE(w.store()->saved_games().empty());

    // A wall does nothing; the pad steps through an opening.
    const int open = open_direction(game->state);
    // The player stands in the top-left cell, where up is the border. If the bit for right, 2, is
    // set, up serves as the wall; otherwise right itself is closed.
    const int closed = (game->state["cells"][0].get<int>() & 2) ? 0 : 1;
    ASSERT_TRUE(w.click(QStringLiteral("MazeArrow%1").arg(closed)));
    EXPECT_EQ(moves(game), 0);
    ASSERT_TRUE(w.click(QStringLiteral("MazeArrow%1").arg(open)));
    EXPECT_EQ(moves(game), 1);
    json saved = w.store()->saved_games();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0]["id"], game->puzzle_id.toStdString());
    EXPECT_EQ(saved[0]["state"]["moves"], 1);

    // The rules dialog holds the player still.
    ASSERT_TRUE(w.click("MazeHelpButton"));
    EXPECT_TRUE(game->help_open);
    ASSERT_TRUE(w.button("Понятно"));
    // The way back is open and step is called directly, past the dialog, so it is the open help
    // that stops the player.
    game->step(MazeRules::OPPOSITE[size_t(open)]);
    EXPECT_EQ(moves(game), 1);
    ASSERT_TRUE(w.click("Понятно"));
    EXPECT_FALSE(game->help_open);

    // A reset removes the stored maze; the next step stores it again.
    ASSERT_TRUE(w.click("MazeReset"));
    ASSERT_TRUE(w.confirm("Начать"));
    EXPECT_TRUE(w.store()->saved_games().empty());
    // A drag of 40 px steps once: 6 px are left over at the release.
    const QPointF from = QRectF(game->board->rect()).center();
    const QPointF to = from + QPointF(MazeRules::DX[size_t(open)] * 40, MazeRules::DY[size_t(open)] * 40);
    // Qt wants the button that caused the event first and the buttons held after it second: a move
    // has no cause but the left button held, and a release has the left as cause and none held.
    QMouseEvent press(QEvent::MouseButtonPress, from, game->board->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton, {});
    QMouseEvent drag(QEvent::MouseMove, to, game->board->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
    QMouseEvent release(QEvent::MouseButtonRelease, to, game->board->mapToGlobal(to), Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(game->board, &press);
    QApplication::sendEvent(game->board, &drag);
    QApplication::sendEvent(game->board, &release);
    EXPECT_EQ(moves(game), 1);
    EXPECT_EQ(w.store()->saved_games().size(), 1u);

    // A new maze asks first, then keeps this one among the unfinished.
    const QString first = game->puzzle_id;
    ASSERT_TRUE(w.click("MazeNewGame"));
    ASSERT_TRUE(w.confirm("Начать"));
    EXPECT_NE(game->puzzle_id, first);
    EXPECT_EQ(moves(game), 0);
    saved = w.store()->saved_games();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0]["id"], first.toStdString());
    // An untouched maze is replaced without a question.
    const QString second = game->puzzle_id;
    ASSERT_TRUE(w.click("MazeNewGame"));
    EXPECT_NE(game->puzzle_id, second);
    EXPECT_FALSE(Modal::find(&w.m, "TicActionDialog"));

    // Leaving an untouched maze stores nothing.
    ASSERT_TRUE(w.click("GameBack"));
    // The one row left is the first maze; neither of the two untouched ones after it was added.
    EXPECT_EQ(w.store()->saved_games().size(), 1u);
}

TEST(MazeGame, ADamagedSavedMazeStartsANewOneAndStaysStored)
{
    MazeWindow w;
    MazeRules::Rng rng(9);
    const json good = MazeRules::generate(rng, 2);
    const std::string id(32, 'a');
    json bad = good;
    // One wrong cell is enough for the whole maze to be refused.
    bad["cells"][0] = 16;
    ASSERT_TRUE(w.store()->save_game(id, {{"id", id}, {"state", bad}}));
    const std::string text_id(32, 'b');
    ASSERT_TRUE(w.store()->save_game(text_id, {{"id", text_id}, {"state", "not a maze"}}));

    // Two kinds of damage: a state with the right shape but a bad cell, and a state that is no
    // object at all.
    for (const std::string &broken : {id, text_id}) {
        w.m.maze_resume_id = QString::fromStdString(broken);
        w.m._start_game("solo");
        MazeWindow::flush();
        MazeGame *game = w.game();
        ASSERT_TRUE(game);
        EXPECT_NE(game->puzzle_id.toStdString(), broken);
        EXPECT_EQ(moves(game), 0);
        // Still the two damaged rows: they are not deleted, and the new maze has no step yet, so
        // it is not stored.
        EXPECT_EQ(w.store()->saved_games().size(), 2u);
    }

    // Saved as reals, as other programs write whole numbers, a sound maze opens.
    json reals = good;
    reals["moves"] = 3.0;
    reals["position"] = {0.0, 0.0};
    ASSERT_TRUE(w.store()->save_game(id, {{"id", id}, {"state", reals}}));
    w.m.maze_resume_id = QString::fromStdString(id);
    w.m._start_game("solo");
    MazeWindow::flush();
    ASSERT_TRUE(w.game());
    EXPECT_EQ(w.game()->puzzle_id.toStdString(), id);
    EXPECT_EQ(w.game()->state["moves"], 3);
    // The JSON library finds 3 and 3.0 equal, so the line above would pass for a real too; this
    // one shows that the number was turned into an integer.
    EXPECT_TRUE(w.game()->state["moves"].is_number_integer());
    // The id is used up by the start, so a later new game does not reopen this maze.
    EXPECT_TRUE(w.m.maze_resume_id.isEmpty());
}

TEST(MazeGame, AHalfWalkedMazeResumesAfterARestart)
{
    const QString file = AppPaths::userFile("maze.sqlite3");
    // A file left by an earlier run would add its own mazes to the list checked below.
    QFile::remove(file);
    QString id;
    json state;
    {
        // The inner block ends this window before the next one opens the same file, so what the
        // second one shows must come from the disk.
        MazeWindow w(true, QSize(402, 860), 2);
        ASSERT_TRUE(w.click("Mode_solo"));
        MazeGame *game = w.game();
        ASSERT_TRUE(game);
        const std::vector<int> way = way_to_exit(game->state);
        // Four steps are taken from the way, which must be at least that long; the 4 appears again
        // in the page's list and in the caption below.
        walk_with_keys(game, std::vector<int>(way.begin(), way.begin() + 4));
        id = game->puzzle_id;
        state = game->state;
        ASSERT_TRUE(w.click("GameBack"));
        EXPECT_EQ(w.m.current_page, "detail");
    }
    {
        // Opened at level 0 on purpose: the 2 found in the settings after the resume can then only
        // come from the saved maze.
        MazeWindow w(true, QSize(402, 860), 0);
        const QStringList texts = w.texts();
        const int saved = int(texts.indexOf("Незавершённые игры"));
        ASSERT_GE(saved, 0) << texts.join(" | ").toStdString();
        EXPECT_EQ(texts.mid(saved + 1, 4), QStringList({"Сложность", "Сложная", "Ходов", "4"}));
        ASSERT_TRUE(w.click("ResumeButton"));
        MazeGame *game = w.game();
        ASSERT_TRUE(game);
        EXPECT_EQ(game->puzzle_id, id);
        EXPECT_EQ(game->state, state);
        EXPECT_EQ(game->caption->text(), "Сложная · Ходов: 4 · Видна только ближайшая тропа");
        // The level of the resumed maze is the one a new maze gets.
        EXPECT_EQ(w.m.settings["maze_difficulty"], 2);
        ASSERT_TRUE(w.click("MazeNewGame"));
        ASSERT_TRUE(w.confirm("Начать"));
        EXPECT_EQ(game->state["difficulty"], 2);
        EXPECT_NE(game->puzzle_id, id);
    }
    QFile::remove(file);
}

TEST(MazeGame, LevelTabsStoreTheChoiceAndRebuildThePage)
{
    MazeWindow w;
    // The repeated 0 clicks a tab that is already active, which must leave the choice as it is.
    for (int level : {2, 0, 0, 1}) {
        ASSERT_TRUE(w.click(QStringLiteral("Tab_%1").arg(level)));
        EXPECT_EQ(w.m.settings["maze_difficulty"], level);
        // The button is looked up again after the click, because the page and its tabs have been
        // rebuilt.
        EXPECT_TRUE(w.button(QStringLiteral("Tab_%1").arg(level))->property("active").toBool());
        EXPECT_TRUE(w.texts().contains(MazeRules::DESCRIPTIONS[level]));
    }
    // An out-of-range stored level reads as the nearest one.
    w.m.settings["maze_difficulty"] = 7;
    w.m._show_page("detail");
    MazeWindow::flush();
    EXPECT_TRUE(w.button("Tab_2")->property("active").toBool());
}

TEST(MazeGame, ARebuildOfTheWindowReopensTheSameMaze)
{
    MazeWindow w;
    ASSERT_TRUE(w.click("Mode_solo"));
    const QString untouched = w.game()->puzzle_id;
    // A maze without a step was never stored: the rebuild brings a new one.
    ASSERT_TRUE(w.m._rebuild());
    MazeWindow::flush();
    // The game is asked for anew after a rebuild; a pointer kept from before could belong to the
    // old window content.
    ASSERT_TRUE(w.game());
    EXPECT_NE(w.game()->puzzle_id, untouched);

    const std::vector<int> way = way_to_exit(w.game()->state);
    // Steps make the maze a stored one, which is what lets the next rebuild find it again.
    for (int i = 0; i < 3; ++i)
        w.game()->step(way[size_t(i)]);
    const QString id = w.game()->puzzle_id;
    const json state = w.game()->state;
    ASSERT_TRUE(w.m._rebuild());
    MazeWindow::flush();
    ASSERT_TRUE(w.game());
    EXPECT_EQ(w.game()->puzzle_id, id);
    EXPECT_EQ(w.game()->state, state);
    EXPECT_TRUE(w.m.maze_resume_id.isEmpty());
}

TEST(MazeGame, AFailingStoreIsReportedOnceAndKeepsThePlayer)
{
    MazeWindow w;
    ASSERT_TRUE(w.click("Mode_solo"));
    MazeGame *game = w.game();
    ASSERT_TRUE(game);
    // With the store closed, the saves after each step fail from here on.
    w.store()->close();
    const auto notices = [&] {
        int n = 0;
        // Counts the dialogs now open under this title; the comparison adds 1 or 0.
        for (Modal *dialog : Modal::group(&w.m))
            n += dialog->title == "Лабиринт";
        return n;
    };
    const std::vector<int> way = way_to_exit(game->state);
    game->step(way[0]);
    MazeWindow::flush();
    EXPECT_EQ(moves(game), 1);
    EXPECT_EQ(notices(), 1);
    game->step(way[1]);
    MazeWindow::flush();
    // The failed save does not take the step back, and the open notice does not hold the player as
    // the help dialog does.
    EXPECT_EQ(moves(game), 2);
    EXPECT_EQ(notices(), 1);
    EXPECT_FALSE(game->save_progress());

    // A confirmed new maze waits for a save that works.
    const QString id = game->puzzle_id;
    game->new_round();
    ASSERT_TRUE(w.confirm("Начать"));
    // The same id after the confirmation: replacing the maze now would lose a walk that is stored
    // nowhere.
    EXPECT_EQ(game->puzzle_id, id);
    // Leaving asks instead of dropping the walk silently.
    ASSERT_TRUE(w.click("GameBack"));
    EXPECT_EQ(w.m.current_page, "play");
    EXPECT_TRUE(Modal::find(&w.m, "LeaveGameDialog"));
}

