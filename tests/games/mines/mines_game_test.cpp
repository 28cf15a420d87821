/*
 * Drives the minesweeper screen and its detail page through a real window, by clicking named
 * buttons and by calling the game's own methods, then checks the widgets, the world's meta and the
 * rows in the store. Time is a plain number in the window: a test moves clock_ms forward and calls
 * tick() for the screen to notice it. Starting, resetting or resuming a game can put a new screen
 * in place, so the game pointer is fetched again after such a step. The restart test works on
 * files and clears them before and after itself.
 */
#include "mines_window.h"

#include "games/mines/mines_detail.h"

#include <gtest/gtest.h>

#include <QTest>

using nlohmann::json;

namespace {

// A classic easy field with its two mines in the top corners, so (4, 4) opens
// everything else and wins.
void two_corner_mines(MinesGame *g)
{
    lay(*g->world, {"*.......*"});
}

// Counts the unfinished games offered by the store. Rows in the results table are separate and
// outlive these.
int saved_count(MinesWindow &w)
{
    return int(w.store()->saved_games().size());
}

} // namespace

TEST(MinesGameScreen, ClassicTimeRunsFromTheFirstRevealWithoutPausesOrHelp)
{
    MinesWindow w;
    MinesGame *g = w.play("classic", "easy");
    ASSERT_TRUE(g);
    EXPECT_TRUE(w.button("MinesPause"));
    // These five seconds must be dropped, not held back: the next check expects exactly 1500 after
    // a further 1500 ms.
    w.clock_ms += 5000;
    g->tick();
    EXPECT_EQ(g->world->meta["elapsed"], 0) << "no time before the first reveal";
    // Set by hand instead of opening a cell, so the clock starts while the field stays untouched
    // and no reveal can end the game.
    g->world->meta["started"] = true;
    w.clock_ms += 1500;
    g->tick();
    EXPECT_EQ(g->world->meta["elapsed"], 1500);
    // The first click pauses and the second resumes. The minute between them is ticked but not
    // counted, so one more second gives 1500 + 1000 = 2500.
    ASSERT_TRUE(w.click("MinesPause"));
    w.clock_ms += 60000;
    g->tick();
    ASSERT_TRUE(w.click("MinesPause"));
    w.clock_ms += 1000;
    g->tick();
    EXPECT_EQ(g->world->meta["elapsed"], 2500);
    ASSERT_TRUE(w.click("MinesHelpButton"));
    EXPECT_TRUE(g->help_open);
    // Half a minute under the open help is left out as well. After it closes, 500 ms bring the
    // total to 3000, shown as 00:03.
    w.clock_ms += 30000;
    g->tick();
    Modal *help = Modal::find(g, QStringLiteral("MinesHelp"));
    ASSERT_TRUE(help);
    EXPECT_EQ(help->accept->text(), "Понятно");
    EXPECT_EQ(help->title, "Как играть");
    help->accept->click();
    MinesWindow::flush();
    EXPECT_FALSE(g->help_open);
    w.clock_ms += 500;
    g->tick();
    EXPECT_EQ(g->world->meta["elapsed"], 3000);
    EXPECT_TRUE(g->detail->text().endsWith("00:03"));
}

TEST(MinesGameScreen, TheClockSavesEveryTenthTick)
{
    MinesWindow w;
    MinesGame *g = w.play("infinite");
    ASSERT_TRUE(g);
    EXPECT_FALSE(w.button("MinesPause")) << "no pause in the endless variant";
    // A flag counts as a move, so this writes the row, with the camera on the middle of cell (4,
    // 4), that is 4.5.
    g->choose({4, 4}, true);
    ASSERT_EQ(saved_count(w), 1);
    // The view is moved directly, without a move that would save it. Nine ticks must leave the old
    // 4.5 in the row, and the tenth writes -20.5.
    g->board->center = QPointF(-20.5, 3.25);
    for (int i = 0; i < 9; ++i)
        g->tick();
    EXPECT_EQ(w.store()->saved_games()[0]["camera"][0], 4.5);
    g->tick();
    EXPECT_EQ(w.store()->saved_games()[0]["camera"][0], -20.5);
    // Losing the focus pauses only a classic game.
    g->application_focus(false);
    EXPECT_FALSE(g->paused);
}

TEST(MinesGameScreen, FocusLossPausesAndSavesAClassicGame)
{
    MinesWindow w;
    MinesGame *g = w.play("classic", "normal");
    g->choose({8, 8}, false);
    // Nothing saves this zoom by itself, so finding 1.7 in the row proves that the loss of focus
    // wrote the game.
    g->board->zoom = 1.7;
    g->application_focus(false);
    EXPECT_TRUE(g->paused);
    EXPECT_EQ(g->status->text(), "Пауза");
    EXPECT_DOUBLE_EQ(w.store()->saved_games()[0]["zoom"].get<double>(), 1.7);
    g->application_focus(true);
    EXPECT_TRUE(g->paused) << "the player resumes it";
}

