/*
 * Plays whole matches through the program's window and checks the screen, the rules' state and the
 * store together. A match waits until a paddle is moved, counts down, and then advances by the
 * test's own calls to frame; it is saved once it runs, and a finished one leaves the saved games
 * and becomes a recorded result. To reach rare moments quickly, tests write the score, puck and
 * velocity straight into the state before the next frame.
 */
#include "hockey_fixture.h"

#include "app/catalogue/game_card.h"

#include <gtest/gtest.h>

#include <QTest>

using nlohmann::json;
using Vec = HockeyRules::Vec;

namespace {

// The rules dialog has this same title, so the count means storage notices only while the rules
// are closed.
int notices(Main &m)
{
    int n = 0;
    for (Modal *d : Modal::group(&m))
        if (d->title == QStringLiteral("Аэрохоккей"))
            ++n;
    return n;
}

// Puts the puck just short of the top goal, flying in, one goal from the end.
void one_goal_from_winning(HockeyGame *g, int seat)
{
    // Outcome "X" belongs to seat 0 and "O" to seat 1; each needs one more goal to reach 7.
    g->state["score"] = seat == 0 ? json::array({6, 2}) : json::array({2, 6});
    // During a countdown the puck is held, so it has to be over for the shot to go in.
    g->state["countdown"] = 0.0;
    // The puck already lies 0.025 past the goal line, at y = 0 or y = 1.7. At speed 2 a single
    // tick of 1/120 s carries it about 0.017 further, which is enough to score.
    g->state["puck"] = seat == 0 ? json::array({0.5, -0.025}) : json::array({0.5, 1.725});
    g->state["velocity"] = seat == 0 ? json::array({0.0, -2.0}) : json::array({0.0, 2.0});
}

} // namespace

TEST(HockeyGame, FromTheCardToAWinAgainstTheComputer)
{
    HockeyWindow w;
    w.m._show_page("games");
    HockeyWindow::flush();
    auto *card = w.m.findChild<GameCard *>("Card_hockey");
    ASSERT_TRUE(card);
    QTest::mouseClick(card->launch_button(), Qt::LeftButton);
    HockeyWindow::flush();
    ASSERT_EQ(w.m.current_page, "detail");
    EXPECT_TRUE(w.button("Mode_solo"));
    EXPECT_TRUE(w.button("Mode_local"));
    HockeyGame *g = w.play("solo");
    ASSERT_TRUE(g);
    EXPECT_EQ(g->score_label->text(), "0 : 0");
    EXPECT_EQ(g->info_label->text(), "До 7 · Нормальная");
    EXPECT_EQ(g->overlay(), "Коснитесь своей биты");

    // An untouched match ignores time and is not worth saving.
    g->frame(0.5);
    EXPECT_EQ(g->state["countdown"].get<double>(), 1.5);
    // True means that nothing stands in the way of leaving, not that something was written: the
    // store stays empty.
    EXPECT_TRUE(g->save_progress());
    EXPECT_TRUE(w.store()->saved_games().empty());

    g->move_paddle(0, {0.3, 1.3});
    EXPECT_EQ(g->state["paused"], false);
    // The countdown is shown rounded up to whole seconds, so both 1.5 and 1.4 read "2".
    EXPECT_EQ(g->overlay(), "2");
    // A stalled frame of 0.5 s plays 0.1 s: twelve ticks.
    g->frame(0.5);
    // Twelve ticks of 1/120 s take 0.1 from 1.5.
    EXPECT_NEAR(g->state["countdown"].get<double>(), 1.4, 1e-9);
    EXPECT_EQ(g->overlay(), "2");
    // The first running frame saved the match.
    ASSERT_EQ(w.store()->saved_games().size(), 1u);
    EXPECT_EQ(w.store()->saved_games()[0]["mode"], "solo");

    // These 2 s use up the remaining 1.4 s of countdown and leave about 0.6 s of real play.
    for (int i = 0; i < 20; ++i)
        g->frame(0.1);
    EXPECT_EQ(g->overlay(), "");
    EXPECT_NE(g->state["puck"], json::array({0.5, 0.85}));
    // The computer has left its starting point to meet the puck.
    EXPECT_NE(g->state["paddles"][1], json::array({0.5, 0.27}));

    one_goal_from_winning(g, 0);
    g->frame(1.0 / 120);
    EXPECT_EQ(g->state["outcome"], "X");
    EXPECT_EQ(g->score_label->text(), "7 : 2");
    EXPECT_EQ(g->overlay(), "Победа!");
    EXPECT_FALSE(g->can_control());
    // The fixture sets level 1, whose results are stored under "normal".
    EXPECT_EQ(w.store()->counts("hockey", "normal").value("X", 0), 1);
    // The finished match must also leave the saved games, or it would be offered for resuming.
    EXPECT_TRUE(w.store()->saved_games().empty());

    ASSERT_TRUE(w.click("GameBack"));
    EXPECT_EQ(w.m.current_page, "detail");
    const QStringList texts = w.texts();
    EXPECT_TRUE(texts.contains("Статистика"));
    EXPECT_TRUE(texts.contains("Нормальная"));
    EXPECT_TRUE(texts.contains("Побед"));
}

