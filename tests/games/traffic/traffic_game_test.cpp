/*
 * Drives the single-player traffic screen through a real window: pages and dialogs are opened by
 * clicks, keys go straight to the screen, and race time then passes in the frames a test asks for,
 * because play() takes the screen off the window's frame driver. Results are read back from the
 * race's json state and from the label texts. Tests also write into that state, for instance to
 * put a car in the way instead of waiting for traffic. The level has to be set before a race
 * starts, since the new state is built from it.
 */
#include "traffic_fixture.h"

#include "app/catalogue/game_card.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QTest>

using nlohmann::json;

namespace {

// sendEvent delivers the event before it returns and does not depend on keyboard focus, so the
// effect can be checked on the next line. `repeat` marks the event as the auto-repeat of a held
// key.
void key(QWidget *w, QEvent::Type type, int k, bool repeat = false)
{
    QKeyEvent e(type, k, Qt::NoModifier, QString(), repeat);
    QApplication::sendEvent(w, &e);
}

// A null or non-numeric value makes get() throw, so a mistyped field name fails the test instead
// of reading as 0.
double real(const json &v)
{
    return v.get<double>();
}

} // namespace

TEST(TrafficGame, FromTheCardThroughTheCountdownToACrash)
{
    TrafficWindow w;
    // The fixture has already opened the detail page; going back to the list lets the card's own
    // button lead there.
    w.m._show_page("games");
    TrafficWindow::flush();
    auto *card = w.m.findChild<GameCard *>("Card_traffic");
    ASSERT_TRUE(card);
    QTest::mouseClick(card->launch_button(), Qt::LeftButton);
    TrafficWindow::flush();
    ASSERT_EQ(w.m.current_page, "detail");
    TrafficGame *g = w.play();
    ASSERT_TRUE(g);
    EXPECT_EQ(w.m.game_mode, "solo");
    EXPECT_EQ(g->status_label->text(), "0 м");
    EXPECT_EQ(g->detail_label->text(), "Старт через 2");
    bool saw_one = false;
    while (real(g->state["countdown"]) > 0) {
        // Taken before the frame, so it is the value the label now shows. Seconds are rounded up:
        // 1.2 reads as 2, exactly 1.0 as 1.
        const double left = real(g->state["countdown"]);
        EXPECT_EQ(g->detail_label->text(), left > 1 ? "Старт через 2" : "Старт через 1") << left;
        saw_one = saw_one || left <= 1;
        g->frame(1.0 / 30);
    }
    EXPECT_TRUE(saw_one);
    g->frame(1.0 / 30);
    EXPECT_EQ(g->detail_label->text(), "Плотный поток · 90 км/ч");

    // Gas held on the keys speeds the car up; the detail line shows it.
    key(g, QEvent::KeyPress, Qt::Key_W);
    // Twenty frames of 0.05 s are one second of gas. Speed 1.0 reads as 90 km/h, so the 1.1
    // expected below is about 99.
    for (int i = 0; i < 20; ++i)
        g->frame(0.05);
    EXPECT_GT(real(g->state["players"][0]["speed"]), 1.1);
    EXPECT_EQ(g->detail_label->text(),
              QString("Плотный поток · %1 км/ч").arg(std::lround(90 * real(g->state["players"][0]["speed"]))));
    key(g, QEvent::KeyRelease, Qt::Key_W);
    EXPECT_TRUE(g->held_keys.isEmpty());

    // A car straight ahead ends the race; the car stays on screen with the distance.
    g->state["cars"] = json::array({{{"id", 99}, {"home", 2}, {"lane", 2}, {"x", 2.0}, {"y", 0.76}, {"kind", "bus-yellow"}}});
    g->frame(1.0 / 30);
    ASSERT_EQ(g->state["outcome"], "O");
    const int metres = int(real(g->state["players"][0]["distance"]));
    EXPECT_EQ(g->status_label->text(), QString("%1 м").arg(metres));
    EXPECT_EQ(g->detail_label->text(), QString("Столкновение · %1 м").arg(metres));
    EXPECT_FALSE(g->pause_button->isEnabled());
    // Comparing the whole state shows that neither a frame, a lane change nor a pause touches any
    // field once there is an outcome.
    const json frozen = g->state;
    g->frame(0.1);
    g->change_lane(-1);
    g->toggle_pause();
    EXPECT_EQ(g->state, frozen);

    // "Начать сначала" starts again at once with the chosen level.
    w.m.settings["traffic_difficulty"] = 2;
    ASSERT_TRUE(w.click("TrafficRestart"));
    // The states can be equal because no frame has run since the restart; the arguments are the
    // level and the number of players.
    EXPECT_EQ(g->state, TrafficRules::initial(2, 1));
    EXPECT_EQ(g->target_lane, 2);
    EXPECT_TRUE(g->pause_button->isEnabled());
    EXPECT_TRUE(g->save_progress());
}

