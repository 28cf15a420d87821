/*
 * Plays nuts games and works the detail page in a preview window, then checks the state, labels
 * and store against each step. A test that plays sets the mode, bolts and difficulty on the main
 * window before start(), which hands it the game's clock. Moves go through w.move, which lands the
 * flight and reports whether the action count grew by one. Several tests write their own stacks or
 * limits into the state, so that the legal moves and their number are known. The last test
 * compares board pictures and needs OpenGL.
 */
#include "nuts_fixture.h"

#include <QFile>
#include <gtest/gtest.h>

using nlohmann::json;

namespace {

// Plays the dealt level's own solution.
void solve(NutsWindow &w)
{
    // A copy, since the moves change the state it is read from. The assertion below returns from
    // this helper only: a refused move fails the test, but the caller runs on.
    const json solution = w.game()->state["solution"];
    for (const json &step : solution)
        ASSERT_TRUE(w.move(step[0], step[1]));
}

// The first legal move that does not solve the deal.
std::pair<int, int> some_move(const json &state)
{
    const auto stacks = NutsRules::stacks_of(state);
    for (int a = 0; a < int(stacks.size()); ++a)
        for (int b = 0; b < int(stacks.size()); ++b)
            if (NutsRules::legal(stacks, a, b)) {
                // Tried on a copy, so the caller's state stays as it was and the outcome is known
                // before anything is played.
                json copy = state;
                NutsRules::apply(copy, a, b);
                if (copy["outcome"] != "solved")
                    return {a, b};
            }
    return {-1, -1};
}

} // namespace

TEST(NutsGame, FromTheCardToASolvedLevelAndItsWin)
{
    NutsWindow w;
    NutsGame *g = w.start();
    ASSERT_TRUE(g);
    EXPECT_EQ(g->state["bolts"], 6);
    EXPECT_EQ(w.label("NutsStatus"), "Ходов: 0");
    EXPECT_EQ(w.label("NutsDetailLine"), "Свободная · 6 болтов");
    // Passes both when the button is missing and when it is disabled.
    EXPECT_FALSE(w.button("NutsUndo") && w.button("NutsUndo")->isEnabled());
    w.m._confirm_leave_game("detail");
    w.flush();
    EXPECT_TRUE(w.store()->saved_games().empty()) << "leaving before the first move stores nothing";

    g = w.start();
    const QString id = g->puzzle_id;
    solve(w);
    EXPECT_EQ(g->state["outcome"], "solved");
    EXPECT_TRUE(w.button("NutsResult"));
    EXPECT_EQ(w.button("NutsResult")->text(), "Собрано! · Новая игра");
    EXPECT_EQ(w.store()->total(), 1);

    // Taking the winning move back withdraws the win; solving again returns it.
    ASSERT_TRUE(w.click("NutsUndo"));
    EXPECT_EQ(g->state["outcome"], "");
    EXPECT_EQ(w.store()->total(), 0);
    // solve() played the solution to its end, so the move just undone is its last entry.
    const json last = g->state["solution"].back();
    ASSERT_TRUE(w.move(last[0], last[1]));
    EXPECT_EQ(w.store()->total(), 1);

    // Restarting a solved game plays it again under a new id: the win stays.
    ASSERT_TRUE(w.click("NutsReset"));
    ASSERT_TRUE(w.confirm("Сбросить"));
    EXPECT_EQ(g->state["actions"], 0);
    EXPECT_NE(g->puzzle_id, id);
    EXPECT_EQ(w.store()->total(), 1);

    w.m._confirm_leave_game("detail");
    w.flush();
    EXPECT_TRUE(w.button("NutsStatsReset"));
}