TEST(HockeyGame, TwoPlayersAtOneDeviceEachWinTheirOwnWay)
{
    HockeyWindow w;
    HockeyGame *g = w.play("local");
    ASSERT_TRUE(g);
    EXPECT_EQ(g->info_label->text(), "До 7 голов · На двоих");
    // The top paddle moves only by a finger: no computer here.
    g->move_paddle(1, {0.8, 0.4});
    for (int i = 0; i < 5; ++i)
        g->frame(0.1);
    // Only 0.5 s of the 1.5 s countdown has passed, so paddles move while the puck is still held.
    EXPECT_NEAR(HockeyRules::vector(g->state["paddles"][1]).x, 0.8, 1e-9);
    one_goal_from_winning(g, 1);
    g->frame(1.0 / 120);
    EXPECT_EQ(g->overlay(), "Победили коралловые!");
    EXPECT_EQ(w.store()->counts("hockey", "local").value("O", 0), 1);
    // Local results stay out of the statistics.
    ASSERT_TRUE(w.click("GameBack"));
    EXPECT_FALSE(w.texts().contains("Статистика"));
}

TEST(HockeyGame, PausesStopPlayAndTheCountdownReturnsAfterwards)
{
    HockeyWindow w;
    HockeyGame *g = w.play("solo");
    ASSERT_TRUE(g);
    g->move_paddle(0, {0.5, 1.3});
    // Three seconds outlast the 1.5 s countdown, so the puck is in play when the rules open.
    for (int i = 0; i < 30; ++i)
        g->frame(0.1);
    ASSERT_EQ(g->state["countdown"].get<double>(), 0.0);

    // The rules: nothing moves, and after them the puck waits 1.5 s.
    ASSERT_TRUE(w.click("HockeyHelpButton"));
    ASSERT_TRUE(g->help_open);
    const json puck = g->state["puck"];
    g->frame(0.1);
    EXPECT_EQ(g->state["puck"], puck);
    g->move_paddle(0, {0.2, 1.2});
    // The target must not have taken the refused x of 0.2.
    EXPECT_NE(HockeyRules::vector(g->state["targets"][0]).x, 0.2) << "no input while the rules are open";
    ASSERT_TRUE(w.click("Понятно"));
    EXPECT_FALSE(g->help_open);
    EXPECT_EQ(g->state["countdown"].get<double>(), 1.5);
    EXPECT_EQ(g->overlay(), "2");
    g->frame(0.1);
    EXPECT_EQ(g->state["puck"], puck) << "the puck waits";

    // A lost focus suspends and saves; coming back waits again.
    for (int i = 0; i < 16; ++i)
        g->frame(0.1);
    g->set_suspended(true);
    const json held = g->state["puck"];
    g->frame(0.1);
    EXPECT_EQ(g->state["puck"], held);
    EXPECT_EQ(w.store()->saved_games().size(), 1u);
    g->set_suspended(false);
    EXPECT_EQ(g->state["countdown"].get<double>(), 1.5);

    // The new-game question stops play; "Отмена" lets it go on at once.
    ASSERT_TRUE(w.click("HockeyNewGame"));
    // The same flag covers the new-game question, so play is held for either dialog.
    EXPECT_TRUE(g->help_open);
    Modal *question = Modal::find(&w.m, "TicActionDialog");
    ASSERT_TRUE(question);
    question->request_cancel();
    HockeyWindow::flush();
    EXPECT_FALSE(g->help_open);
    const json before = g->state;
    g->frame(0.1);
    // Cancelling adds no pause of its own: the very next frame already takes time off the
    // countdown.
    EXPECT_NE(g->state["countdown"], before["countdown"]);

    // "Начать": the running match stays among the unfinished ones and a new one waits.
    const QString old_id = g->puzzle_id;
    ASSERT_TRUE(w.click("HockeyNewGame"));
    ASSERT_TRUE(w.confirm("Начать"));
    EXPECT_NE(g->puzzle_id, old_id);
    EXPECT_EQ(g->overlay(), "Коснитесь своей биты");
    EXPECT_FALSE(g->help_open);
    // Only the old match is stored; the new one is untouched and so not yet worth saving.
    ASSERT_EQ(w.store()->saved_games().size(), 1u);
    EXPECT_EQ(w.store()->saved_games()[0]["id"], old_id.toStdString());
}

