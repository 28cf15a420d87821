/*
 * Checks how the maze board reads input and what it shows, without opening a window. Swipes, drags
 * and keys become directions, 0 up, 1 right, 2 down and 3 left, with -1 for nothing, while a
 * maze's JSON state yields the visible part and the lit cells. Only the drag test builds a board,
 * because a drag runs from press through motion to release and the board keeps its progress
 * between those calls. The window and light tests generate a maze and overwrite fields of its
 * state instead of walking there.
 */
#include "games/maze/maze_board.h"
#include "games/maze/maze_rules.h"

#include <gtest/gtest.h>

#include <vector>

using nlohmann::json;

TEST(MazeBoard, SwipesAreClassifiedByTheirLongerSide)
{
    struct Case {
        double dx, dy;
        int direction;
    };
    // The pairs sit on both sides of the limits: 11.9 is refused where 12 counts, and 30 against
    // 29 lets one pixel choose between right and down.
    const Case cases[] = {
        {0, 0, -1},    {11.9, 0, -1}, {-8, 8, -1},  // shorter than 12 px: nothing
        {12, 0, 1},    {-12, 0, 3},   {0, 12, 2},  {0, -12, 0},
        {30, 29, 1},   {-30, 29, 3},  {29, -30, 0}, {29, 30, 2},
        {20, 20, 2},   {-20, -20, 0}, {20, -20, 0}, {-20, 20, 2},  // a diagonal tie goes vertical
    };
    for (const Case &c : cases)
        EXPECT_EQ(MazeBoard::swipe_direction(QPointF(c.dx, c.dy)), c.direction) << c.dx << ", " << c.dy;
}

TEST(MazeBoard, DragsStepEvery34PixelsAndOnceMoreOnRelease)
{
    struct Case {
        const char *what;
        std::vector<QPointF> path;   // press, motions..., release
        std::vector<int> steps;
    };
    std::vector<QPointF> smooth;
    for (int x = 0; x <= 100; ++x)
        smooth.push_back(QPointF(x, 0));
    std::vector<QPointF> short_drag;
    for (int y = 0; y <= 40; ++y)
        short_drag.push_back(QPointF(0, -y));
    std::vector<QPointF> corner;
    for (int x = 0; x <= 40; ++x)
        corner.push_back(QPointF(x, 0));
    for (int y = 1; y <= 40; ++y)
        corner.push_back(QPointF(40, y));
    const Case cases[] = {
        // 35 and 70 px pass the step; the last 30 px count on release.
        {"smooth 100 px right", smooth, {1, 1, 1}},
        {"40 px up", short_drag, {0}},       // one step at 35, 5 px left: too short on release
        {"right then down", corner, {1, 2}},
        {"a tap", {QPointF(5, 5), QPointF(5, 5)}, {}},
        {"a flick", {QPointF(0, 0), QPointF(-20, 3)}, {3}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new board for each path, so no drag progress carries over from the case before.
        MazeBoard board(nullptr);
        std::vector<int> steps;
        auto keep = [&](int d) { if (d >= 0) steps.push_back(d); };
        keep(board.press(c.path.front()));
        // The first point went to press and the last is kept for release, so a path of two points,
        // like the tap and the flick, has no motion at all.
        for (size_t i = 1; i + 1 < c.path.size(); ++i)
            keep(board.motion(c.path[i]));
        keep(board.release(c.path.back()));
        EXPECT_EQ(steps, c.steps);
        EXPECT_FALSE(board.dragging);
        // Motion without a held press does nothing.
        EXPECT_EQ(board.motion(QPointF(500, 500)), -1);
    }
}

TEST(MazeBoard, KeysAreArrowsAndWasd)
{
    EXPECT_EQ(MazeBoard::key_direction(Qt::Key_Up), 0);
    EXPECT_EQ(MazeBoard::key_direction(Qt::Key_W), 0);
    EXPECT_EQ(MazeBoard::key_direction(Qt::Key_Right), 1);
    EXPECT_EQ(MazeBoard::key_direction(Qt::Key_D), 1);
    EXPECT_EQ(MazeBoard::key_direction(Qt::Key_Down), 2);
    EXPECT_EQ(MazeBoard::key_direction(Qt::Key_S), 2);
    EXPECT_EQ(MazeBoard::key_direction(Qt::Key_Left), 3);
    EXPECT_EQ(MazeBoard::key_direction(Qt::Key_A), 3);
    EXPECT_EQ(MazeBoard::key_direction(Qt::Key_Space), -1);
}

TEST(MazeBoard, TheHardWindowFollowsThePlayerAndStopsAtTheEdges)
{
    MazeRules::Rng rng(5);
    json state = MazeRules::generate(rng, 2);
    struct Case {
        int x, y;
        QPoint origin;
    };
    // The window is 11 cells wide in a maze of 31, so its origin is the player's position less 5,
    // held between 0 and 20: x = 6 gives 1, and x = 26 gives 21, cut to 20.
    const Case cases[] = {
        {0, 0, {0, 0}},      // the entrance: the player sits in the window's top-left area
        {5, 5, {0, 0}},      {6, 5, {1, 0}},     {15, 15, {10, 10}},
        {30, 30, {20, 20}},  {25, 25, {20, 20}}, {26, 2, {20, 0}},  {3, 29, {0, 20}},
    };
    for (const Case &c : cases) {
        state["position"] = {c.x, c.y};
        EXPECT_EQ(MazeBoard::window_origin(state), c.origin) << c.x << ", " << c.y;
    }
    EXPECT_EQ(MazeBoard::shown(state), QSize(11, 11));

    state["difficulty"] = 1;
    state["width"] = 17;
    state["height"] = 13;
    state["position"] = {15, 12};
    EXPECT_EQ(MazeBoard::window_origin(state), QPoint(0, 0));
    EXPECT_EQ(MazeBoard::shown(state), QSize(17, 13));
}

TEST(MazeBoard, FarUnvisitedCellsAreDarkOnlyOnTheHardLevel)
{
    MazeRules::Rng rng(5);
    json state = MazeRules::generate(rng, 2);
    state["position"] = {10, 10};
    // Visited cells are stored as y * width + x, so this marks the entrance and the cell (3, 3).
    state["visited"] = {0, 31 * 3 + 3};
    EXPECT_TRUE(MazeBoard::lit(state, 15, 10));    // five steps away
    EXPECT_TRUE(MazeBoard::lit(state, 12, 13));
    EXPECT_FALSE(MazeBoard::lit(state, 16, 10));   // six
    // Three across and three down make six steps: the distance is the sum of both sides, not the
    // larger one, which would leave this cell lit.
    EXPECT_FALSE(MazeBoard::lit(state, 13, 13));
    EXPECT_TRUE(MazeBoard::lit(state, 3, 3));      // far, but once stood on
    EXPECT_TRUE(MazeBoard::lit(state, 0, 0));
    state["difficulty"] = 0;
    EXPECT_TRUE(MazeBoard::lit(state, 16, 10));
}

TEST(MazeBoard, CellsFillTheBoardButNeverShrinkBelowEightPixels)
{
    EXPECT_EQ(MazeBoard::cell_size(QSize(372, 480), QSize(9, 7)), 40);
    EXPECT_EQ(MazeBoard::cell_size(QSize(372, 480), QSize(11, 11)), 32);
    EXPECT_EQ(MazeBoard::cell_size(QSize(280, 280), QSize(31, 31)), 8);
    // 20 px over 9 cells would give 2 px, so the minimum wins even though the maze then outgrows
    // the board.
    EXPECT_EQ(MazeBoard::cell_size(QSize(20, 20), QSize(9, 7)), 8);
}