TEST(NutsGame, TapsSelectAndRefuse)
{
    NutsWindow w;
    NutsGame *g = w.start();
    ASSERT_TRUE(g);
    // A bolt's list runs from bottom to top: moving from [1,1,1,2] takes the 2 at its end.
    g->state["stacks"] = json::parse("[[0,0,0,1],[1,1,1,2],[2,2,2,3],[3,3,3,0],[],[]]");
    g->select(4);
    EXPECT_EQ(g->selected, -1) << "an empty bolt is not selected";
    g->select(0);
    EXPECT_EQ(g->selected, 0);
    g->select(0);
    EXPECT_EQ(g->selected, -1);
    // Bolt 0 offers a 1 and bolt 1 ends in a 2, so the second tap cannot be a move. Bolt 1 takes
    // over the selection, and the tap on bolt 4 then moves from there.
    g->select(0);
    g->select(1);
    EXPECT_EQ(g->selected, 1) << "an illegal target becomes the selection";
    g->select(4);
    EXPECT_EQ(g->state["actions"], 1);
    ASSERT_TRUE(g->board->moving);
    // The move has cleared the selection, and this tap would otherwise select bolt 2. Taps count
    // again once step() lands the flight.
    g->select(2);
    EXPECT_EQ(g->selected, -1) << "taps wait while the nuts are in flight";
    g->board->step(1);
    EXPECT_EQ(g->state["stacks"][4], json::parse("[2]"));
}

TEST(NutsGame, HistoryKeepsTheLastHundredMoves)
{
    NutsWindow w;
    // With reduced motion every move shows its result at once.
    w.m.settings["reduced_motion"] = true;
    NutsGame *g = w.start();
    ASSERT_TRUE(g);
    g->state["stacks"] = json::parse("[[0,0,0,1],[1,1,1,2],[2,2,2,3],[3,3,3,0],[],[]]");
    g->select(0);
    g->select(4);
    EXPECT_FALSE(g->board->moving);
    EXPECT_EQ(g->state["actions"], 1);
    // The nut goes to and fro between bolts 4 and 5: odd i takes it to 5, even i back to 4. With
    // the move above that makes 101 actions, one more than the history holds.
    for (int i = 1; i < 101; ++i)
        ASSERT_TRUE(w.move(i % 2 ? 4 : 5, i % 2 ? 5 : 4)) << i;
    EXPECT_EQ(g->history.size(), 100u);
    int undone = 0;
    // click() returns false once the button is disabled or gone, which ends the loop.
    while (w.click("NutsUndo"))
        ++undone;
    EXPECT_EQ(undone, 100);
    EXPECT_EQ(g->state["actions"], 1) << "the first move is past recall";
}

TEST(NutsGame, TheClockCountsOnlyWhilePlaying)
{
    NutsWindow w;
    w.m.nuts_mode = 1;
    w.m.nuts_difficulty = 1;
    NutsGame *g = w.start();
    ASSERT_TRUE(g);
    EXPECT_EQ(w.label("NutsStatus"), "Осталось 03:00");
    w.wait(5000);
    EXPECT_EQ(g->state["elapsed_ms"], 0) << "paused before the first move";
    const auto [a, b] = some_move(g->state);
    // The first move starts the clock. The move itself takes no time, because the test's clock
    // advances in wait() alone, so exactly 1500 ms are counted below.
    ASSERT_TRUE(w.move(a, b));
    w.wait(1500);
    EXPECT_EQ(g->state["elapsed_ms"], 1500);

    g->show_help();
    // These 4000 ms pass under the open help and are not counted: 1500 + 500 after closing it
    // gives 2000.
    w.wait(4000);
    Modal *help = Modal::find(g, QStringLiteral("NutsHelp"));
    ASSERT_TRUE(help);
    help->accept->click();
    w.flush();
    w.wait(500);
    EXPECT_EQ(g->state["elapsed_ms"], 2000) << "the rules pause the clock";

    g->focus_changed(false);
    w.wait(9000);
    g->focus_changed(true);
    w.wait(100);
    EXPECT_EQ(g->state["elapsed_ms"], 2100) << "so does losing the focus";

    // Undo keeps the time spent; the end comes exactly at the limit.
    ASSERT_TRUE(w.click("NutsUndo"));
    EXPECT_EQ(g->state["elapsed_ms"], 2100);
    // Undo restored the position, so the same pair is legal again. The wait would bring the total
    // to 202100 ms, but it is cut to the limit of 180000.
    ASSERT_TRUE(w.move(a, b));
    w.wait(200000);
    EXPECT_EQ(g->state["outcome"], "time");
    EXPECT_EQ(g->state["elapsed_ms"], 180000);
    EXPECT_EQ(w.label("NutsStatus"), "Осталось 00:00");
    EXPECT_EQ(w.button("NutsResult")->text(), "Время вышло · Новая игра");
    ASSERT_TRUE(w.click("NutsUndo"));
    EXPECT_EQ(g->state["outcome"], "time") << "after the time is up, undo cannot revive the game";
    EXPECT_TRUE(w.store()->saved_games().empty());
}