TEST(HockeyGame, AFailedSaveKeepsTheMatchInsteadOfStartingANewOne)
{
    HockeyWindow w;
    HockeyGame *g = w.play("solo");
    ASSERT_TRUE(g);
    g->move_paddle(0, {0.5, 1.3});
    // One running frame makes the match worth saving, so the failures below concern a match that
    // would be lost.
    g->frame(0.1);
    const QString id = g->puzzle_id;
    // With the store closed, later saves fail.
    w.store()->close();
    // The second attempt must be refused like the first but without another notice.
    for (int attempt = 0; attempt < 2; ++attempt) {
        ASSERT_TRUE(w.click("HockeyNewGame"));
        ASSERT_TRUE(w.confirm("Начать"));
        EXPECT_EQ(g->puzzle_id, id);
    }
    EXPECT_EQ(notices(w.m), 1) << "the storage notice comes once";
    // Leaving is refused by the host while the match cannot be stored.
    EXPECT_FALSE(g->save_progress());
}

TEST(HockeyGame, AReopenedMatchResumesInItsModeAndLevel)
{
    HockeyWindow w;
    HockeyGame *g = w.play("local");
    ASSERT_TRUE(g);
    g->move_paddle(0, {0.5, 1.3});
    g->state["score"] = json::array({3, 4});
    g->frame(0.1);
    const QString id = g->puzzle_id;
    ASSERT_TRUE(w.click("GameBack"));
    ASSERT_EQ(w.m.current_page, "detail");
    EXPECT_TRUE(w.texts().contains("На двоих"));
    EXPECT_TRUE(w.texts().contains("3 : 4"));
    // Changed between leaving and resuming, so the reopened match must take its mode from the
    // saved row whatever the setting now says.
    w.m.settings["hockey_difficulty"] = 2;
    ASSERT_TRUE(w.click("ResumeButton"));
    // Resuming builds the screen without play, so it is still subscribed to the window's frame
    // driver.
    HockeyGame *back = w.game();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->puzzle_id, id);
    EXPECT_EQ(back->mode, "local");
    // This screen runs on the window's own frames, so one may already have passed.
    EXPECT_GT(back->state["countdown"].get<double>(), 1.3);
    EXPECT_LE(back->state["countdown"].get<double>(), 1.5);
    // A resumed match needs no touch to start, but it gets the countdown afresh.
    EXPECT_EQ(back->state["paused"], false);
    EXPECT_EQ(back->overlay(), "2");
    EXPECT_EQ(back->score_label->text(), "3 : 4");
}