TEST(MinesGameScreen, AFailedSaveBlocksMovesUntilASaveSucceeds)
{
    MinesWindow w;
    MinesGame *g = w.play("classic", "easy");
    g->choose({4, 4}, false);
    // The trigger aborts each UPDATE of the games table, which stands in for a full disk. The
    // reveal above has to come first: it creates the row, so that the next save is an update.
    ASSERT_TRUE(w.store()->database()->exec("CREATE TEMP TRIGGER full BEFORE UPDATE ON games"
                                            " BEGIN SELECT RAISE(ABORT, 'full'); END") >= 0);
    // Collected before the failing move, so both cells used below are still closed and can take a
    // flag.
    std::vector<Cell> closed;
    for (int i = 0; i < 81; ++i)
        if (!g->world->tile({0, 0})->opened[size_t(i)])
            closed.push_back({i % 9, i / 9});
    ASSERT_GE(closed.size(), 2u);
    g->choose(closed[0], true);
    EXPECT_TRUE(g->failed_save);
    EXPECT_EQ(g->detail->text(), "Не удалось сохранить. Освободите место и повторите выход.");
    // Taken after the move whose save failed. The second move must leave the number as it is, and
    // the move after recovery must raise it by exactly one.
    const json actions = g->world->meta["actions"];
    g->choose(closed[1], true);
    EXPECT_EQ(g->world->meta["actions"], actions) << "moves are refused";
    // Leaving keeps the player on the screen while the save fails.
    ASSERT_TRUE(w.click("GameBack"));
    EXPECT_EQ(w.m.current_page, "play");
    Modal *ask = Modal::find(&w.m, QStringLiteral("LeaveGameDialog"));
    if (ask)
        ask->cancel->click();
    MinesWindow::flush();
    w.store()->database()->exec("DROP TRIGGER full");
    // Ten ticks are enough to reach the periodic save wherever the tick count stands, and that
    // save clears the failure without any move by the player.
    for (int i = 0; i < 10; ++i)
        g->tick();
    EXPECT_FALSE(g->failed_save);
    EXPECT_FALSE(g->detail->text().startsWith("Не удалось"));
    g->choose(closed[1], true);
    EXPECT_EQ(g->world->meta["actions"], actions.get<int>() + 1);
}

TEST(MinesGameScreen, NewGameAsksWhileMovesAreMadeAndKeepsTheOldOne)
{
    MinesWindow w;
    MinesGame *g = w.play("classic", "easy");
    // No move was made yet, so no question comes up and no row is left. The click replaces the
    // screen, hence the new lookup below.
    ASSERT_TRUE(w.click("MinesNewGame"));
    EXPECT_EQ(saved_count(w), 0) << "a game left before its first move leaves no trace";
    g = w.game();
    g->choose({4, 4}, true);
    const std::string first = g->world->meta["id"];
    ASSERT_TRUE(w.click("MinesNewGame"));
    ASSERT_TRUE(w.confirm("Начать"));
    MinesGame *next = w.game();
    ASSERT_TRUE(next);
    EXPECT_NE(next->world->meta["id"], first);
    // The new game has no move yet and so no row; the one saved row is the game that was left.
    ASSERT_EQ(saved_count(w), 1);
    EXPECT_EQ(w.store()->saved_games()[0]["id"], first);

    // After an outcome the result button starts at once.
    two_corner_mines(next);
    next->choose({4, 4}, false);
    ASSERT_EQ(next->world->outcome(), "won");
    EXPECT_EQ(next->status->text(), "Поле очищено!");
    ASSERT_TRUE(w.click("MinesResult"));
    EXPECT_FALSE(Modal::find(&w.m, QStringLiteral("TicActionDialog")));
    EXPECT_EQ(w.store()->stats("classic", "easy")["wins"], 1);
}

TEST(MinesGameScreen, ResetDeletesTheMapAndKeepsTheResult)
{
    MinesWindow w;
    MinesGame *g = w.play("infinite");
    g->choose({4, 4}, false);
    g->choose({0, 0}, true);
    ASSERT_EQ(saved_count(w), 1);
    ASSERT_TRUE(w.click("MinesReset"));
    ASSERT_TRUE(w.confirm("Сбросить"));
    EXPECT_EQ(saved_count(w), 0);
    EXPECT_EQ(w.store()->stats("infinite")["completed"], 0);
    // The rows are counted directly because the statistics read 0 completed tiles here whether or
    // not the result was kept.
    SQLite::Statement q(*w.store()->database(), "SELECT COUNT(*) FROM results");
    ASSERT_TRUE(q.executeStep());
    EXPECT_EQ(q.getColumn(0).getInt(), 1);
    EXPECT_TRUE(w.game());
    EXPECT_EQ(w.game()->world->meta["actions"], 0);
}

