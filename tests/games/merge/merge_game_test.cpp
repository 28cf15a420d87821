/*
 * Plays the merge game through its window, by clicks on the board and its buttons, and checks what
 * follows in the state, the undo history, the labels and the store. A drop changes the state and
 * the saved record at once, while the board still has frames to play, so tests that drop again
 * first call finish_frames(). Expected results come from running MergeRules on copies of the
 * state, which works because the state carries its own random seed. play() puts a prepared state
 * in as both the current position and the origin that a restart returns to.
 */
#include "merge_fixture.h"

#include <gtest/gtest.h>

using nlohmann::json;
using namespace merge_test;
using Rows = std::vector<std::string>;

namespace {

// The level in each cell is row + column + 1, counted from 0, so no two neighbours are equal. The
// only gap is at the top left, between two 2s. A 9 dropped there merges with nothing, fills the
// field and ends the game.
const Rows kAlmostFull{".2345", "23456", "34567", "45678", "56789", "6789a", "789ab", "89abc"};

// Frames without a "chain" entry count as 0, and so does an empty list.
int highest_chain(const json &frames)
{
    int best = 0;
    for (const json &f : frames)
        best = std::max(best, f.value("chain", 0));
    return best;
}

// The column whose drop makes the longest chain, else the most merges, else
// the emptiest; -1 when every column is full.
int best_column(const json &state)
{
    int best = -1, best_score = -1;
    for (int c = 0; c < MergeRules::WIDTH; ++c) {
        // drop() changes the state it is given, so each column is tried on a copy. No frames means
        // that the column took no tile.
        json copy = state;
        const json frames = MergeRules::drop(copy, c);
        if (frames.empty())
            continue;
        // A chain of 2 in three frames landing on the bottom row gives 200 + 30 + 7 = 237. The row
        // is at most 7, so it only decides between columns with the same chain and number of
        // frames. Equal scores go to the leftmost column.
        const int score = highest_chain(frames) * 100 + int(frames.size()) * 10 + MergeRules::landing(state["board"], c) / 5;
        if (score > best_score) {
            best_score = score;
            best = c;
        }
    }
    return best;
}

std::int64_t score_of(const MergeGame *g)
{
    return g->state["score"].get<std::int64_t>();
}

} // namespace

TEST(MergeGame, DropsByClicksUntilAChainThenUndoRestoresTheScore)
{
    MergeWindow w;
    MergeGame *game = w.play(MergeRules::initial(2024, 1));
    ASSERT_TRUE(game);
    EXPECT_FALSE(game->undo_button->isEnabled());
    json before_chain;
    bool chained = false;
    for (int i = 0; i < 200 && !chained && !game->over(); ++i) {
        const json before = game->state;
        click_column(game->board, best_column(game->state));
        // One entry is added per drop, up to a hundred, and the newest is the whole state before
        // that drop.
        ASSERT_EQ(game->history.size(), std::min<size_t>(size_t(i + 1), 100u));
        ASSERT_EQ(game->history.back(), before);
        // Has to be read before finish_frames(), which empties the queue. The frames must still be
        // played out before the next round, since a busy board ignores clicks.
        chained = highest_chain(json(game->board->frames)) > 1;
        if (chained)
            before_chain = before;
        finish_frames(game->board);
    }
    ASSERT_TRUE(chained);
    EXPECT_TRUE(game->bonus_message.contains(QStringLiteral("Цепочка ×")));
    EXPECT_TRUE(game->detail->text().endsWith(game->bonus_message));
    EXPECT_GT(score_of(game), before_chain["score"].get<std::int64_t>());
    // The many drops of one game share one saved record.
    EXPECT_EQ(w.store()->saved_games().size(), 1u);

    ASSERT_TRUE(game->undo_button->isEnabled());
    // Undo goes back by one drop, in the state, the labels and the saved record alike, and takes
    // the bonus message away.
    QTest::mouseClick(game->undo_button, Qt::LeftButton);
    EXPECT_EQ(game->state, before_chain);
    EXPECT_EQ(game->status->text(), QStringLiteral("Очки: %1").arg(before_chain["score"].get<std::int64_t>()));
    EXPECT_TRUE(game->bonus_message.isEmpty());
    EXPECT_EQ(w.store()->saved_games()[0]["state"]["score"], before_chain["score"]);
}