TEST(TrafficGame, AStallRunsAtMostThreeStepsAndFocusLossDoesNotStopTheRace)
{
    TrafficWindow w;
    TrafficGame *g = w.play();
    ASSERT_TRUE(g);
    g->new_race();
    // Two seconds would be 60 steps of 1/30 s, but three run, taking 1.2 to 1.1. The rest is
    // dropped: had it been carried over, the next 1/60 s would complete a step.
    g->frame(2.0);
    EXPECT_NEAR(real(g->state["countdown"]), 1.2 - 0.1, 1e-9);
    g->frame(1.0 / 60);
    EXPECT_NEAR(real(g->state["countdown"]), 1.2 - 0.1, 1e-9);
    // The second half frame completes a step with the first, so fractions shorter than a step are
    // kept between frames.
    g->frame(1.0 / 60);
    EXPECT_NEAR(real(g->state["countdown"]), 1.2 - 0.1 - 1.0 / 30, 1e-9);
    w.m._focus_changed(false);
    g->frame(0.1);
    EXPECT_NEAR(real(g->state["countdown"]), 1.2 - 0.2 - 1.0 / 30, 1e-9);
}

TEST(TrafficGame, LaneKeysMoveTheTargetOncePerPressWithinTheRoad)
{
    TrafficWindow w;
    TrafficGame *g = w.play();
    ASSERT_TRUE(g);
    const auto lane = [g] { return g->state["players"][0]["lane"].get<int>(); };
    // The car starts in lane 2, so the first press leads to 1. Of the two Left presses below, the
    // second meets the edge and stays at 0.
    key(g, QEvent::KeyPress, Qt::Key_A);
    EXPECT_EQ(lane(), 1);
    key(g, QEvent::KeyPress, Qt::Key_A, true);   // a repeat is not a press
    EXPECT_EQ(lane(), 1);
    key(g, QEvent::KeyPress, Qt::Key_Left);
    key(g, QEvent::KeyPress, Qt::Key_Left);
    EXPECT_EQ(lane(), 0);
    EXPECT_EQ(g->target_lane, 0);
    // Five presses from lane 0 give 1, 2, 3 and then stay at 3, the last lane.
    for (int i = 0; i < 5; ++i)
        key(g, QEvent::KeyPress, i % 2 ? Qt::Key_D : Qt::Key_Right);
    EXPECT_EQ(lane(), 3);
    // The road's stick asks through its signal; taken while paused too.
    g->toggle_pause();
    ASSERT_TRUE(g->state["paused"].get<bool>());
    EXPECT_EQ(g->detail_label->text(), "Пауза");
    EXPECT_EQ(g->pause_button->toolTip(), "Продолжить");
    emit g->road->lane_requested(-1);
    EXPECT_EQ(lane(), 2);
    // The lane asked for during the pause is already stored, but the car's x must not move towards
    // it until the race goes on.
    const double x = real(g->state["players"][0]["x"]);
    g->frame(0.1);
    EXPECT_EQ(real(g->state["players"][0]["x"]), x);
    g->toggle_pause();
    EXPECT_FALSE(g->state["paused"].get<bool>());
    EXPECT_GE(real(g->state["countdown"]), 0.8);
    EXPECT_EQ(g->pause_button->toolTip(), "Пауза");
}

TEST(TrafficGame, TheRulesDialogHoldsTheRace)
{
    TrafficWindow w;
    TrafficGame *g = w.play();
    ASSERT_TRUE(g);
    ASSERT_TRUE(w.click("TrafficHelpButton"));
    Modal *help = Modal::find(&w.m, "TrafficHelp");
    ASSERT_TRUE(help);
    EXPECT_EQ(help->title, "Перестроение");
    EXPECT_TRUE(help->dialog_text.startsWith("Джойстик влево и вправо перестраивает машину."));
    EXPECT_TRUE(help->dialog_text.contains("\n\nНа сложном уровне следите за полицией"));
    EXPECT_FALSE(help->cancel->isVisible());
    EXPECT_EQ(help->accept->text(), "Понятно");
    EXPECT_TRUE(g->help_open);
    const json before = g->state;
    // Unlike a pause, which still takes lane changes, the open dialog holds back both the frame
    // and the change.
    g->frame(0.1);
    g->change_lane(1);
    EXPECT_EQ(g->state, before);
    // A second click while the dialog is open must not stack another one.
    w.click("TrafficHelpButton");
    EXPECT_EQ(Modal::group(&w.m).size(), 1);
    help->accept->click();
    TrafficWindow::flush();
    EXPECT_FALSE(g->help_open);
    EXPECT_FALSE(Modal::find(&w.m, "TrafficHelp"));
    g->frame(0.1);
    EXPECT_NE(g->state, before);
}

TEST(TrafficGame, DetailPageTabsAndCards)
{
    TrafficWindow w;
    QStringList texts;
    for (QLabel *l : w.m.content->findChildren<QLabel *>())
        texts << l->text();
    for (const char *t : {"Перестроение", "Одиночный заезд", "Клавиши или джойстик", "Гонка по сети", "Кто продержится дольше"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(t))) << t;
    for (const char *t : {"Спокойно", "Плотный поток", "С мигалками"})
        EXPECT_TRUE(w.button(QString::fromUtf8(t))) << t;
    // Has to come before play(): the click stores the level in the settings, and the race picks it
    // up when it starts.
    ASSERT_TRUE(w.click("С мигалками"));
    EXPECT_EQ(Preferences::intValue(w.m.settings, "traffic_difficulty"), 2);
    TrafficGame *g = w.play();
    ASSERT_TRUE(g);
    EXPECT_EQ(g->state["difficulty"], 2);
    EXPECT_EQ(g->state["police_left"], 18.0);
}
