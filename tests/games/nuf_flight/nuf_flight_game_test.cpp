/*
 * Drives the flight game through a real window: it opens the game from the detail page, sends keys
 * and clicks, and moves time on by calling frame with a chosen step. A flight waits for the first
 * flap, then runs until it is paused or crashes, and only another flap gets it going again. The
 * flight in progress is kept in the window's session, while records go to a score file only in
 * windows created with true. Tests that use the file must prepare it before the game opens.
 */
#include "games/nuf_flight/nuf_flight_board.h"
#include "games/nuf_flight/nuf_flight_game.h"
#include "games/nuf_flight/nuf_flight_rules.h"
#include "nuf_window.h"

#include <gtest/gtest.h>

#include <QTest>

using nlohmann::json;

namespace {

// Returns null when the start button cannot be clicked, so callers assert the result before using
// it.
NufFlightGame *open_flight(NufWindow &w, int level = 1)
{
    // The level has to be in the settings before the game is started, because the game takes it
    // from there.
    w.m.settings["nuf_flight_difficulty"] = level;
    w.m.selected_game = "nuf_flight";
    w.m._show_page("detail");
    NufWindow::flush();
    if (!w.click("Mode_solo"))
        return nullptr;
    return w.screen<NufFlightGame>();
}

// An empty result means the overlay is hidden, so one comparison checks both its text and its
// visibility.
QString overlay(NufFlightGame *g)
{
    return g->board->overlay->isVisible() ? g->board->overlay->text() : QString();
}

// Flies the bird into the ground.
void crash(NufFlightGame *g)
{
    // At most 10 simulated seconds. The flight must already be running, since frames do not move a
    // waiting or paused bird and the loop would end without a crash.
    for (int i = 0; i < 200 && g->state["outcome"] == ""; ++i)
        g->frame(0.05);
}

} // namespace

TEST(NufFlightGame, AFlightWaitsForTheFirstFlapThenRunsPausesAndCrashes)
{
    NufWindow w;
    NufFlightGame *g = open_flight(w, 2);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->level, 2);
    EXPECT_EQ(g->state["difficulty"], 2);
    EXPECT_EQ(overlay(g), "Нажмите, чтобы взлететь");
    EXPECT_FALSE(g->pause_button->isEnabled());
    // Nothing moves before the first flap.
    g->frame(0.05);
    EXPECT_EQ(g->state["y"], 0.5);

    // Each of the flap keys and a press on the field starts or lifts the bird.
    for (Qt::Key key : {Qt::Key_Space, Qt::Key_W, Qt::Key_Up}) {
        QTest::keyClick(g->board, key);
        // A flap sets the speed and does not add to it, so the same value is expected whether the
        // bird was waiting, rising or sinking.
        EXPECT_EQ(g->state["vy"], NufFlightRules::FLAP_SPEED) << key;
        g->frame(0.02);
        EXPECT_TRUE(g->running());
    }
    QTest::mouseClick(g->board, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(g->state["vy"], NufFlightRules::FLAP_SPEED);
    EXPECT_EQ(overlay(g), "");
    EXPECT_TRUE(g->pause_button->isEnabled());

    ASSERT_TRUE(w.click("FlightPause"));
    EXPECT_EQ(overlay(g), "Продолжить полёт");
    EXPECT_EQ(g->pause_button->toolTip(), "Продолжить");
    // The whole state is copied, so the check after the frame covers the obstacles and the score
    // as well as the bird.
    const json held = g->state;
    g->frame(0.05);
    EXPECT_EQ(g->state, held);
    // A flap resumes, already flapping.
    ASSERT_TRUE(w.click("FlightOverlay"));
    EXPECT_TRUE(g->running());

    crash(g);
    EXPECT_EQ(g->state["outcome"], "lost");
    EXPECT_EQ(overlay(g), "Столкновение · Ещё раз");
    EXPECT_FALSE(g->pause_button->isEnabled());
    // After a crash a flap starts a new flight at once.
    QTest::keyClick(g->board, Qt::Key_Space);
    EXPECT_EQ(g->state["outcome"], "");
    EXPECT_TRUE(g->running());
    // The new flight keeps the level of the one that crashed.
    EXPECT_EQ(g->state["difficulty"], 2);
}