TEST(HockeyGame, DamagedSavedMatchesStartANewOne)
{
    // Three depths of damage: a puck that is not made of numbers, a state that is not an object,
    // and a well-formed state whose score the rules cannot reach.
    const json damaged[] = {
        json{{"id", "bad"}, {"state", json{{"puck", json::array({"x", 1})}}}, {"mode", "solo"}},
        json{{"id", "bad"}, {"state", "oops"}},
        [] {
            // Starting from a valid state leaves the score of 9 as the only reason to refuse the
            // row.
            json s = HockeyRules::initial();
            s["score"] = json::array({9, 0});
            return json{{"id", "bad"}, {"state", s}, {"mode", "solo"}, {"difficulty", 1}};
        }(),
    };
    for (const json &row : damaged) {
        HockeyWindow w;
        ASSERT_TRUE(w.store()->save_game("bad", row));
        w.m._show_page("detail");
        HockeyWindow::flush();
        // Naming the saved match here makes the next start try to reopen it, as the resume button
        // would.
        w.m.hockey_resume_id = "bad";
        w.m._start_game("solo");
        HockeyWindow::flush();
        HockeyGame *g = w.game();
        ASSERT_TRUE(g);
        // A fresh id shows that the damaged row was not taken over, even in part.
        EXPECT_NE(g->puzzle_id, "bad") << row.dump();
        EXPECT_TRUE(HockeyRules::valid(g->state));
        EXPECT_EQ(g->overlay(), "Коснитесь своей биты");
    }
}

TEST(HockeyGame, AfterAGoalTheComputerStopsAndAimsAgainAtOnce)
{
    HockeyWindow w;
    HockeyGame *g = w.play("solo");
    ASSERT_TRUE(g);
    g->move_paddle(0, {0.5, 1.3});
    for (int i = 0; i < 20; ++i)
        g->frame(0.1);
    g->state["countdown"] = 0.0;
    // Past seat 0's goal line, so this goal goes to seat 1, the computer.
    g->state["puck"] = json::array({0.5, 1.725});
    g->state["velocity"] = json::array({0.0, 2.0});
    // bot_left is the time until the computer aims again. A full second is far more than one tick
    // can use up, so a value of zero or less afterwards can come only from the goal.
    g->bot_left = 1.0;
    g->frame(1.0 / 120);
    EXPECT_EQ(g->state["score"], json::array({0, 1}));
    EXPECT_EQ(g->bot_velocity.x, 0.0);
    EXPECT_EQ(g->bot_velocity.y, 0.0);
    EXPECT_LE(g->bot_left, 0.0);
    EXPECT_EQ(g->score_label->text(), "0 : 1");
}

TEST(HockeyGame, AStartedGameFromTheDetailPageUsesTheChosenLevel)
{
    HockeyWindow w;
    ASSERT_TRUE(w.click("Сложная"));
    EXPECT_EQ(w.m.settings["hockey_difficulty"], 2);
    HockeyGame *g = w.play("solo");
    ASSERT_TRUE(g);
    // The level is taken from the setting when the match starts and is then saved with the match.
    EXPECT_EQ(g->difficulty, 2);
    EXPECT_EQ(g->info_label->text(), "До 7 · Сложная");
    g->move_paddle(0, {0.5, 1.3});
    g->frame(0.1);
    EXPECT_EQ(w.store()->saved_games()[0]["difficulty"], 2);
}

TEST(HockeyDetail, LegacySoloResultsCountAsTheNormalLevel)
{
    HockeyWindow w;
    // An older result stored under "solo" names no level; it has to be added to the "normal" row.
    ASSERT_TRUE(w.store()->record("a", "hockey", "solo", "X"));
    ASSERT_TRUE(w.store()->record("b", "hockey", "normal", "O"));
    ASSERT_TRUE(w.store()->record("c", "hockey", "easy", "X"));
    ASSERT_TRUE(w.store()->record("d", "hockey", "local", "X"));
    w.m._show_page("detail");
    HockeyWindow::flush();
    const QStringList texts = w.texts();
    EXPECT_TRUE(texts.contains("Статистика"));
    EXPECT_TRUE(texts.contains("Лёгкая"));
    // The win under "solo" and the loss under "normal" give 1 and 1, the easy win gives the third;
    // the local result must not add a fourth.
    EXPECT_EQ(texts.count("1"), 3) << texts.join('|').toStdString();   // easy 1/0, normal 1/1
    // The level's name is on the page once as a choice; a second one would be a statistics row for
    // a level without results.
    EXPECT_FALSE(texts.contains("Сложная") && texts.count("Сложная") > 1);
    ASSERT_TRUE(w.click("HockeyStatsReset"));
    ASSERT_TRUE(w.confirm("Сбросить"));
    EXPECT_FALSE(w.texts().contains("Статистика"));
}

