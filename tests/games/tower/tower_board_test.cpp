/*
 * Drives the tower board by hand, frame by frame, and checks its sway, camera, drop and collapse.
 * View ties a board to a game that only counts its callbacks. A test sets up the state, calls
 * start_drop and runs frames until the drop lands and the rules state changes. A miss with floors
 * standing goes through a collapse first: refresh comes when it begins, after_drop when it is
 * over. Time passes only through step, so the results don't depend on the speed of the machine.
 */
#include "games/tower/tower_board.h"
#include "games/tower/tower_game.h"
#include "games/tower/tower_rules.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QTest>

#include <cmath>

using nlohmann::json;

namespace {

// A screen without a host that counts what its view calls back.
class CountingGame : public TowerGame {
public:
    int after_drops = 0, refreshes = 0;
    void after_drop() override { ++after_drops; }
    void refresh() override { ++refreshes; }
};

// A ready board with a fresh rules state. Tests write to the state and to the board's fields
// directly to reach a situation without playing up to it.
struct View {
    CountingGame game;
    TowerBoard *board;

    explicit View(QSize size = QSize(402, 500))
    {
        game.state = TowerRules::initial();
        board = new TowerBoard(&game, &game);
        board->resize(size);
        // The game needs its own pointer to the board, because a press on the board goes to the
        // game, which then starts the drop.
        game.board = board;
    }
    // Frames of `dt` for `seconds`.
    void run(double seconds, double dt = 1.0 / 60)
    {
        // The small margin keeps rounding in the summed time from adding one more frame: 0.3 s is
        // meant to be 18 frames.
        for (double t = 0; t < seconds - 1e-9; t += dt)
            board->step(dt);
    }
    // A tower of `count` floors stacked straight above the base house.
    void stack(int count)
    {
        // Index 0 is the base house, so on a fresh tower stack(8) puts the top floor at index 8.
        for (int i = 0; i < count; ++i)
            game.state["floors"].push_back(json{{"x", 0.5}, {"width", 0.34}, {"style", (i + 1) % 5}});
        game.state["actions"] = count;
    }
    QImage picture()
    {
        QImage image(board->size(), QImage::Format_ARGB32_Premultiplied);
        QPainter p(&image);
        board->paint(p);
        return image;
    }
};

} // namespace

TEST(TowerBoard, AFreshTowerStandsStillAndAFloorLandsExactlyUnderTheClaw)
{
    // Without instability the offsets must be exactly 0, not merely small, even for places that
    // hold no floor yet.
    View v;
    v.run(3.3);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(v.board->sway_offset(i), 0.0);
        EXPECT_EQ(v.board->tilt(i), 0.0);
    }
    const double claw = v.game.state["current_x"].get<double>();
    EXPECT_GT(claw, 0.217) << "the claw moved";
    v.board->start_drop();
    ASSERT_TRUE(v.board->dropping);
    // Still in the air after 0.3 s, landed by 0.8 s. The claw has to wait, since the floor must
    // land at the x it was released from.
    v.run(0.3);
    EXPECT_DOUBLE_EQ(v.game.state["current_x"].get<double>(), claw) << "the claw waits for the drop";
    v.run(0.5);
    EXPECT_FALSE(v.board->busy());
    EXPECT_EQ(v.game.after_drops, 1);
    ASSERT_EQ(v.game.state["floors"].size(), 2u);
    EXPECT_DOUBLE_EQ(v.game.state["floors"][1]["x"].get<double>(), claw);
}

TEST(TowerBoard, TheBaseHouseNeverSwaysAndTheTopSwaysMost)
{
    View v;
    v.stack(8);
    v.game.state["instability"] = 1.0;
    // Takes over the state's instability at once, so the sway has its full size from the first
    // frame.
    v.board->sync_camera();
    EXPECT_DOUBLE_EQ(v.board->visual_instability, 1.0);
    double biggest = 0;
    for (int frame = 0; frame < 300; ++frame) {
        v.board->step(1.0 / 60);
        EXPECT_EQ(v.board->sway_offset(0), 0.0);
        EXPECT_EQ(v.board->tilt(0), 0.0);
        for (int i = 1; i < 8; ++i) {
            // Compared frame by frame, as the floors swing together and the order must hold at
            // small offsets as well.
            EXPECT_LE(std::abs(v.board->sway_offset(i)), std::abs(v.board->sway_offset(i + 1)));
            EXPECT_LE(std::abs(v.board->tilt(i)), std::abs(v.board->tilt(i + 1)) + 1e-15);
        }
        biggest = std::max(biggest, std::abs(v.board->sway_offset(8)));
    }
    // 2.5 + 1.65 × 8 px at full swing.
    EXPECT_GT(biggest, 10.0);
    // The lower bound above shows that the five seconds contained a wide swing, so this upper
    // bound is really put to the test.
    EXPECT_LE(biggest, 15.7 + 1e-9);
    // Pixels turned into a share of the width: 15.7 px would be about 0.042.
    EXPECT_DOUBLE_EQ(v.board->current_top_shift(), v.board->sway_offset(8) / 378.0);
    // The turn follows the state's sway, the shown one only the offsets.
    v.board->visual_instability = 0;
    EXPECT_DOUBLE_EQ(v.board->tilt(8), std::sin(v.board->sway_phase) * 0.012 * 8 / 8);
}

