// The maze cover's carve and its walls.
#include "app/catalogue/cover_maze.h"
#include "app/catalogue/game_art.h"

#include "app/catalogue/cover_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

using namespace CoverMaze;

// Checks the maze first as data and then as a picture. The carve tests pin the passage list for
// the fixed seed, its tree shape for several seeds and the random draw beneath it. The drawing
// tests work out where the cells lie from the image size, then sample pixels for walls, floor,
// frame and shadow, with the carved passages deciding where inner walls belong. A change to the
// order of draws therefore shows up in the golden lists, and a change to the cover's layout must
// be matched in grid().
TEST(CoverMazeCarve, GoldenPassagesFromTheFixedSeed)
{
    // Carving order from the bottom-left cell (36); cells are row * 9 + column.
    const std::vector<Passage> golden = {
        {36, 27}, {27, 28}, {28, 37}, {37, 38}, {38, 29}, {29, 20}, {20, 11}, {11, 10}, {10, 1},
        {1, 2},   {2, 3},   {3, 12},  {12, 13}, {13, 22}, {22, 21}, {21, 30}, {30, 31}, {31, 40},
        {40, 39}, {40, 41}, {41, 32}, {32, 23}, {23, 14}, {14, 5},  {5, 6},   {6, 7},   {7, 16},
        {16, 15}, {15, 24}, {24, 25}, {25, 34}, {34, 35}, {35, 44}, {44, 43}, {43, 42}, {42, 33},
        {35, 26}, {26, 17}, {17, 8},  {5, 4},   {1, 0},   {0, 9},   {9, 18},  {18, 19}};
    // The order counts as well as the set. After 33 the walk is stuck, so it backs up through 42,
    // 43 and 44 to 35, whose free neighbour gives {35, 26}.
    EXPECT_EQ(carve(), golden);
    EXPECT_EQ(carve(SEED), carve());
}

TEST(CoverMazeCarve, PassagesFormASpanningTree)
{
    for (const std::uint32_t seed : {SEED, 1u, 2u, 48271u, 2147483646u}) {
        const std::vector<Passage> passages = carve(seed);
        // 9 * 5 cells need 45 - 1 passages; the loop below relies on this count.
        ASSERT_EQ(passages.size(), 44u) << seed;
        // Union-find: 44 joins without a cycle over 45 cells leave one component.
        std::vector<int> parent(COLUMNS * ROWS);
        std::iota(parent.begin(), parent.end(), 0);
        auto root = [&](int c) {
            while (parent[c] != c)
                c = parent[c] = parent[parent[c]];
            return c;
        };
        for (const Passage &p : passages) {
            // Column and row are compared apart because numbers alone mislead: 8 and 9 differ by
            // one but lie at opposite ends of two rows, giving 8 + 1 = 9.
            const int dc = std::abs(p.from % COLUMNS - p.to % COLUMNS), dr = std::abs(p.from / COLUMNS - p.to / COLUMNS);
            EXPECT_EQ(dc + dr, 1) << "passage between neighbours only";
            // Both roots are taken before the join; equal ones mean the cells were already
            // connected.
            const int a = root(p.from), b = root(p.to);
            EXPECT_NE(a, b) << "cycle through " << p.from << "-" << p.to;
            parent[a] = b;
        }
        for (int c = 0; c < COLUMNS * ROWS; ++c)
            EXPECT_EQ(root(c), root(0)) << "cell " << c << " unreachable, seed " << seed;
    }
}

TEST(CoverMazeCarve, BoundedDrawIsFixedAndInRange)
{
    // The standard fixes this generator's sequence, so exact values can be expected. The threes go
    // on from the state the fours leave, so swapping the loops changes both lists.
    std::minstd_rand g(SEED);
    std::vector<int> fours, threes;
    for (int i = 0; i < 8; ++i)
        fours.push_back(draw_index(g, 4));
    for (int i = 0; i < 4; ++i)
        threes.push_back(draw_index(g, 3));
    EXPECT_EQ(fours, (std::vector<int>{3, 0, 0, 3, 3, 2, 0, 2}));
    EXPECT_EQ(threes, (std::vector<int>{0, 2, 0, 2}));
    // A single choice draws nothing, so the carve's sequence does not depend on it.
    std::minstd_rand h(SEED);
    EXPECT_EQ(draw_index(h, 1), 0);
    // Compares the next raw number with the first one of a fresh generator, which shows that no
    // number was used up.
    EXPECT_EQ(h(), std::minstd_rand(SEED)());
    int counts[3] = {};
    for (int i = 0; i < 30000; ++i)
        ++counts[draw_index(g, 3)];
    // An even spread gives about 10000 each, and the fixed seed makes the counts the same on every
    // run.
    for (int c : counts)
        EXPECT_GT(c, 9000);
}