TEST(MergeGame, AClickOnAFullColumnChangesNothing)
{
    MergeWindow w;
    // Column 0 is full and its top tile, a 3, doesn't match the 1 to be dropped.
    MergeGame *game = w.play(game_with({"3....", "4....", "5....", "6....", "7....", "8....", "9....", "a...."}, 1));
    ASSERT_TRUE(game);
    const json before = game->state;
    click_column(game->board, 0);
    EXPECT_EQ(game->state, before);
    EXPECT_TRUE(game->history.empty());
    EXPECT_FALSE(game->board->busy());
    EXPECT_TRUE(w.store()->saved_games().empty()) << "nothing was saved";
}

TEST(MergeGame, UndoDuringADropStopsItAndTheHistoryKeepsAHundred)
{
    MergeWindow w;
    MergeGame *game = w.play(MergeRules::initial(77, 0));
    ASSERT_TRUE(game);
    const json start = game->state;
    int drops = 0;
    while (drops < 101) {
        const int column = best_column(game->state);
        ASSERT_GE(column, 0);
        click_column(game->board, column);
        finish_frames(game->board);
        ++drops;
        // A full field would stop the loop before it has made its drops, so the last one is taken
        // back and the field emptied by hand.
        if (game->over()) {
            game->undo();
            game->state["board"] = board_from({".....", ".....", ".....", ".....", ".....", ".....", ".....", "....."});
        }
    }
    EXPECT_EQ(game->history.size(), 100u) << "the 101st drop let the oldest go";
    EXPECT_NE(game->history.front(), start);

    // The frames are left unplayed here, so that undo meets a drop still in motion.
    click_column(game->board, best_column(game->state));
    ASSERT_TRUE(game->board->busy());
    const json before = game->history.back();
    game->undo();
    EXPECT_FALSE(game->board->busy()) << "the animation stops at once";
    EXPECT_EQ(game->state, before);

    // Restart still reaches the true start, and its first drop brings the same tiles.
    game->reset_game();
    ASSERT_TRUE(w.confirm("Сбросить"));
    // The first state has already fallen out of the history, so the restart can only get it from
    // the stored origin.
    EXPECT_EQ(game->state, start);
    EXPECT_TRUE(game->history.empty());
    EXPECT_TRUE(w.store()->saved_games().empty()) << "a game without moves is not stored";
    // The seed is part of the state, so the same drop worked out by the rules must match the
    // clicked one, the coming tiles included.
    json replay = start;
    MergeRules::drop(replay, 2);
    click_column(game->board, 2);
    EXPECT_EQ(game->state, replay);
}

// The end button lies over the five columns, never past them, in both window formats.
TEST(MergeGame, TheEndButtonLiesOverTheFieldInBothFormats)
{
    for (const QSize size : {QSize(402, 860), QSize(800, 1000)}) {
        SCOPED_TRACE(std::to_string(size.width()));
        MergeWindow w(false, size);
        // Without animation the end button is there right after the click, with no frames to
        // finish first.
        w.m.settings["reduced_motion"] = true;
        MergeGame *game = w.play(game_with(kAlmostFull, 9));
        ASSERT_TRUE(game);
        game->state["actions"] = 12;
        click_column(game->board, 0);
        ASSERT_TRUE(game->result->isVisible());
        const QRectF field = MergeBoard::field(game->board->size());
        const QRect r = game->result->geometry();
        // The button takes 0.92 of the field's width, cut to whole pixels. Its centre may be off
        // by up to one pixel, as a QRect has whole coordinates and the field may lie on halves.
        EXPECT_EQ(r.width(), int(field.width() * 0.92));
        EXPECT_EQ(r.height(), 56);
        EXPECT_GE(r.left(), field.left());
        EXPECT_LE(r.right(), field.right());
        EXPECT_NEAR(r.center().x(), field.center().x(), 1);
        EXPECT_NEAR(r.center().y(), field.center().y(), 1);
        // The label still fits the narrower button.
        EXPECT_LE(game->result->sizeHint().width(), r.width());
    }
}