TEST(HockeyGame, ScriptedPlayersFinishWholeMatchesAloneAndAtOneDevice)
{
    // Fingers that chase the puck: every match must come to a result by itself,
    // and the result is recorded under the level or "local".
    for (const char *mode : {"solo", "local"}) {
        HockeyWindow w;
        HockeyGame *g = w.play(mode);
        ASSERT_TRUE(g);
        g->move_paddle(0, {0.5, 1.4});
        int frames = 0;
        // The limit is 108000 frames of 1/30 s, an hour of play, so a match that never ends fails
        // instead of hanging the run.
        for (; frames < 60 * 60 * 30 && HockeyRules::outcome(g->state).empty(); ++frames) {
            // Each goes for the puck in its own half and back to its goal otherwise,
            // and now and then steps back, as a person would: a paddle held on a
            // puck in a corner or against the other paddle would hold it for good.
            const Vec puck = HockeyRules::vector(g->state["puck"]);
            // In each cycle of 90 frames, or 3 s, the last 20 are spent back at the goal, about
            // 0.67 s.
            const bool back = frames % 90 >= 70;
            // The paddle aims 0.02 behind the puck, on its own goal's side, so that it pushes the
            // puck forward.
            g->move_paddle(0, puck.y > 0.95 && !back ? Vec{puck.x, puck.y + 0.02} : Vec{0.5, 1.5});
            // Seat 1 does the same from the top, with x drawn slightly toward the middle: a puck
            // at 0.1 is met at 0.14 and one at 0.5 at 0.5. Off the centre line the paddle thus
            // meets the puck a little to one side. In solo play the computer moves this paddle.
            if (std::string(mode) == "local")
                g->move_paddle(1, puck.y < 0.75 && !back ? Vec{puck.x * 0.9 + 0.05, puck.y - 0.02} : Vec{0.5, 0.2});
            g->frame(1.0 / 30);
        }
        SCOPED_TRACE(mode);
        ASSERT_FALSE(HockeyRules::outcome(g->state).empty()) << "no result after " << frames << " frames: " << g->state.dump();
        const int winner = g->state["outcome"] == "X" ? 0 : 1;
        EXPECT_EQ(HockeyRules::score(g->state, winner), 7);
        // Play stops at the seventh goal, so the loser can never have reached 7 too.
        EXPECT_LT(HockeyRules::score(g->state, 1 - winner), 7);
        const std::string level = std::string(mode) == "local" ? "local" : "normal";
        EXPECT_EQ(w.store()->counts("hockey", level).value(g->state["outcome"].get<std::string>(), 0), 1);
        EXPECT_TRUE(w.store()->saved_games().empty());
    }
}

TEST(HockeyGame, TheToolbarHoldsTheRulesAndTheNewGameButton)
{
    HockeyWindow w;
    HockeyGame *g = w.play("solo");
    ASSERT_TRUE(g);
    QPushButton *help = w.button("HockeyHelpButton");
    ASSERT_TRUE(help);
    EXPECT_EQ(help->size(), QSize(40, 40));
    ASSERT_TRUE(g->new_game_button);
    EXPECT_GE(g->new_game_button->width(), 100);
    EXPECT_TRUE(g->new_game_button->styleSheet().contains("padding: 6px 12px 6px 12px;"));
    EXPECT_FALSE(g->new_game_button->styleSheet().contains("padding: 6px 10px"));
    // The rules open once, on the host, under their own name.
    ASSERT_TRUE(w.click("HockeyHelpButton"));
    // A second request while the rules are open must not stack another dialog on the first.
    g->show_help();
    int open = 0;
    for (Modal *d : Modal::group(&w.m))
        open += d->objectName() == "HockeyHelp";
    EXPECT_EQ(open, 1);
    Modal *help_dialog = Modal::find(&w.m, "HockeyHelp");
    ASSERT_TRUE(help_dialog);
    EXPECT_EQ(help_dialog->title, "Аэрохоккей");
    // Two blank lines separate three paragraphs of rules.
    EXPECT_EQ(help_dialog->dialog_text.count("\n\n"), 2);
}