namespace {

struct Grid {
    double cell;
    QPointF origin;
};

// Repeats the cover's layout: the largest whole-pixel cell that fits within the margins, then
// centred. For 162x90, 142 / 9 = 15.7 and 76 / 5 = 15.2 give a cell of 15 and an origin of (13,
// 7).
Grid grid(double W, double H)
{
    const double cell = std::floor(std::min((W - 20) / 9, (H - 14) / 5));
    return {cell, {std::floor((W - 9 * cell) / 2), std::floor((H - 5 * cell) / 2)}};
}

} // namespace

TEST(CoverMazeDrawing, EntranceExitAndShadowlessBottomBorder)
{
    const QColor wall(0x75aeb7), frame(0x142f3a), even(0x163541);
    // Height limits the cell in the first two sizes (15 pixels both times) and width in the third
    // (24).
    for (const QSize size : {QSize(162, 90), QSize(320, 90), QSize(240, 140)}) {
        const QImage image = GameArt::render("maze", size, QColor(0x00d9f5), QColor(0x344653));
        const Grid g = grid(size.width(), size.height());
        const double bottom = g.origin.y() + 5 * g.cell, top = g.origin.y();
        const std::string where = std::to_string(size.width()) + "x" + std::to_string(size.height());
        // The bottom border is drawn in cells 1 to 8 but not under the entrance.
        EXPECT_GT(count_colour(image, int(g.origin.x() + g.cell + 3), int(bottom) - 1,
                               int(g.origin.x() + 2 * g.cell - 3), int(bottom) + 1, wall, 40), 0) << where;
        // The three pixels left out at each side keep the neighbouring walls' ends out of the
        // count.
        EXPECT_EQ(count_colour(image, int(g.origin.x() + 3), int(bottom) - 1, int(g.origin.x() + g.cell - 3),
                               int(bottom) + 1, wall, 40), 0) << where;
        // Two pixels below the border the frame shows untouched: no shadow.
        for (double x = g.origin.x() + g.cell + 3; x < g.origin.x() + 9 * g.cell - 3; x += 5)
            EXPECT_TRUE(near_colour(pixel_at(image, x, bottom + 2), frame)) << where << " x " << x;
        // The exit: no top wall over the top-right cell, floor right up to the frame.
        const double exit = g.origin.x() + 8.5 * g.cell;
        EXPECT_TRUE(near_colour(pixel_at(image, exit, top), even)) << where;
        EXPECT_TRUE(near_colour(pixel_at(image, exit, top - 1), frame)) << where;
        // Every other top cell has its wall, with its shadow below it.
        EXPECT_GT(count_colour(image, int(g.origin.x() + 4.2 * g.cell), int(top) - 1, int(g.origin.x() + 4.8 * g.cell),
                               int(top) + 1, wall, 40), 0) << where;
        // Only the shadow can change the floor's colour here, as the sample lies below the wall
        // itself.
        EXPECT_FALSE(near_colour(pixel_at(image, g.origin.x() + 4.5 * g.cell, top + 2), even)) << where;
    }
}

TEST(CoverMazeDrawing, SameMazeAtEverySizeAndEveryPaint)
{
    // Where a passage joins two cells, their shared wall is missing at any size.
    const std::vector<Passage> passages = carve();
    for (const QSize size : {QSize(162, 90), QSize(320, 90)}) {
        const QImage image = GameArt::render("maze", size, QColor(0x00d9f5), QColor(0x344653));
        // Painting again must not carry on from an earlier paint's random state.
        EXPECT_EQ(image, GameArt::render("maze", size, QColor(0x00d9f5), QColor(0x344653)));
        const Grid g = grid(size.width(), size.height());
        for (int row = 0; row < ROWS; ++row) {
            // Stops a column early because the last cell has no right-hand neighbour; only walls
            // between side-by-side cells are sampled.
            for (int col = 0; col + 1 < COLUMNS; ++col) {
                const int here = row * COLUMNS + col;
                // The middle of the shared edge, clear of the corners where other walls meet. At
                // 162x90 cells 36 and 37 share x = 28, y = 74.5; no passage joins them, so a wall
                // must show.
                const double x = g.origin.x() + (col + 1) * g.cell, y = g.origin.y() + (row + 0.5) * g.cell;
                const bool wallSeen = count_colour(image, int(x) - 1, int(y) - 2, int(x) + 1, int(y) + 2, QColor(0x75aeb7), 40) > 0;
                // The pair is asked for left to right although the carve may have gone the other
                // way, as in {22, 21}.
                EXPECT_EQ(wallSeen, !joined(passages, here, here + 1)) << "between " << here << " and " << here + 1;
            }
        }
    }
}