TEST(TowerBoard, ADropFeedsTheSwayOfTheTopAndOfTheNewPlaceIntoTheRules)
{
    View v;
    v.stack(3);
    v.game.state["instability"] = 0.8;
    v.board->sync_camera();
    v.run(0.7);
    const double u = v.board->usable();
    // Worked out just before the drop, with no step in between, so both calls see the same moment
    // of the sway. Index 3 is the top floor and 4 the place the new one will take. Pixels are
    // divided by the usable width because the rules count in shares of it.
    const json expected = TowerRules::preview_drop(v.game.state, v.board->sway_offset(3) / u, v.board->sway_offset(4) / u);
    // With a sway of zero the comparison would hold even if the board passed none on.
    ASSERT_NE(v.board->sway_offset(3), 0.0);
    v.board->start_drop();
    EXPECT_EQ(v.board->pending, expected);
}

TEST(TowerBoard, VisibleFloorsAndTheCameraLift)
{
    const struct {
        // The change from 6 to 7 floors lies between 384 and 385 px, and 7 is still the answer at
        // 1200.
        int height, visible;
    } cases[] = {{360, 6}, {385, 7}, {384, 6}, {500, 7}, {1200, 7}, {280, 4}, {240, 3}};
    for (const auto &c : cases)
        EXPECT_EQ(TowerBoard::visible_floors(c.height), c.visible) << c.height;

    for (const auto &c : {std::pair{500, 7}, std::pair{360, 6}}) {
        View v(QSize(402, c.first));
        // The base house counts as a visible floor, so one fewer is stacked to fill the view
        // exactly.
        v.stack(c.second - 1);
        EXPECT_EQ(v.board->lift_target(), 0.0) << "base house and " << c.second - 1 << " floors";
        v.stack(1);
        EXPECT_EQ(v.board->lift_target(), 35.0) << "one floor more moves the picture";
        v.board->step(0.05);
        // The camera covers 35% of the remaining way in this 0.05 s step: 12.25 of 35 px. It nears
        // its target without a jump, so the checks after 2 s allow a small rest.
        EXPECT_NEAR(v.board->camera_lift, 35.0 * 0.35, 1e-9);
        v.run(2.0);
        EXPECT_NEAR(v.board->camera_lift, 35.0, 1e-4);
        // For a view 500 px high this is 470: the lift pushes the base house down to make room
        // above.
        EXPECT_NEAR(v.board->floor_top(0), c.first - 30 + 35 - 35, 1e-4);
    }
    // The claw hangs 82 px down until the tower comes close, then rises to 76 at most.
    View v(QSize(402, 500));
    EXPECT_EQ(v.board->claw_top(), 82.0);
    v.stack(8);
    v.board->camera_lift = 0;
    EXPECT_EQ(v.board->claw_top(), 76.0);
}

TEST(TowerBoard, AMissOnTheFirstDropEndsAtOnce)
{
    View v;
    // Far to the side of the base house, so the floor misses it altogether. With no floors to
    // fall, the game is over on landing, without a collapse or a refresh.
    v.game.state["current_x"] = 0.95;
    v.board->start_drop();
    ASSERT_TRUE(v.board->pending["miss"].get<bool>());
    v.run(0.7);
    EXPECT_TRUE(TowerRules::lost(v.game.state));
    EXPECT_FALSE(v.board->collapsing);
    EXPECT_EQ(v.game.after_drops, 1);
    EXPECT_EQ(v.game.refreshes, 0);
    // After the end there is nothing more to drop.
    v.board->start_drop();
    EXPECT_FALSE(v.board->dropping);
}