TEST(MergeGame, WithReducedMotionTheEndButtonShowsAtOnce)
{
    MergeWindow w;
    w.m.settings["reduced_motion"] = true;
    MergeGame *game = w.play(game_with(kAlmostFull, 9));
    ASSERT_TRUE(game);
    game->state["actions"] = 12;
    click_column(game->board, 0);
    EXPECT_FALSE(game->board->busy());
    EXPECT_TRUE(game->over());
    ASSERT_TRUE(game->result->isVisible());
    // A finished game moves from the saved list to the statistics.
    EXPECT_TRUE(w.store()->saved_games().empty());
    EXPECT_EQ(w.store()->summary("merge")["count"], 1);

    // Undo after the end plays on with the very same tiles.
    game->undo();
    // Undo reverses that move as well: the game is no longer counted and is back among the saved
    // ones.
    EXPECT_FALSE(game->over());
    EXPECT_FALSE(game->result->isVisible());
    EXPECT_EQ(w.store()->summary("merge")["count"], 0);
    EXPECT_EQ(w.store()->saved_games().size(), 1u);
}

TEST(MergeGame, TheEndButtonWaitsForTheLastFrame)
{
    MergeWindow w;
    MergeGame *game = w.play(game_with(kAlmostFull, 9));
    ASSERT_TRUE(game);
    click_column(game->board, 0);
    // The game is over as soon as the rules have run; only the button waits for the animation.
    EXPECT_TRUE(game->over());
    EXPECT_TRUE(game->board->busy());
    EXPECT_FALSE(game->result->isVisible());
    finish_frames(game->board);
    EXPECT_TRUE(game->result->isVisible());
    // Its press starts a new game at once: the finished one needs no question.
    game->result->click();
    EXPECT_FALSE(w.asking());
    EXPECT_FALSE(game->over());
    EXPECT_EQ(game->state["actions"], 0);
}

TEST(MergeGame, ARestartAfterTheEndKeepsTheFinishedGameCounted)
{
    MergeWindow w;
    MergeGame *game = w.play(game_with(kAlmostFull, 9));
    ASSERT_TRUE(game);
    game->state["actions"] = 30;
    // play() made the nearly full field the origin too. Another origin lets the restart lead to a
    // game that can be played on.
    game->origin = MergeRules::initial(5, 1);
    const QString finished = game->puzzle_id;
    click_column(game->board, 0);
    finish_frames(game->board);
    ASSERT_TRUE(game->over());
    ASSERT_EQ(w.store()->summary("merge")["count"], 1);

    game->reset_game();
    ASSERT_TRUE(w.confirm("Сбросить"));
    EXPECT_EQ(game->state, game->origin);
    // With an id of its own, the restarted game doesn't overwrite the record of the finished one.
    EXPECT_NE(game->puzzle_id, finished) << "the restarted game goes on under a new id";
    EXPECT_EQ(w.store()->summary("merge")["count"], 1);
    // This drop saves the new game as a second record: one finished game in the count, one
    // unfinished in the list.
    click_column(game->board, 0);
    EXPECT_EQ(w.store()->summary("merge")["count"], 1);
    EXPECT_EQ(w.store()->saved_games().size(), 1u);
}