TEST(NutsGame, MovesModeEndsAndUndoGivesOneBack)
{
    NutsWindow w;
    w.m.nuts_mode = 2;
    w.m.nuts_bolts = 4;
    w.m.nuts_difficulty = 2;
    NutsGame *g = w.start();
    ASSERT_TRUE(g);
    // No move below touches bolt 1, which holds two colours, so the level cannot be solved before
    // the limit is reached.
    g->state["stacks"] = json::parse("[[0,0,1,1],[1,1,0,0],[],[]]");
    // Set to match the moves played: one before the loop and fifteen in it use up all 16.
    g->state["move_limit"] = 16;
    EXPECT_EQ(g->state["move_limit"], 16);
    ASSERT_TRUE(w.move(0, 2));
    for (int i = 1; i < 16; ++i)
        ASSERT_TRUE(w.move(i % 2 ? 2 : 3, i % 2 ? 3 : 2)) << i;
    EXPECT_EQ(g->state["outcome"], "moves");
    EXPECT_EQ(w.label("NutsStatus"), "Осталось ходов: 0");
    ASSERT_TRUE(w.click("NutsUndo"));
    EXPECT_EQ(g->state["outcome"], "");
    EXPECT_EQ(w.label("NutsStatus"), "Осталось ходов: 1");
}

TEST(NutsGame, ResumingFromTheDetailPage)
{
    NutsWindow w;
    w.m.nuts_mode = 2;
    w.m.nuts_bolts = 9;
    w.m.nuts_difficulty = 0;
    NutsGame *g = w.start();
    ASSERT_TRUE(g);
    const auto [a, b] = some_move(g->state);
    ASSERT_TRUE(w.move(a, b));
    // Copied before leaving, because resuming makes another game object to compare with.
    const json played = g->state;
    const QString id = g->puzzle_id;
    w.m._confirm_leave_game("detail");
    w.flush();
    // Mode and bolts now differ from the saved game's, so the 2 and 9 checked at the end must come
    // from resuming it.
    w.m.nuts_mode = 0;
    w.m.nuts_bolts = 5;
    w.m._show_page("detail");
    w.flush();
    ASSERT_TRUE(w.click("ResumeButton"));
    g = w.game();
    ASSERT_TRUE(g);
    EXPECT_EQ(g->puzzle_id, id);
    EXPECT_EQ(g->state, played);
    EXPECT_EQ(g->history.size(), 1u);
    EXPECT_EQ(w.m.nuts_mode, 2);
    EXPECT_EQ(w.m.nuts_bolts, 9);
    EXPECT_EQ(w.m.nuts_difficulty, 0);
}