TEST(MinesGameScreen, AnEndlessMineFlashesForNineHundredMilliseconds)
{
    MinesWindow w;
    MinesGame *g = w.play("infinite");
    g->choose({4, 4}, false);
    // The mines are read after the first reveal, since they are not known in advance. The search
    // relies on this tile holding a closed mine.
    MinesTilePtr t = g->world->tile({0, 0});
    int mine = 0;
    while (!t->mines[size_t(mine)] || t->opened[size_t(mine)])
        ++mine;
    const Cell c{mine % 9, mine / 9};
    g->choose(c, false);
    EXPECT_EQ(g->hit_until, w.clock_ms + 900);
    EXPECT_EQ(g->world->meta["errors"], 1);
    EXPECT_EQ(g->status->text(), "Собрано квадратов: 0");
    EXPECT_EQ(g->detail->text(), "9 × 9 · Сбросов: 1");
    const QImage shot = g->board->grab().toImage();
    // The sample lies a third of a cell to the right of the centre, still inside the cell but away
    // from its middle.
    const QColor hit = shot.pixelColor(centre_of(g->board, c) + QPoint(int(g->board->unit() / 3), 0));
    EXPECT_EQ(hit, QColor(0x713e49));
    // The clock now equals hit_until exactly, and the colour must already be gone: the flash
    // covers 900 ms without its end point.
    w.clock_ms += 900;
    g->refresh();
    const QColor later = g->board->grab().toImage().pixelColor(centre_of(g->board, c) + QPoint(int(g->board->unit() / 3), 0));
    EXPECT_NE(later, QColor(0x713e49));
    // Opening a safe cell later does not flash again.
    const qint64 until = g->hit_until;
    // The hit reset the tile, so its state is fetched again before a safe closed cell is looked
    // for.
    MinesTilePtr now = g->world->tile({0, 0});
    for (int i = 0; i < 81; ++i)
        if (!now->mines[size_t(i)] && !now->opened[size_t(i)]) {
            // Moving the clock makes a wrongly started flash visible, as its end would differ from
            // the stored value.
            w.clock_ms += 10;
            g->choose({i % 9, i / 9}, false);
            break;
        }
    EXPECT_EQ(g->hit_until, until);
}

TEST(MinesGameScreen, FlagModeAndRecentre)
{
    MinesWindow w;
    MinesGame *g = w.play("classic", "hard");
    ASSERT_TRUE(w.click("MinesFlagMode"));
    EXPECT_TRUE(g->flag_mode);
    EXPECT_TRUE(g->flag_button->isChecked());
    // The second argument asks for a reveal, but with flag mode on the cell gets a flag instead.
    // Its index on the 30-wide field is 2 * 30 + 3 = 63.
    g->choose({3, 2}, false);
    EXPECT_TRUE(g->world->tile({0, 0})->flags[2 * 30 + 3]);
    EXPECT_EQ(g->detail->text(), "Мин: 99 · Флажков: 1 · 00:00");
    // The total counts safe cells: 30 * 16 - 99 = 381.
    EXPECT_EQ(g->status->text(), "Открыто 0 из 381");
    g->board->center = QPointF(100, 100);
    ASSERT_TRUE(w.click("MinesRecentre"));
    // The view returns to the middle of the cell just flagged, (3, 2), which is half a cell
    // further on each axis.
    EXPECT_EQ(g->board->center, QPointF(3.5, 2.5));
    ASSERT_TRUE(w.click("MinesFlagMode"));
    EXPECT_FALSE(g->flag_button->isChecked());
}

