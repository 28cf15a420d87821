/*
 * Drives the puzzle through a real window and checks the game state, the status line, the buttons
 * and the saved games against each other. The usual path is to open a puzzle, place a bird, let it
 * land, then look at the state or undo. A placement starts a flight and further placements are
 * refused until it ends, so the tests call land() between moves. Positions come either from the
 * generated puzzle, played with solving_seats(), or from handmade(), whose weights and limits are
 * known in advance. Saves are written straight into the window's store to try out resuming.
 */
#include "nufets_fixture.h"

#include <gtest/gtest.h>

using nlohmann::json;

namespace {

// A puzzle of our own: the heavy bird first, a weak second branch.
json handmade(int difficulty = 0)
{
    // A seat belongs to branch seat / 2, with the odd seat at the tip, so the 200 limit at index 1
    // governs seats 2 and 3. Slots hold -1 for an empty seat or else the bird's index in the
    // queue, not its kind; "next" is the index of the bird to place.
    return json{{"rules_version", 3}, {"difficulty", difficulty}, {"queue", {3, 0, 1, 2, 3, 0}},
                {"slots", {-1, -1, -1, -1, -1, -1, -1, -1}},       {"limits", {900, 200, 900, 900}},
                {"next", 0}, {"actions", 0}, {"outcome", ""}};
}

// Expects the window to be on the detail page. The game found here stays valid across new rounds
// in place, but after leaving with GameBack it has to be fetched again.
NufetsGame *open_game(NufetsWindow &w)
{
    // A missing or disabled button gives null, which callers assert on before they touch the game.
    if (!w.click("Mode_solo"))
        return nullptr;
    return w.game();
}

} // namespace

// Solves a generated puzzle of level 2 from start to finish. The saved game appears with the first
// landing and must be gone at the end, replaced by one counted round.
TEST(NufetsGame, SolvingRecordsOneRoundAndKeepsNoSavedGame)
{
    NufetsWindow w(QSize(402, 860), 2);
    NufetsGame *game = open_game(w);
    ASSERT_TRUE(game);
    EXPECT_EQ(game->state["difficulty"], 2);
    EXPECT_EQ(game->status->text(), "Спят 0 из 6");
    const std::vector<int> seats = solving_seats(game->state);
    ASSERT_EQ(seats.size(), 6u);
    for (size_t i = 0; i < seats.size(); ++i) {
        ASSERT_TRUE(game->place(seats[i]));
        // Nothing else lands while the bird is in the air.
        EXPECT_FALSE(game->place(seats[i] == 0 ? 1 : 0));
        // Undo is locked in flight too, so a position cannot be taken back before its bird has
        // landed.
        EXPECT_FALSE(game->undo_button->isEnabled());
        land(game);
        if (i == 0)
            EXPECT_EQ(w.store()->saved_games().size(), 1u);
    }
    EXPECT_EQ(game->status->text(), "Все нюфята спят!");
    EXPECT_TRUE(game->result_button->isVisible());
    EXPECT_EQ(game->result_button->text(), "Все спят · Новая игра");
    EXPECT_FALSE(game->undo_button->isEnabled());
    // Level 2 is counted under "hard", and a solved puzzle goes into the "X" column.
    EXPECT_EQ(w.store()->counts("nufets", "hard").value("X", 0), 1);
    EXPECT_TRUE(w.store()->saved_games().empty());
    // Undo is refused once solved; the result button starts a fresh puzzle at once.
    game->undo();
    EXPECT_EQ(NufetsRules::outcome(game->state), "solved");
    ASSERT_TRUE(w.click("NufetsResult"));
    EXPECT_EQ(game->state["actions"], 0);
    // Read again after the new puzzle has started, because leaving a solved board must not record
    // the same round twice.
    EXPECT_EQ(w.store()->counts("nufets", "hard").value("X", 0), 1);
}