TEST(NutsGame, ADamagedSavedGameStartsANewOne)
{
    NutsWindow w;
    json bad = NutsRules::generate(6, 0, 1, 3);
    bad["actions"] = 2;
    bad["stacks"][0] = json::array({0, 0, 0, 0, 0});
    // The store accepts the damaged state, so the refusal has to come when the row is read.
    ASSERT_TRUE(w.store()->persist("feed", bad, json::array(), bad));
    w.m._show_page("detail");
    w.flush();
    EXPECT_FALSE(w.button("ResumeButton")) << "a damaged game is not offered";
    // With no button to click, the id is set directly, which asks for the damaged game past the
    // page's own check.
    w.m.nuts_resume_id = "feed";
    w.m._start_game("solo");
    w.flush();
    ASSERT_TRUE(w.game());
    EXPECT_NE(w.game()->puzzle_id, "feed");
    // The new game has no move yet and adds no row, so the one counted is the damaged game.
    EXPECT_EQ(w.store()->saved_games().size(), 1u) << "the row stays in its table";
}

TEST(NutsDetail, OptionsAndCaptions)
{
    NutsWindow w;
    EXPECT_EQ(w.label("NutsLimits"), "Без ограничения времени и ходов");
    EXPECT_FALSE(w.button("Лёгкий"));
    ASSERT_TRUE(w.click("Таймер"));
    EXPECT_EQ(w.m.nuts_mode, 1);
    EXPECT_EQ(w.label("NutsLimits"), "На игру: 3 мин 00 сек");
    EXPECT_TRUE(w.button("Лёгкий"));
    ASSERT_TRUE(w.click("Ходы"));
    // Six bolts at the fixture's difficulty 1 give 36 moves; the easier 0 raises that to 48.
    EXPECT_EQ(w.label("NutsLimits"), "На игру: 36 ходов");
    ASSERT_TRUE(w.click("Лёгкий"));
    EXPECT_EQ(w.label("NutsLimits"), "На игру: 48 ходов");
    EXPECT_EQ(Preferences::intValue(w.m.settings, "nuts_mode"), 2);
    EXPECT_EQ(Preferences::intValue(w.m.settings, "nuts_difficulty"), 0);

    // Runs until the button is disabled and click() returns false: six clicks from 6 to 12, then
    // eight down to 4 in the next loop.
    while (w.click("NutsBoltsMore")) {
    }
    EXPECT_EQ(w.m.nuts_bolts, 12);
    EXPECT_FALSE(w.button("NutsBoltsMore")->isEnabled());
    EXPECT_EQ(w.label("NutsBoltsCount"), "12");
    while (w.click("NutsBoltsLess")) {
    }
    EXPECT_EQ(w.m.nuts_bolts, 4);
    EXPECT_FALSE(w.button("NutsBoltsLess")->isEnabled());
    EXPECT_EQ(w.button("NutsBoltsLess")->text(), QString::fromUtf8("\u2212"));
    EXPECT_EQ(Preferences::intValue(w.m.settings, "nuts_bolts"), 4);
}

// The page keeps the choices made on it in the preferences file, and writes the
// file only when one of them changed: building the page is no reason to write.
TEST(NutsDetail, ThePreferencesAreWrittenOnlyWhenAChoiceChanged)
{
    NutsWindow w;
    ASSERT_FALSE(w.m.settings_path.isEmpty());
    // With the file gone, finding it after the page is rebuilt would prove a write.
    QFile::remove(w.m.settings_path);
    w.m._show_page("games");
    w.m._show_page("detail");
    w.flush();
    EXPECT_FALSE(QFile::exists(w.m.settings_path)) << "the page was built again with nothing changed";

    ASSERT_TRUE(w.click("Ходы"));
    Preferences::Dict stored;
    ASSERT_TRUE(Preferences::readFile(w.m.settings_path, stored));
    EXPECT_EQ(Preferences::intValue(stored, "nuts_mode"), 2);
    ASSERT_TRUE(w.click("NutsBoltsMore"));
    ASSERT_TRUE(Preferences::readFile(w.m.settings_path, stored));
    EXPECT_EQ(Preferences::intValue(stored, "nuts_bolts"), 7);
}

