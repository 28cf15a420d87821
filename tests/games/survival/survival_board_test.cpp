/*
 * Checks the survival game's board widget without running the game itself. The animation tests
 * edit the JSON state that the board points to and call frame with a time step; the board compares
 * the state with what it kept from the previous frame and derives walks, attacks and eased
 * positions from the difference. A first frame therefore comes before the change that is to be
 * noticed.
 */
#include "games/survival/survival_board.h"

#include "survival_fixture.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

using nlohmann::json;

namespace {

class SurvivalBoardTest : public SurvivalTest {
protected:
    SurvivalBoard board;
    json state = run(1);

    void SetUp() override
    {
        SurvivalTest::SetUp();
        board.resize(402, 600);
        board.state = &state;
    }
    json &hero() { return state["players"][0]; }
};

} // namespace

TEST_F(SurvivalBoardTest, ZoomStaysInItsRangeAndTheWheelStepsAtLeastATenth)
{
    QSignalSpy spy(&board, &SurvivalBoard::zoom_changed);
    for (int i = 0; i < 20; ++i)
        board.change_zoom(1);
    EXPECT_DOUBLE_EQ(board.zoom_target, 2.5);
    for (int i = 0; i < 20; ++i)
        board.change_zoom(-1);
    EXPECT_DOUBLE_EQ(board.zoom_target, 1.0);
    // A smooth wheel's tiny notch still moves by a tenth of a button step.
    QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 3), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&board, &wheel);
    EXPECT_NEAR(board.zoom_target, 1.015, 1e-9);
    // Twenty steps up, twenty down and one wheel notch: the signal comes for each call, also for
    // those stopped at 2.5 or 1.0.
    EXPECT_EQ(spy.count(), 41);
    // The shown zoom eases toward the target and snaps when close.
    board.change_zoom(10);
    for (int i = 0; i < 120; ++i)
        board.frame(1.0 / 60);
    EXPECT_DOUBLE_EQ(board.zoom, 2.5);
}

TEST_F(SurvivalBoardTest, AWalkHoldsForATwelfthThenStopsItsClock)
{
    board.frame(1.0 / 30);
    hero()["x"] = SurvivalRules::num(hero(), "x") + 5;
    board.frame(0.05);
    const SurvivalBoard::HeroActor walking = board.actors.at(1);
    EXPECT_TRUE(walking.moving());
    EXPECT_GT(walking.time, 0);
    EXPECT_EQ(walking.facing, 1);
    // A twelfth of a second is 0.083 s, so the walk still holds 0.05 s after the step and has
    // ended by 0.15 s, after which the clock stands still.
    board.frame(0.05);
    EXPECT_TRUE(board.actors.at(1).moving());
    board.frame(0.05);
    board.frame(0.05);
    const double stopped = board.actors.at(1).time;
    EXPECT_FALSE(board.actors.at(1).moving());
    board.frame(0.5);
    EXPECT_DOUBLE_EQ(board.actors.at(1).time, stopped);
}

TEST_F(SurvivalBoardTest, WalkingAwayFromTheAimRunsTheClockBackward)
{
    hero()["hero"] = "archer";
    const double x = SurvivalRules::num(hero(), "x"), y = SurvivalRules::num(hero(), "y");
    state["enemies"].push_back(enemy(7, 0, x + 200, y));
    board.frame(1.0 / 30);
    // The enemy stands to the right and the step goes left, so the walk runs in reverse while the
    // hero keeps facing right.
    hero()["x"] = x - 6;
    board.frame(0.05);
    const SurvivalBoard::HeroActor a = board.actors.at(1);
    EXPECT_TRUE(a.backward);
    EXPECT_LT(a.time, 0);
    EXPECT_EQ(a.facing, 1);   // still facing the enemy it aims at
}

TEST_F(SurvivalBoardTest, AnAttackStartsOnANewShotOrACooldownJump)
{
    const double x = SurvivalRules::num(hero(), "x"), y = SurvivalRules::num(hero(), "y");
    state["enemies"].push_back(enemy(7, 0, x + 100, y));
    board.frame(1.0 / 30);
    EXPECT_LT(board.actors.at(1).attack_age, 0);
    // The shot id is new to the board, which sets the attack age to 0; before, it was negative,
    // meaning no attack. The arrow offset is kept under the same id.
    state["shots"].push_back({{"id", 9}, {"owner", 1}, {"target", 7}, {"x", x}, {"y", y}, {"life", 4.0}});
    board.frame(0.02);
    EXPECT_DOUBLE_EQ(board.actors.at(1).attack_age, 0);
    EXPECT_EQ(board.actors.at(1).shot_id, 9);
    EXPECT_EQ(board.arrow_offsets.count(9), 1u);
    board.frame(0.1);
    EXPECT_NEAR(board.actors.at(1).attack_age, 0.1, 1e-9);
    // A shot that hit in the step that fired it never shows; the cooldown jump still plays the attack.
    state["shots"] = json::array();
    hero()["cooldown"] = 0.6;
    board.frame(0.02);
    EXPECT_DOUBLE_EQ(board.actors.at(1).attack_age, 0);
    EXPECT_TRUE(board.arrow_offsets.empty());
}