TEST(NufFlightGame, HelpAndALostFocusPauseAndOnlyAFlapResumes)
{
    NufWindow w;
    NufFlightGame *g = open_flight(w);
    ASSERT_TRUE(g);
    QTest::keyClick(g->board, Qt::Key_Space);
    ASSERT_TRUE(w.click("FlightHelpButton"));
    g->show_help();   // opened once only
    EXPECT_EQ(w.dialogs(), QStringList{"Летящая нюфа"});
    EXPECT_FALSE(g->running());
    ASSERT_TRUE(w.click("Понятно"));
    EXPECT_TRUE(w.dialogs().isEmpty());
    EXPECT_EQ(overlay(g), "Продолжить полёт");
    // Closing the help does not resume the flight, and neither does a frame after it.
    g->frame(0.05);
    EXPECT_FALSE(g->running());

    QTest::keyClick(g->board, Qt::Key_Up);
    EXPECT_TRUE(g->running());
    // The loss of focus is noticed in the next frame, not when the flag changes, so a frame has to
    // follow. That frame both pauses the flight and stores it in the session.
    w.m.focused = false;
    g->frame(0.05);
    EXPECT_FALSE(g->running());
    EXPECT_EQ(w.m.nuf_flight_session, g->state);
    w.m.focused = true;
}

TEST(NufFlightGame, TheSessionSurvivesARebuildButNotAStartFromTheDetailPage)
{
    NufWindow w;
    NufFlightGame *g = open_flight(w, 0);
    ASSERT_TRUE(g);
    QTest::keyClick(g->board, Qt::Key_Space);
    for (int i = 0; i < 5; ++i)
        g->frame(0.02);
    const json flown = g->state;
    // The window is rebuilt (a theme change): the same flight comes back paused.
    ASSERT_TRUE(w.m._rebuild());
    NufWindow::flush();
    // The rebuild makes a new screen, so the old pointer must not be used any more; the copy in
    // `flown` is what remains to compare with.
    g = w.screen<NufFlightGame>();
    ASSERT_TRUE(g);
    EXPECT_EQ(g->state, flown);
    EXPECT_EQ(overlay(g), "Продолжить полёт");
    EXPECT_EQ(g->level, 0);

    // Back on the detail page and started again: a new flight.
    ASSERT_TRUE(w.click("GameBack"));
    EXPECT_EQ(w.m.current_page, "detail");
    ASSERT_TRUE(w.click("Mode_solo"));
    g = w.screen<NufFlightGame>();
    ASSERT_TRUE(g);
    EXPECT_EQ(g->state["started"], false);
    EXPECT_EQ(g->state["y"], 0.5);

    // A damaged session is not flown on.
    w.m.nuf_flight_session = {{"y", "up"}, {"started", true}};
    // Opening the play page directly makes the game read the session. Here y is text instead of a
    // number, so a new flight is expected although the session says it had started.
    w.m._show_page("play");
    g = w.screen<NufFlightGame>();
    ASSERT_TRUE(g);
    EXPECT_EQ(g->state["started"], false);
}

TEST(NufFlightGame, PreviewModeNeitherReadsNorWritesTheScoreFile)
{
    ScoreFile file("nuf-flight.cfg");
    file.put("[game]\nbest=15\n");
    NufWindow w;
    NufFlightGame *g = open_flight(w);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->best, 0);
    EXPECT_EQ(g->best_label->text(), "0");
    // 9 stands for a record made in this window. Saving reports success without touching the file,
    // and the flight still goes into the session.
    g->best = 9;
    EXPECT_TRUE(g->save_progress());
    EXPECT_EQ(file.text(), "[game]\nbest=15\n");
    EXPECT_EQ(w.m.nuf_flight_session, g->state);
}