// Every board of a window draws with the window's one renderer, whatever step
// the board before left it at, and its picture is the one a renderer made for
// it alone draws: pixel for pixel, at the board's own step.
TEST(NutsRenderer, BoardsOfAWindowShareItsRendererAndDrawAsAFreshOne)
{
    NutsWindow w;
    // Counts the differing pixels, or gives -1 when the sizes differ, so expecting 0 catches both.
    const auto same_as_fresh = [](NutsBoard *board) {
        NutsRenderer fresh;
        // Multisampling is on below step 1 and the full nut shape is used below step 3. These
        // limits must agree with the board's own, or the pictures differ even when sharing works.
        fresh.set_multisampling(board->quality() < 1);
        fresh.set_nut_steps(board->quality() < 3 ? nuts::Shapes::NUT_STEPS : nuts::Shapes::NUT_STEPS_LOW);
        const NutsScene &scene = board->scene;
        const QImage want = fresh.render(board->instances(), scene.viewport_width(), scene.viewport_height(),
                                         scene.view(), scene.projection());
        const QImage &got = board->frame();
        if (got.size() != want.size())
            return -1;
        int differing = 0;
        for (int y = 0; y < got.height(); ++y)
            for (int x = 0; x < got.width(); ++x)
                differing += got.pixel(x, y) != want.pixel(x, y);
        return differing;
    };
    NutsGame *g = w.start();
    ASSERT_TRUE(g && g->board);
    if (!g->board->uses_opengl())
        GTEST_SKIP() << "no OpenGL here: the view draws its flat picture";
    // Kept to compare addresses after this board is gone.
    const NutsRenderer *kept = g->board->renderer();
    const int starting = g->board->quality();
    EXPECT_EQ(same_as_fresh(g->board), 0) << "the first board";
    // This board ends at the coarsest step; the next one starts at its own.
    g->board->set_quality(NutsBoard::LOWEST_QUALITY, false);
    EXPECT_EQ(same_as_fresh(g->board), 0) << "the first board at the coarsest step";
    w.m._confirm_leave_game("detail");
    w.flush();
    for (const int bolts : {6, 9}) {
        SCOPED_TRACE(bolts);
        w.m.nuts_bolts = bolts;
        w.m._show_page("detail");
        w.flush();
        g = w.start();
        ASSERT_TRUE(g && g->board);
        EXPECT_EQ(g->board->renderer(), kept) << "the window's renderer, not one of its own";
        EXPECT_EQ(g->board->quality(), starting);
        EXPECT_EQ(same_as_fresh(g->board), 0);
        const auto [a, b] = some_move(g->state);
        ASSERT_TRUE(w.move(a, b));
        w.flush();
        EXPECT_EQ(same_as_fresh(g->board), 0) << "after a move";
        w.m._confirm_leave_game("detail");
        w.flush();
    }
    // Two boards of the window at different steps, drawing in turn.
    NutsGame coarse_game, fine_game;
    // The window does not show these games; host ties them to it. Declared after w, they are
    // destroyed before it.
    for (NutsGame *game : {&coarse_game, &fine_game}) {
        game->host = &w.m;
        game->state = NutsRules::generate(6, 0, 1, 5);
    }
    auto *coarse = new NutsBoard(&coarse_game, &coarse_game);
    auto *fine = new NutsBoard(&fine_game, &fine_game);
    for (NutsBoard *board : {coarse, fine}) {
        board->resize(402, 560);
        board->layout_scene();
    }
    coarse->set_quality(NutsBoard::LOWEST_QUALITY, false);
    EXPECT_EQ(coarse->renderer(), kept);
    EXPECT_EQ(fine->renderer(), kept);
    // The boards take turns, so the shared renderer has to change step between pictures. A setting
    // left over from the other board would show as differing pixels.
    for (int bolt = 0; bolt < 3; ++bolt)
        for (NutsBoard *board : {coarse, fine}) {
            SCOPED_TRACE(board == coarse ? "the coarse board" : "the fine board");
            // Written directly, past select(); sync() then brings the board up to date, so each
            // pass has a new picture to compare.
            board->game->selected = bolt;
            board->sync();
            EXPECT_EQ(same_as_fresh(board), 0) << bolt;
        }
}