// Overloads the weak branch with the third bird, then checks that the result button acts as undo
// while the birds are awake.
TEST(NufetsGame, UndoLeavesAwakeAndSnapsTheBranchBack)
{
    NufetsWindow w;
    NufetsGame *game = open_game(w);
    ASSERT_TRUE(game);
    game->state = handmade();
    // The state was replaced directly, so the board's motion is reset before the first bird flies.
    game->board->reset_motion();
    ASSERT_TRUE(game->place(0));
    land(game);
    ASSERT_TRUE(game->place(2));   // 100 g on the 200 g branch
    land(game);
    EXPECT_EQ(NufetsRules::outcome(game->state), "");
    ASSERT_TRUE(game->place(3));   // 200 g more wakes it
    land(game);
    EXPECT_EQ(NufetsRules::outcome(game->state), "awake");
    EXPECT_EQ(game->status->text(), "Тише… нюфята проснулись");
    EXPECT_EQ(game->result_button->text(), "Отменить посадку");
    EXPECT_TRUE(game->result_button->isVisible());
    EXPECT_TRUE(game->undo_button->isEnabled());
    // Seat 4 is empty and nothing is in flight, so it is the awake outcome that refuses this bird.
    EXPECT_FALSE(game->place(4));
    ASSERT_TRUE(w.click("NufetsResult"));
    EXPECT_EQ(NufetsRules::outcome(game->state), "");
    EXPECT_EQ(game->state["next"], 2);
    // Only the 100 g bird is left on the 200 g branch, hence half of the full tilt. The test
    // advances no frames after the click, so the angle has to be right at once and not ease back.
    EXPECT_DOUBLE_EQ(game->board->angles[1], 0.5 * NufetsBoard::TILT);
    EXPECT_FALSE(game->result_button->isVisible());
    // Undo goes all the way back to the untouched puzzle, which leaves no saved game.
    game->undo();
    game->undo();
    EXPECT_EQ(game->state["actions"], 0);
    EXPECT_FALSE(game->undo_button->isEnabled());
    EXPECT_TRUE(w.store()->saved_games().empty());
}

// Makes 101 moves, one more than the history holds, so the position with 0 actions drops out and
// the oldest one kept has 1.
TEST(NufetsGame, HistoryKeepsTheLatestHundred)
{
    NufetsWindow w;
    NufetsGame *game = open_game(w);
    ASSERT_TRUE(game);
    game->state = handmade();
    ASSERT_TRUE(game->place(0));
    land(game);
    // One bird hopping between two trunk seats of strong branches never wakes anyone.
    for (int i = 1; i < 101; ++i) {
        // The second argument is the seat the bird leaves: i = 1 moves it from 0 to 4, i = 2 from
        // 4 back to 0. Both branches have a limit of 900.
        ASSERT_TRUE(game->place(i % 2 ? 4 : 0, i % 2 ? 0 : 4));
        land(game);
    }
    EXPECT_EQ(game->state["actions"], 101);
    ASSERT_EQ(game->history.size(), 100u);
    EXPECT_EQ(game->history[0]["actions"], 1);
    for (int i = 0; i < 100; ++i)
        game->undo();
    EXPECT_EQ(game->state["actions"], 1);
    // With the history empty, undo must change nothing; the untouched puzzle can no longer be
    // reached.
    game->undo();
    EXPECT_EQ(game->state["actions"], 1);
}

TEST(NufetsGame, LeavingKeepsOnlyTouchedPuzzles)
{
    NufetsWindow w;
    ASSERT_TRUE(open_game(w));
    ASSERT_TRUE(w.click("GameBack"));
    EXPECT_EQ(w.m.current_page, "detail");
    EXPECT_TRUE(w.store()->saved_games().empty());
    NufetsGame *game = open_game(w);
    ASSERT_TRUE(game);
    const std::vector<int> seats = solving_seats(game->state);
    ASSERT_TRUE(game->place(seats[0]));
    land(game);
    const QString id = game->puzzle_id;
    ASSERT_TRUE(w.click("GameBack"));
    ASSERT_EQ(w.store()->saved_games().size(), 1u);
    EXPECT_TRUE(w.texts().contains("Незавершённые игры"));
    EXPECT_TRUE(w.texts().contains("1 / 6"));
    // The card resumes the same puzzle, history included.
    w.m.nufets_resume_id = id;
    // The start call carries only the mode, so the id to resume must be set before it.
    w.m._start_game("solo");
    NufetsWindow::flush();
    game = w.game();
    ASSERT_TRUE(game);
    EXPECT_EQ(game->puzzle_id, id);
    EXPECT_EQ(game->state["next"], 1);
    EXPECT_EQ(game->history.size(), 1u);
}