TEST(TowerBoard, AMissWithFloorsCollapsesAndThenReportsTheDrop)
{
    View v;
    v.stack(3);
    v.game.state["current_x"] = 0.05;
    v.board->start_drop();
    // Long enough for the floor to land and the collapse to begin. The state is lost already, but
    // after_drop has to wait until the collapse has been shown.
    v.run(0.66);
    ASSERT_TRUE(v.board->collapsing);
    EXPECT_TRUE(TowerRules::lost(v.game.state));
    EXPECT_EQ(v.game.refreshes, 1);
    EXPECT_EQ(v.game.after_drops, 0);
    EXPECT_EQ(v.board->collapse_direction, -1) << "the floor left from the left";
    const double claw = v.game.state["current_x"].get<double>();

    v.run(1.2);
    // The collapse is still going after 1.2 s more and finished by 1.4 s.
    EXPECT_TRUE(v.board->collapsing);
    EXPECT_EQ(v.game.after_drops, 0);
    v.run(0.2);
    EXPECT_FALSE(v.board->collapsing);
    EXPECT_EQ(v.game.after_drops, 1);
    // The claw must not move during the collapse or after the end.
    EXPECT_EQ(v.game.state["current_x"].get<double>(), claw);
    // Once over, the floors are drawn in their places again.
    const auto shown = v.board->shown_floors(), still = v.board->shown_floors(false);
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_DOUBLE_EQ(shown[i].cx, still[i].cx);
        EXPECT_DOUBLE_EQ(shown[i].top, still[i].top);
    }
}

TEST(TowerBoard, TheCollapseMovesHigherFloorsFurtherAndLater)
{
    View v;
    v.stack(5);
    // The collapse fields are set by hand and no frame is run, so each progress value can be
    // checked on its own.
    v.board->collapsing = true;
    v.board->collapse_direction = 1;
    v.board->collapse_progress = 0;
    for (int i = 0; i <= 5; ++i) {
        const auto s = v.board->collapse_shift(i);
        EXPECT_EQ(s.dx, 0.0);
        EXPECT_EQ(s.dy, 0.0);
    }
    v.board->collapse_progress = 0.05;
    EXPECT_GT(v.board->collapse_shift(1).dx, v.board->collapse_shift(3).dx) << "higher floors start later";
    EXPECT_EQ(v.board->collapse_shift(0).dx, 0.0) << "the base house stays";
    v.board->collapse_direction = -1;
    // At the end floor 5 has moved 18 + 40 = 58 px sideways and 12 + 35 = 47 px down, and turned
    // by 0.345. The direction flips the sideways move and the turn, while the fall is downwards
    // either way.
    v.board->collapse_progress = 1.0;
    for (int i = 1; i <= 5; ++i) {
        const auto s = v.board->collapse_shift(i);
        EXPECT_NEAR(s.dx, -(18 + 8 * i), 1e-9);
        EXPECT_NEAR(s.dy, 12 + 7 * i, 1e-9);
        EXPECT_NEAR(s.turn, -(0.12 + 0.045 * i), 1e-9);
    }
}

TEST(TowerBoard, TheDiagramWaitsForTheCollapseToEnd)
{
    View v;
    v.stack(4);
    v.game.state["instability"] = 0.6;
    v.game.state["outcome"] = "lost";
    v.board->collapsing = true;
    v.board->collapse_progress = 0.4;
    // No step runs between the two pictures, so while the collapse lasts the diagram switch alone
    // could make them differ, and it must not.
    const QImage plain = v.picture();
    v.board->show_physics = true;
    EXPECT_EQ(v.picture(), plain);
    v.board->collapsing = false;
    EXPECT_NE(v.picture(), plain);
}

TEST(TowerBoard, ReducedMotionShortensTheDropAndTheCollapse)
{
    View v;
    v.board->reduced_motion = true;
    v.stack(2);
    v.game.state["current_x"] = 0.05;
    v.board->start_drop();
    // A quarter of the drop's time, then one frame of collapse.
    v.run(0.2);
    EXPECT_TRUE(TowerRules::lost(v.game.state));
    EXPECT_FALSE(v.board->busy());
    EXPECT_EQ(v.game.refreshes, 1) << "the collapse began";
    EXPECT_EQ(v.game.after_drops, 1);
}

TEST(TowerBoard, PressesSpaceAndEnterAskTheScreenToDrop)
{
    View v;
    v.game.resize(402, 600);
    v.game.show();
    // Straight above the base house, so that the floor lands and the game goes on.
    v.game.state["current_x"] = 0.5;
    QTest::mouseClick(v.board, Qt::LeftButton, {}, QPoint(100, 200));
    EXPECT_TRUE(v.board->dropping);
    v.run(0.7);
    for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
        EXPECT_FALSE(v.board->busy());
        // Puts the claw over the top floor. A miss would lose the game, and the next key could
        // then start no drop.
        v.game.state["current_x"] = v.game.state["floors"].back()["x"];
        QTest::keyClick(v.board, key);
        EXPECT_TRUE(v.board->dropping) << key;
        v.run(0.7);
    }
    // One click and three keys.
    EXPECT_EQ(v.game.state["actions"], 4);
    // A held key drops nothing more; a right click neither.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
    QApplication::sendEvent(v.board, &repeat);
    EXPECT_TRUE(repeat.isAccepted());
    QTest::mouseClick(v.board, Qt::RightButton, {}, QPoint(100, 200));
    EXPECT_FALSE(v.board->dropping);
}