TEST(NufFlightGame, ANewBestOnHardWritesItsOwnKeyOnly)
{
    ScoreFile file("nuf-flight.cfg");
    file.put("[game]\nbest=15\nbest_0=3\n");
    NufWindow w(true);
    NufFlightGame *g = open_flight(w, 2);
    ASSERT_TRUE(g);
    // The file has no best_2, so level 2 starts from the plain "best" value.
    EXPECT_EQ(g->best, 15);
    EXPECT_EQ(g->best_label->text(), "15");
    // A point that beats the record is saved as it is scored.
    QTest::keyClick(g->board, Qt::Key_Space);
    // The record is lowered so that a single point beats it.
    g->best = 0;
    // One obstacle just short of the scoring point, its gap open around the bird's height near
    // 0.5, so one short frame scores without a crash.
    g->state["obstacles"] = json::array({{{"x", 0.19}, {"gap_top", 0.3}, {"gap_bottom", 0.7}, {"passed", false}}});
    g->frame(1.0 / 120);
    EXPECT_EQ(g->state["score"], 1);
    EXPECT_EQ(g->best, 1);
    EXPECT_EQ(g->best_label->text(), "1");
    // Level 2 now reads its own key, even though 1 is below the shared 15. Level 0 keeps its 3,
    // and level 1, still without a key, falls back to 15.
    EXPECT_EQ(NufFlightGame::best_from_file(file.path, 2), 1);
    EXPECT_EQ(NufFlightGame::best_from_file(file.path, 0), 3);
    EXPECT_EQ(NufFlightGame::best_from_file(file.path, 1), 15);
    ASSERT_TRUE(w.click("GameBack"));
    EXPECT_EQ(w.m.current_page, "detail");
}

TEST(NufFlightGame, AFailedWriteIsReportedOnceAndTheNextLeaveGoes)
{
    ScoreFile file("nuf-flight.cfg");
    NufWindow w(true);
    NufFlightGame *g = open_flight(w);
    ASSERT_TRUE(g);
    QTest::keyClick(g->board, Qt::Key_Space);
    g->best = 5;  // a record, so there is something to write
    file.block();
    // Saves during the flight fail quietly.
    w.m.focused = false;
    g->frame(0.02);
    w.m.focused = true;
    EXPECT_TRUE(w.dialogs().isEmpty());
    // The session is kept in the window, so the flight is not lost when the file cannot be
    // written.
    EXPECT_EQ(w.m.nuf_flight_session, g->state);

    ASSERT_TRUE(w.click("GameBack"));
    // The first attempt to leave stays on the game so that the message is seen. The file is still
    // blocked at the second attempt, which goes through without another message.
    EXPECT_EQ(w.m.current_page, "play");
    EXPECT_TRUE(w.dialogs().contains("Летящая нюфа")) << w.dialogs().join(", ").toStdString();
    w.close_dialogs();
    ASSERT_TRUE(w.click("GameBack"));
    EXPECT_EQ(w.m.current_page, "detail");
    EXPECT_TRUE(w.dialogs().isEmpty());
}

TEST(NufFlightGame, TheDetailPageShowsTheLevelsAndKeepsTheChoice)
{
    NufWindow w;
    w.m.settings["nuf_flight_difficulty"] = 1;
    w.m.selected_game = "nuf_flight";
    w.m._show_page("detail");
    NufWindow::flush();
    ASSERT_TRUE(w.button("Tab_2"));
    EXPECT_EQ(w.button("Tab_2")->text(), "Сложно");
    QStringList texts;
    for (QLabel *l : w.m.content->findChildren<QLabel *>())
        texts << l->text();
    EXPECT_TRUE(texts.contains("Летящая нюфа"));
    EXPECT_TRUE(texts.contains("Начать полёт"));
    EXPECT_TRUE(texts.contains("Скорость и проходы сбалансированы"));
    ASSERT_TRUE(w.click("Tab_2"));
    EXPECT_EQ(w.m.settings["nuf_flight_difficulty"], 2);
    // The list holds copies of the label texts, so it has to be gathered again after the click to
    // show the new description.
    texts.clear();
    for (QLabel *l : w.m.content->findChildren<QLabel *>())
        texts << l->text();
    EXPECT_TRUE(texts.contains("Узкие проходы и быстрый полёт"));
    ASSERT_TRUE(w.click("Mode_solo"));
    ASSERT_TRUE(w.screen<NufFlightGame>());
    // The level picked by tab reaches the game through the settings, with no call in between.
    EXPECT_EQ(w.screen<NufFlightGame>()->level, 2);
}
