/*
 * Builds a small maze as a list of passages between numbered cells and paints it as a board with
 * walls, a goal and a token. The painter first asks `carve` for the passages, then walks the grid
 * and draws a wall between two neighbours only where `joined` finds no passage. No state is kept
 * between paints; the picture depends on the seed, the order of the neighbours and the number of
 * draws taken from the generator, so a change to one of these can change the maze.
 */
#include "app/catalogue/cover_maze.h"

#include "app/catalogue/cover_paint.h"
#include "app/catalogue/game_art.h"

#include <array>
#include <cmath>

namespace CoverMaze {

// With a single choice the generator is not advanced. Drawing a number here anyway would shift all
// later picks and carve a different maze.
int draw_index(std::minstd_rand &generator, int count)
{
    if (count <= 1)
        return 0;
    // The generator yields 2147483646 different values. For a count of 4 that leaves a remainder
    // of 2, so the limit is 2147483644 and the two values from there up are drawn again; for a
    // count of 3 nothing is rejected.
    const std::uint64_t range = std::uint64_t(std::minstd_rand::max()) - std::minstd_rand::min() + 1;
    const std::uint64_t limit = range - range % std::uint64_t(count);
    std::uint64_t v;
    do {
        v = std::uint64_t(generator()) - std::minstd_rand::min();
    } while (v >= limit);
    return int(v % std::uint64_t(count));
}

std::vector<Passage> carve(std::uint32_t seed)
{
    std::minstd_rand generator(seed);
    std::array<bool, COLUMNS * ROWS> visited{};
    std::vector<int> stack;
    std::vector<Passage> passages;
    const int start = (ROWS - 1) * COLUMNS;
    visited[start] = true;
    stack.push_back(start);
    // Right, up, left, down.
    static const int dc[4] = {1, 0, -1, 0}, dr[4] = {0, -1, 0, 1};
    while (!stack.empty()) {
        // The cell is read but stays on the stack, so its other neighbours get their turn once the
        // branch opened from it is exhausted.
        const int cell = stack.back();
        const int col = cell % COLUMNS, row = cell / COLUMNS;
        int open[4];
        int count = 0;
        for (int k = 0; k < 4; ++k) {
            const int c = col + dc[k], r = row + dr[k];
            // The bounds are tested before `visited` is read: column -1 of row 1 would otherwise
            // index cell 8, the end of the row above.
            if (c >= 0 && c < COLUMNS && r >= 0 && r < ROWS && !visited[r * COLUMNS + c])
                open[count++] = r * COLUMNS + c;
        }
        if (count == 0) {
            stack.pop_back();
            continue;
        }
        const int next = open[draw_index(generator, count)];
        passages.push_back({cell, next});
        visited[next] = true;
        stack.push_back(next);
    }
    return passages;
}

bool joined(const std::vector<Passage> &passages, int a, int b)
{
    for (const Passage &p : passages)
        if ((p.from == a && p.to == b) || (p.from == b && p.to == a))
            return true;
    return false;
}

} // namespace CoverMaze

using namespace CoverPaint;
using namespace CoverMaze;

void GameArt::_draw_maze_preview(QPainter &p, const CoverSpace &s)
{
    // Whole-pixel cells keep the grid lines sharp. A 200 x 110 cover gives min(20, 19.2), floored
    // to 19.
    const double cell = std::floor(std::min((s.W - 20) / COLUMNS, (s.H - 14) / ROWS));
    if (cell < 2)
        return;
    const QPointF o = floored_origin(s.W, s.H, COLUMNS * cell, ROWS * cell);
    const QRectF grid(o, QSizeF(COLUMNS * cell, ROWS * cell));
    box(p, grid.adjusted(-5, -5, 5, 5), 7, rgb(0x142f3a), rgb(0x315665));
    p.setPen(Qt::NoPen);
    for (int row = 0; row < ROWS; ++row)
        for (int col = 0; col < COLUMNS; ++col)
            p.fillRect(QRectF(o.x() + col * cell, o.y() + row * cell, cell, cell),
                       rgb((col + row) % 2 == 0 ? 0x163541 : 0x183b47));

    const std::vector<Passage> passages = carve();
    const QColor wall = rgb(0x75aeb7), shadow = rgb(0x091e27, 85);
    auto horizontal = [&](double y, double x0, double x1, bool shaded) {
        if (shaded)
            line(p, {x0, y + 1}, {x1, y + 1}, 3.0, shadow, Qt::RoundCap);
        line(p, {x0, y}, {x1, y}, 1.7, wall, Qt::RoundCap);
    };
    auto vertical = [&](double x, double y0, double y1) {
        line(p, {x + 1, y0}, {x + 1, y1}, 3.0, shadow, Qt::RoundCap);
        line(p, {x, y0}, {x, y1}, 1.7, wall, Qt::RoundCap);
    };
    // Each cell draws its own right and bottom sides, while top and left sides are drawn only
    // along the border, so a shared wall is not painted twice.
    for (int row = 0; row < ROWS; ++row) {
        for (int col = 0; col < COLUMNS; ++col) {
            const int here = row * COLUMNS + col;
            const double x0 = o.x() + col * cell, y0 = o.y() + row * cell;
            const double x1 = x0 + cell, y1 = y0 + cell;
            // The top-right cell's top side is the exit.
            if (row == 0 && col != COLUMNS - 1)
                horizontal(y0, x0, x1, true);
            if (col == 0)
                vertical(x0, y0, y1);
            // The border test must come first, because in the last column `here + 1` is the first
            // cell of the next row, not a neighbour.
            if (col == COLUMNS - 1 || !joined(passages, here, here + 1))
                vertical(x1, y0, y1);
            // The bottom border casts no shadow; the bottom-left cell's bottom side is the entrance.
            if (row == ROWS - 1) {
                if (col != 0)
                    horizontal(y1, x0, x1, false);
            } else if (!joined(passages, here, here + COLUMNS)) {
                horizontal(y1, x0, x1, true);
            }
        }
    }
    // The goal lies in the cell below the exit, the token in the cell above the entrance, where
    // the carve also starts.
    const QPointF goal = o + QPointF((COLUMNS - 0.5) * cell, 0.5 * cell);
    disc(p, goal, 0.32 * cell, rgb(0xffd56a, 18));
    disc(p, goal, 0.18 * cell, rgb(0xffd56a));
    const QPointF token = o + QPointF(0.5 * cell, (ROWS - 0.5) * cell);
    disc(p, token, 0.27 * cell, rgb(0xc79755));
    for (double side : {-1.0, 1.0})
        disc(p, token + QPointF(side * 0.09 * cell, -0.07 * cell), 0.065 * cell, rgb(0xf4efe2));
}
