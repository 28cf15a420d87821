// The minesweeper cover: a 5 x 3 field in play, its counts derived from its mines.
#include "app/catalogue/game_art.h"

#include "app/catalogue/cover_paint.h"

#include <QPolygonF>

#include <cmath>

using namespace CoverPaint;

namespace {

constexpr int kColumns = 5, kRows = 3;

// Positions outside the field simply give false, which lets `count_around` look past the edges
// without a bounds check.
bool is_mine(int col, int row)
{
    return (col == 1 && row == 0) || (col == 3 && row == 1) || (col == 4 && row == 2);
}

// The whole right column is closed, plus the flagged mine at (1, 0). The mine at (3, 1) is
// therefore open and gets drawn.
bool is_closed(int col, int row)
{
    return col == 4 || (col == 1 && row == 0);
}

// The one mine the player has marked; the other closed mine is still unknown.
bool is_flagged(int col, int row)
{
    return col == 1 && row == 0;
}

// Mines among the cell and its eight neighbours, closed or open.
int count_around(int col, int row)
{
    // For the cell (2, 0) the mines at (1, 0) and (3, 1) are both in reach, so it shows 2; (0, 2)
    // touches none and stays blank.
    int n = 0;
    for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc)
            n += is_mine(col + dc, row + dr) ? 1 : 0;
    return n;
}

// All points are fractions of the cell `b`, so the pole, the pennant and the foot scale with it;
// only the stroke width is fixed.
void flag(QPainter &p, const QRectF &b, const QColor &accent)
{
    auto at = [&b](double x, double y) { return QPointF(b.left() + x * b.width(), b.top() + y * b.height()); };
    const QColor white = rgb(0xeef8fa);
    line(p, at(0.34, 0.22), at(0.34, 0.79), 1.5, white);
    p.setPen(Qt::NoPen);
    p.setBrush(accent);
    p.drawPolygon(QPolygonF{at(0.38, 0.23), at(0.76, 0.35), at(0.38, 0.5)});
    line(p, at(0.21, 0.8), at(0.59, 0.8), 1.5, white);
}

void mine(QPainter &p, QPointF c, double m)
{
    disc(p, c, m, rgb(0xe4f2f7));
    // Eight spikes, 45 degrees apart, run from the rim to 1.5 times the radius.
    for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4;
        const QPointF d(std::cos(a), std::sin(a));
        line(p, c + d * m, c + d * 1.5 * m, 1.5, rgb(0xc3dce8));
    }
    disc(p, c + QPointF(-0.3 * m, -0.35 * m), 0.22 * m, Qt::white);
}

} // namespace

void GameArt::_draw_mines_preview(QPainter &p, const CoverSpace &s)
{
    const double unit = std::min((s.W - 18) / kColumns, (s.H - 10) / kRows);
    // Each cell loses 1 px on every side below, so a unit of 2 or less would leave no area to
    // fill.
    if (unit <= 2)
        return;
    const QPointF o((s.W - kColumns * unit) / 2, (s.H - kRows * unit) / 2);
    const int size = int(0.62 * unit);
    const TextMetrics tm = metrics(size);
    for (int row = 0; row < kRows; ++row) {
        for (int col = 0; col < kColumns; ++col) {
            const QRectF b = QRectF(o.x() + col * unit, o.y() + row * unit, unit, unit).adjusted(1, 1, -1, -1);
            // Closed cells are finished before the mine test, so the unflagged mine at (4, 2)
            // looks like any other closed cell.
            if (is_closed(col, row)) {
                box(p, b, 2, rgb(0x344e5c), rgb(0x496371));
                line(p, QPointF(b.left() + 3, b.top() + 1.5), QPointF(b.right() - 3, b.top() + 1.5), 0.8,
                     rgb(0x607988));
                if (is_flagged(col, row))
                    flag(p, b, s.accent);
                continue;
            }
            box(p, b, 2, rgb(0x192e39), rgb(0x2d4755));
            if (is_mine(col, row)) {
                mine(p, b.center(), 0.19 * unit);
                continue;
            }
            const int n = count_around(col, row);
            if (n == 0)
                continue;
            // Only 1 and 2 occur among the open cells of this field, so two colours are enough.
            const QColor colour = n == 1 ? s.accent : rgb(0x7addae);
            // Half the line height above the centre is the top of the text; adding the ascent
            // leads from there to the baseline.
            text_centred(p, QString::number(n), b.center().x(), b.center().y() - tm.height / 2 + tm.ascent, size,
                         colour);
        }
    }
}