// Resumes a save in the old format, which is upgraded, and one that contradicts itself, which is
// passed over for a fresh puzzle.
TEST(NufetsGame, OldAndDamagedSavesOnResume)
{
    NufetsWindow w;
    json old = handmade(1);
    old.erase("rules_version");
    old["limits"] = {45, 20, 30, 30};
    old["slots"] = {0, -1, -1, -1, -1, -1, -1, -1};
    old["next"] = 1;
    old["actions"] = 1;
    json earlier = handmade(1);
    earlier.erase("rules_version");
    earlier["limits"] = {45, 20, 30, 30};
    ASSERT_TRUE(w.store()->save_game("a1", json{{"id", "a1"}, {"state", old}, {"history", {earlier}}}));
    json broken = handmade(1);
    // Bird 0 sits in two seats at once, while "next" says that only one bird has been placed.
    broken["slots"] = {0, 0, -1, -1, -1, -1, -1, -1};
    broken["next"] = 1;
    ASSERT_TRUE(w.store()->save_game("b2", json{{"id", "b2"}, {"state", broken}, {"history", json::array()}}));

    w.m.nufets_resume_id = "a1";
    w.m._start_game("solo");
    NufetsWindow::flush();
    NufetsGame *game = w.game();
    ASSERT_TRUE(game);
    EXPECT_EQ(game->puzzle_id, "a1");
    // The upgrade is not one plain factor: 20 becomes 340 and 30 becomes 510, both 17 times, but
    // 45 becomes 850 and not 765. The history entry must get the same limits, or an undo would
    // bring back a puzzle with different branches.
    EXPECT_EQ(game->state["limits"], json({850, 340, 510, 510}));
    EXPECT_EQ(game->history[0]["limits"], json({850, 340, 510, 510}));
    EXPECT_EQ(game->history[0]["rules_version"], 3);

    ASSERT_TRUE(w.click("GameBack"));
    w.m.nufets_resume_id = "b2";
    w.m._start_game("solo");
    NufetsWindow::flush();
    game = w.game();
    ASSERT_TRUE(game);
    EXPECT_NE(game->puzzle_id, "b2");
    EXPECT_EQ(game->state["actions"], 0);
    ASSERT_TRUE(w.click("GameBack"));
    // Both rows are still there: the refused save is not deleted, and the untouched puzzle opened
    // in its place adds none.
    EXPECT_EQ(w.store()->saved_games().size(), 2u);
}

TEST(NufetsGame, NewRoundAsksOnlyForAStartedPuzzle)
{
    NufetsWindow w;
    NufetsGame *game = open_game(w);
    ASSERT_TRUE(game);
    const QString first = game->puzzle_id;
    ASSERT_TRUE(w.click("NufetsNewGame"));
    EXPECT_NE(game->puzzle_id, first);
    const std::vector<int> seats = solving_seats(game->state);
    ASSERT_TRUE(game->place(seats[0]));
    // During the flight the button does nothing.
    const QString started = game->puzzle_id;
    // The click itself succeeds because the button stays enabled; the missing dialog shows that it
    // was ignored.
    ASSERT_TRUE(w.click("NufetsNewGame"));
    EXPECT_FALSE(Modal::find(&w.m, QStringLiteral("TicActionDialog")));
    land(game);
    ASSERT_TRUE(w.click("NufetsNewGame"));
    // Asking alone must not replace the puzzle; that happens only after the confirmation.
    EXPECT_EQ(game->puzzle_id, started);
    ASSERT_TRUE(w.confirm("Начать"));
    EXPECT_NE(game->puzzle_id, started);
    EXPECT_EQ(w.store()->saved_games().size(), 1u);
}

TEST(NufetsGame, HelpStopsInputAndNamesTheLevel)
{
    NufetsWindow w(QSize(402, 860), 0);
    NufetsGame *game = open_game(w);
    ASSERT_TRUE(game);
    ASSERT_TRUE(w.click("NufetsHelpButton"));
    Modal *help = w.m.findChild<Modal *>(QStringLiteral("NufetsHelp"));
    ASSERT_TRUE(help);
    EXPECT_TRUE(help->dialog_text.startsWith("Сложность: Лёгкая"));
    EXPECT_TRUE(game->help_open);
    // No bird is in the air, so the open help is what refuses the move.
    EXPECT_FALSE(game->place(0));
    ASSERT_TRUE(w.click("Понятно"));
    EXPECT_FALSE(game->help_open);
    EXPECT_TRUE(game->place(solving_seats(game->state)[0]));
}

TEST(NufetsGame, LosingTheFocusSuspendsAndSaves)
{
    NufetsWindow w;
    NufetsGame *game = open_game(w);
    ASSERT_TRUE(game);
    ASSERT_TRUE(game->place(solving_seats(game->state)[0]));
    land(game);
    // Set by hand to stand for a bird held under the finger when the focus goes.
    game->board->dragging = true;
    game->focus_changed(false);
    EXPECT_TRUE(game->suspended);
    EXPECT_FALSE(game->board->dragging);
    EXPECT_FALSE(game->place(solving_seats(game->state)[0]));
    // The frames stand still while suspended.
    const double elapsed = game->board->elapsed;
    game->board->advance(0.1);
    EXPECT_DOUBLE_EQ(game->board->elapsed, elapsed);
    ASSERT_EQ(w.store()->saved_games().size(), 1u);
    game->focus_changed(true);
    // The first bird went to a solving seat, so the search from this position still finds a seat
    // for the second.
    EXPECT_TRUE(game->place(solving_seats(game->state)[0]));
}