TEST(MinesDetailPage, TabsListAndStatistics)
{
    MinesWindow w;
    EXPECT_TRUE(w.texts().contains("9 × 9 · 10 мин"));
    ASSERT_TRUE(w.click("MinesTab_hard"));
    EXPECT_EQ(w.m.mines_difficulty, "hard");
    EXPECT_TRUE(w.texts().contains("30 × 16 · 99 мин"));
    ASSERT_TRUE(w.click("MinesTab_infinite"));
    EXPECT_EQ(w.m.game_variant, "infinite") << "shared with tic-tac-toe and number matches";
    EXPECT_FALSE(w.button("MinesTab_hard")) << "levels only for the classic variant";
    EXPECT_TRUE(w.texts().contains("Квадраты 9 × 9 · Карта во все стороны"));
    EXPECT_FALSE(w.m.findChild<QWidget *>("MinesStats")->isVisible());

    // A lost hard game: a wins and losses card, no time card.
    MinesGame *g = w.play("classic", "hard");
    // The rest of the field is safe, so the single mine in the corner makes the next reveal a
    // certain loss.
    lay(*g->world, {"*"});
    g->choose({0, 0}, false);
    ASSERT_TRUE(w.click("MinesResult"));
    g = w.game();
    // The flag gives the new game its first move; without one it would not be listed as
    // unfinished.
    g->choose({5, 5}, true);
    ASSERT_TRUE(w.click("GameBack"));
    EXPECT_EQ(w.m.current_page, "detail");
    const QStringList texts = w.texts();
    EXPECT_TRUE(texts.contains("Незавершённые игры"));
    EXPECT_TRUE(texts.contains("Поражений"));
    EXPECT_FALSE(texts.contains("Лучшее"));
    EXPECT_TRUE(texts.contains("Сложный"));

    // A damaged saved game is not offered, and its row stays.
    w.store()->database()->exec("UPDATE games SET data = json_set(data, '$.w', 12)");
    w.m._show_page("detail");
    MinesWindow::flush();
    EXPECT_FALSE(w.texts().contains("Незавершённые игры"));
    EXPECT_EQ(w.store()->saved_games().size(), 1u);

    ASSERT_TRUE(w.click("MinesStatsReset"));
    ASSERT_TRUE(w.confirm("Сбросить"));
    EXPECT_FALSE(w.m.findChild<QWidget *>("MinesStats")->isVisible());
    // The endless variant has one name whatever level its meta carries.
    EXPECT_EQ(MinesDetail::name_of(json{{"variant", "infinite"}, {"level", "hard"}}), "Бесконечный");
    EXPECT_EQ(MinesDetail::name_of(json{{"variant", "classic"}, {"level", "normal"}}), "Нормальный");
}

// Played on the files of the user data folder, with the program started anew
// between the sessions.
TEST(MinesAcrossRestarts, AClassicWinAndAnEndlessGameContinued)
{
    // Files left by an earlier run would add their own games and wins to the counts below.
    MinesWindow::forget_file_store();
    std::string endless_id;
    std::vector<uint8_t> opened;
    {
        // The inner block ends this window before the second one opens the same files, so what is
        // checked later can come only from disk.
        MinesWindow w(true);
        MinesGame *g = w.play("classic", "easy");
        ASSERT_TRUE(g);
        two_corner_mines(g);
        // Laying the field marked the game as started, so this second counts. The 42 seconds after
        // the win do not, and the best time stays 1000.
        w.clock_ms += 1000;
        g->choose({4, 4}, false);
        w.clock_ms += 42000;
        g->tick();
        ASSERT_EQ(g->world->outcome(), "won");
        g = w.play("infinite");
        g->choose({4, 4}, false);
        g->choose({0, 0}, true);
        g->board->set_zoom(0.7, g->board->rect().center());
        endless_id = g->world->meta["id"];
        // A copy of the cells, which has to outlive the window for the comparison after the
        // restart.
        opened = g->world->tile({0, 0})->opened;
        ASSERT_TRUE(w.click("GameBack"));
    }
    MinesWindow w(true);
    const QStringList texts = w.texts();
    EXPECT_TRUE(texts.contains("Бесконечный"));
    EXPECT_TRUE(texts.contains("Побед"));
    EXPECT_TRUE(texts.contains("Лучшее"));
    ASSERT_TRUE(w.click("ResumeButton"));
    MinesGame *g = w.game();
    ASSERT_TRUE(g);
    EXPECT_EQ(g->world->meta["id"], endless_id);
    EXPECT_FALSE(g->world->classic());
    EXPECT_NEAR(g->board->zoom, 0.7, 1e-9);
    EXPECT_EQ(g->world->tile({0, 0})->opened, opened);
    EXPECT_EQ(w.m.game_variant, "infinite");
    EXPECT_EQ(w.store()->stats("classic", "easy")["wins"], 1);
    EXPECT_EQ(w.store()->stats("classic", "easy")["best"], 1000) << "the clock stopped at the win";
    ASSERT_TRUE(w.click("GameBack"));
    MinesWindow::forget_file_store();
}

TEST(MinesDetailPage, DeletingAnUnfinishedGameAsksAndKeepsItsResult)
{
    MinesWindow w;
    MinesGame *g = w.play("infinite");
    g->choose({4, 4}, false);
    ASSERT_TRUE(w.click("GameBack"));
    ASSERT_TRUE(w.texts().contains("Незавершённые игры"));
    ASSERT_TRUE(w.click("DeleteSavedGame"));
    ASSERT_TRUE(w.confirm("Удалить"));
    EXPECT_FALSE(w.texts().contains("Незавершённые игры"));
    EXPECT_TRUE(w.store()->saved_games().empty());
    // The unfinished game is gone, yet its line in the results table stays.
    SQLite::Statement q(*w.store()->database(), "SELECT COUNT(*) FROM results");
    ASSERT_TRUE(q.executeStep());
    EXPECT_EQ(q.getColumn(0).getInt(), 1);
}