TEST(MergeGame, RestartAndNewGameAskOnlyWhenThereIsAGameToLose)
{
    MergeWindow w;
    MergeGame *game = w.play(MergeRules::initial(9, 1));
    ASSERT_TRUE(game);
    // Without a drop there is nothing to lose, so neither the restart nor the new game puts up a
    // question.
    game->reset_game();
    EXPECT_FALSE(w.asking()) << "a game without moves has nothing to restart";
    const QString first = game->puzzle_id;
    ASSERT_TRUE(w.click("MergeNewGame"));
    EXPECT_FALSE(w.asking());
    EXPECT_NE(game->puzzle_id, first);

    click_column(game->board, 1);
    finish_frames(game->board);
    const QString played = game->puzzle_id;
    ASSERT_TRUE(w.click("MergeNewGame"));
    ASSERT_TRUE(w.confirm("Начать"));
    EXPECT_NE(game->puzzle_id, played);
    EXPECT_EQ(game->state["actions"], 0);
    // The game left behind stays saved under its old id and can be resumed. The new one has no
    // moves yet and so no record.
    ASSERT_EQ(w.store()->saved_games().size(), 1u);
    EXPECT_EQ(w.store()->saved_games()[0]["id"], played.toStdString());
}

TEST(MergeGame, TheHelpOpensOnceAndHoldsTheGame)
{
    MergeWindow w;
    MergeGame *game = w.play(MergeRules::initial(9, 1));
    ASSERT_TRUE(game);
    ASSERT_TRUE(w.click("MergeHelpButton"));
    // A second call while the help is open must not put another one on top.
    game->show_help();
    EXPECT_EQ(game->findChildren<Modal *>("MergeHelp").size(), 1);
    Modal *help = Modal::find(game, "MergeHelp");
    ASSERT_TRUE(help);
    EXPECT_EQ(help->title, "Как играть");
    EXPECT_EQ(help->dialog_text.count("\n\n"), 3) << "four paragraphs";
    EXPECT_EQ(help->accept->text(), "Понятно");
    // QTest hands the click straight to the board, whatever lies over it, so the game itself has
    // to refuse drops while the help is open.
    click_column(game->board, 2);
    EXPECT_EQ(game->state["actions"], 0) << "no drops behind the rules";
    ASSERT_TRUE(w.click("Понятно"));
    EXPECT_FALSE(game->help_open());
    click_column(game->board, 2);
    EXPECT_EQ(game->state["actions"], 1);
}

TEST(MergeGame, ASavedGameResumesWithItsSeedMadeSafeAndDamagedOnesStartAfresh)
{
    MergeWindow w;
    MergeStore *store = w.store();
    json state = MergeRules::initial(40, 2);
    const json origin = state;
    MergeRules::drop(state, 0);
    const json first = state;
    MergeRules::drop(state, 1);
    state["seed"] = 0;   // a generator stuck at 0 would draw the same tile for ever
    // Saved without an origin, as an older record: the first history entry stands in.
    json data{{"id", "old"}, {"state", state}, {"history", json::array({origin, first})}};
    ASSERT_TRUE(store->persist_data("old", state, data));
    // Only columns 0 and 1 have had a drop, so the top left cell has nothing beneath it.
    json broken = state;
    broken["board"][0] = 3;   // a tile floating over empty cells
    ASSERT_TRUE(store->persist("broken", broken, json::array(), origin));

    w.m.merge_resume_id = "old";
    w.m.selected_game = "merge";
    w.m._start_game("solo");
    MergeWindow::flush();
    MergeGame *game = w.game();
    ASSERT_TRUE(game);
    EXPECT_EQ(game->puzzle_id, "old");
    // A seed of 0 is replaced by 1 on loading; the rest of the saved game is kept.
    EXPECT_EQ(game->state["seed"], 1);
    EXPECT_EQ(game->history.size(), 2u);
    EXPECT_EQ(game->origin, origin);
    // The level comes from the record: the window was opened on level 1.
    EXPECT_EQ(game->state["difficulty"], 2);
    EXPECT_EQ(game->detail->text(), QStringLiteral("Сложно · Максимум: %1 · Бонусов: %2")
                                        .arg(MergeRules::number(state["peak"].get<int>()))
                                        .arg(state["cleared"].get<int>()));
    // The drop draws a new tile, and the changed seed shows that the generator runs again.
    click_column(game->board, 3);
    EXPECT_NE(game->state["seed"], 1);

    w.m.merge_resume_id = "broken";
    w.m._show_page("play");
    MergeWindow::flush();
    game = w.game();
    ASSERT_TRUE(game);
    // The damaged record isn't opened; a fresh game starts under another id, and the loop below
    // looks for the old row in the store.
    EXPECT_NE(game->puzzle_id, "broken");
    EXPECT_EQ(game->state["actions"], 0);
    bool kept = false;
    for (const json &g : store->saved_games())
        kept = kept || g["id"] == "broken";
    EXPECT_TRUE(kept) << "the damaged row is left alone";
}