// The setting is level 0 and the save level 2; the card and the resumed game follow the save, and
// the setting stays as it was.
TEST(NufetsGame, ASavedGameKeepsItsOwnLevel)
{
    NufetsWindow w(QSize(402, 860), 0);
    json hard = handmade(2);
    ASSERT_TRUE(NufetsRules::place(hard, 0));
    ASSERT_TRUE(w.store()->save_game("h1", json{{"id", "h1"}, {"state", hard}, {"history", {handmade(2)}}}));
    // The detail page was built before the row was stored, so it is shown again to pick up the
    // card.
    w.m._show_page("detail");
    NufetsWindow::flush();
    EXPECT_TRUE(w.texts().contains("Сложная"));
    EXPECT_TRUE(w.texts().contains("Крепкие ветки · Больше свободы"));
    EXPECT_TRUE(w.texts().contains("1 / 6"));
    w.m.nufets_resume_id = "h1";
    w.m._start_game("solo");
    NufetsWindow::flush();
    ASSERT_TRUE(w.game());
    EXPECT_EQ(w.game()->state["difficulty"], 2);
    EXPECT_EQ(w.m.settings["nufets_difficulty"], 0);
}

// Rows an older version or a damaged file left: none of them may stop the program on
// the detail page or on resume, none is listed, and each stays in its table.
TEST(NufetsGame, DamagedOldSavesAreNeitherListedNorOpened)
{
    struct Case { const char *name; json state; };
    json old_text_next = handmade(1);
    old_text_next.erase("rules_version");
    old_text_next["next"] = "4";
    old_text_next["outcome"] = "awake";   // the upgrade then reads `next` to settle the outcome
    json old_null_limit = handmade(1);
    old_null_limit.erase("rules_version");
    old_null_limit["limits"] = {45, nullptr, 30, 30};
    json text_version = handmade(1);
    text_version["rules_version"] = "2";
    json text_level = handmade(1);
    text_level.erase("rules_version");
    text_level["difficulty"] = "1";
    // This state has the right types and the current version; only the size of the number gives it
    // away.
    json huge_actions = handmade(1);
    huge_actions["actions"] = 1000000000;
    const Case cases[] = {{"next as text", old_text_next}, {"null limit", old_null_limit},
                          {"version as text", text_version}, {"level as text", text_level},
                          {"actions past play", huge_actions}};
    for (const Case &c : cases) {
        NufetsWindow w;
        ASSERT_TRUE(w.store()->save_game("d1", json{{"id", "d1"}, {"state", c.state}, {"history", json::array()}}));
        w.show_detail("nufets");
        EXPECT_FALSE(w.m.content->findChild<QWidget *>("NufetsSaved")) << c.name;
        w.m.nufets_resume_id = "d1";
        w.m._start_game("solo");
        NufetsWindow::flush();
        NufetsGame *game = w.game();
        ASSERT_TRUE(game) << c.name;
        EXPECT_NE(game->puzzle_id, "d1") << c.name;
        EXPECT_EQ(game->state["actions"], 0) << c.name;
        ASSERT_TRUE(w.click("GameBack")) << c.name;
        // One row means that the damaged save was kept and the fresh, untouched puzzle was not
        // stored beside it.
        EXPECT_EQ(w.store()->saved_games().size(), 1u) << c.name;
    }
}

// The result button stands centred on the board and never on a load plaque, whichever
// branch woke the birds: that branch's "load / limit" is what the player must read.
TEST(NufetsGame, TheResultButtonLeavesEveryPlaqueInSight)
{
    for (const QSize size : {QSize(402, 860), QSize(800, 1000)})
        for (int branch = 0; branch < 4; ++branch) {
            SCOPED_TRACE(std::to_string(size.width()) + " branch " + std::to_string(branch));
            NufetsWindow w(size);
            NufetsGame *game = open_game(w);
            ASSERT_TRUE(game);
            json state = handmade();
            state["limits"] = {900, 900, 900, 900};
            // Only this branch is weak, so the single heavy bird at its tip, seat 5 for branch 2,
            // is enough to wake everyone.
            state["limits"][size_t(branch)] = 150;
            game->state = state;
            game->board->reset_motion();
            ASSERT_TRUE(game->place(2 * branch + 1));   // the heavy bird at the tip
            land(game);
            ASSERT_EQ(NufetsRules::outcome(game->state), "awake");
            // Three seconds of frames let the branch come to rest, since a plaque's place depends
            // on its branch's angle.
            for (int i = 0; i < 90; ++i)
                game->board->advance(1.0 / 30);
            NufetsWindow::flush();
            ASSERT_TRUE(game->result_button->isVisible());
            const QRect r = game->result_button->geometry();
            EXPECT_NEAR(r.center().x(), game->board->width() / 2, 1);
            EXPECT_LE(r.bottom(), game->board->tray().top());
            for (int b = 0; b < 4; ++b)
                EXPECT_FALSE(QRectF(r).intersects(game->board->plaque(b, game->board->angles[size_t(b)])))
                    << "over the plaque of branch " << b;
        }
}