TEST_F(SurvivalBoardTest, OnlinePositionsEaseAndSoloOnesJump)
{
    board.frame(0.02);
    const QPointF start = board.positions.at("players1");
    hero()["x"] = start.x() + 100;
    board.frame(0.02);
    EXPECT_DOUBLE_EQ(board.positions.at("players1").x(), start.x() + 100);
    board.online = true;
    hero()["x"] = start.x() + 200;
    board.frame(0.02);
    // One online frame covers part of the 100 units, so the shown place lies strictly between the
    // old and the new one.
    const double eased = board.positions.at("players1").x();
    EXPECT_GT(eased, start.x() + 100);
    EXPECT_LT(eased, start.x() + 200);
    state["enemies"].push_back(enemy(3, 1, 10, 10));
    board.frame(0.02);
    EXPECT_EQ(board.positions.at("enemies3"), QPointF(10, 10));   // a new key starts where it is
    state["enemies"] = json::array();
    board.frame(0.02);
    // Keys are the list name plus the id. A removed enemy must lose its entry, or a later one with
    // the same id would glide in from the old place.
    EXPECT_EQ(board.positions.count("enemies3"), 0u);
    EXPECT_TRUE(board.enemy_actors.empty());
}

TEST_F(SurvivalBoardTest, TheStickReadsAtMostOneAndOneFingerHoldsIt)
{
    board.show();
    QPointingDevice *device = QTest::createTouchDevice();
    QTest::touchEvent(&board, device).press(0, QPoint(100, 300));
    EXPECT_EQ(board.finger, 0);
    // The second finger must not take the stick over, and a pull of 200 pixels is cut to 1.
    QTest::touchEvent(&board, device).move(0, QPoint(300, 300)).press(1, QPoint(50, 50));
    EXPECT_EQ(board.finger, 0);
    EXPECT_NEAR(board.stick.x(), 1.0, 1e-9);
    EXPECT_NEAR(board.stick.y(), 0.0, 1e-9);
    QTest::touchEvent(&board, device).move(0, QPoint(122, 300)).stationary(1);
    // The pull is measured from where the finger went down. Half deflection at 22 pixels means
    // full deflection at 44.
    EXPECT_NEAR(board.stick.x(), 0.5, 1e-9);
    QTest::touchEvent(&board, device).release(0, QPoint(122, 300)).stationary(1);
    EXPECT_EQ(board.finger, -1);
    EXPECT_EQ(board.stick, QPointF());
    // The mouse holds it the same way.
    QTest::mousePress(&board, Qt::LeftButton, {}, QPoint(200, 200));
    // finger holds the touch id, -1 when nothing holds the stick and -2 for the mouse.
    EXPECT_EQ(board.finger, -2);
    QMouseEvent move(QEvent::MouseMove, QPointF(200, 222), QPointF(200, 222), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(&board, &move);
    EXPECT_NEAR(board.stick.y(), 0.5, 1e-9);
    QTest::mouseRelease(&board, Qt::LeftButton, {}, QPoint(200, 222));
    EXPECT_EQ(board.finger, -1);
}

TEST_F(SurvivalBoardTest, ALargerWindowShowsTheSameWorldLarger)
{
    board.update_field();
    const double small = board.scale_world;
    board.resize(804, 1200);
    board.update_field();
    EXPECT_NEAR(board.scale_world, small * 2, 1e-9);
    const SurvivalBalance &b = SurvivalRules::B();
    // The scale is the larger of width / view_width_max and height / view_height_max. One axis
    // then shows its full allowed range and the other no more than its own, so a larger window
    // gives no wider view of the world.
    EXPECT_NEAR(std::max(board.width() / board.scale_world / b.view_width_max,
                         board.height() / board.scale_world / b.view_height_max), 1.0, 1e-9);
}