TEST(MergeGame, TheDetailPageListsGamesAndShowsStatisticsOnceThereAreAny)
{
    MergeWindow w(false, QSize(402, 860), 2);
    EXPECT_TRUE(w.texts().contains("Слияние чисел"));
    EXPECT_TRUE(w.texts().contains("Широкий разброс выпадающих чисел"));
    EXPECT_FALSE(w.m.content->findChild<QWidget *>("MergeSaved"));
    EXPECT_FALSE(w.m.content->findChild<QWidget *>("MergeStats")) << "no finished game and no score yet";

    // The tabs store the level and show the page again.
    ASSERT_TRUE(w.click("Легко"));
    EXPECT_EQ(w.m.settings["merge_difficulty"], 0);
    EXPECT_TRUE(w.texts().contains("Небольшой разброс выпадающих чисел"));

    // A 6 dropped on a 6 makes a 7, shown as 2 to the power of 7, the 128 looked for below.
    json hard = game_with({".....", ".....", ".....", ".....", ".....", ".....", ".....", "6...."}, 6, 12, 2);
    MergeRules::drop(hard, 0);
    ASSERT_TRUE(w.store()->persist("h", hard, json::array(), hard));
    w.m._show_page("detail");
    MergeWindow::flush();
    ASSERT_TRUE(w.m.content->findChild<QWidget *>("MergeSaved"));
    const QStringList texts = w.texts();
    EXPECT_TRUE(texts.contains("128"));
    EXPECT_TRUE(texts.contains("Максимум · Сложно"));
    EXPECT_TRUE(texts.contains(QString::number(hard["score"].get<int>())));
    ASSERT_TRUE(w.m.content->findChild<QWidget *>("MergeStats")) << "a score counts before any game ends";
    EXPECT_TRUE(texts.contains("Рекорд"));
    EXPECT_TRUE(texts.contains("Партий"));

    // Its card opens it on its own level.
    ASSERT_TRUE(w.click("ResumeButton"));
    ASSERT_TRUE(w.game());
    EXPECT_EQ(w.game()->puzzle_id, "h");
    // The tab click above had set level 0; resuming sets the level of the saved game again.
    EXPECT_EQ(w.m.settings["merge_difficulty"], 2);
    ASSERT_TRUE(w.click("GameBack"));
    EXPECT_EQ(w.m.current_page, "detail");

    // The statistics go away even though the saved game, whose score brought them up, is still in
    // the list.
    ASSERT_TRUE(w.click("MergeStatsReset"));
    ASSERT_TRUE(w.confirm("Сбросить"));
    EXPECT_FALSE(w.m.content->findChild<QWidget *>("MergeStats"));
    ASSERT_TRUE(w.m.content->findChild<QWidget *>("MergeSaved")) << "the reset keeps the saved games";

    ASSERT_TRUE(w.click("DeleteSavedGame"));
    ASSERT_TRUE(w.confirm("Удалить"));
    EXPECT_FALSE(w.m.content->findChild<QWidget *>("MergeSaved"));
    EXPECT_TRUE(w.store()->saved_games().empty());
}
