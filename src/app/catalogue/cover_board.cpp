// The board covers: tic-tac-toe, sudoku, chess, draughts and battleship.
#include "app/catalogue/game_art.h"

#include "app/catalogue/cover_chess_piece.h"
#include "app/catalogue/cover_paint.h"
#include "app/shell/control_looks.h"

#include <cmath>

using namespace CoverPaint;

// Fills the whole cover with a three by three grid, so cells may be wider than tall. With W 116
// and H 74 a cell is 30 by 20, and the marks take their radius from the shorter side: 0.26 * 20 =
// 5.2.
void GameArt::_draw_tic_preview(QPainter &p, const CoverSpace &s)
{
    const double left = 13, top = 7;
    const double cw = (s.W - 26) / 3.0, ch = (s.H - 14) / 3.0;
    if (cw <= 0 || ch <= 0)
        return;
    QColor grid = s.accent;
    grid.setAlphaF(0.48f);
    for (int i = 1; i <= 2; ++i) {
        line(p, {left + cw * i, top}, {left + cw * i, s.H - top}, 1.0, grid);
        line(p, {left, top + ch * i}, {s.W - left, top + ch * i}, 1.0, grid);
    }
    const double r = 0.26 * std::min(cw, ch);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const QPointF c(left + cw * (col + 0.5), top + ch * (row + 0.5));
            // Even cells, the corners and the centre, get the five crosses; the other four get
            // noughts.
            if ((col + row) % 2 == 0) {
                const QPointF ends[4] = {c + QPointF(-r, -r), c + QPointF(r, r), c + QPointF(r, -r),
                                         c + QPointF(-r, r)};
                line(p, ends[0], ends[1], 3.4, s.accent);
                line(p, ends[2], ends[3], 3.4, s.accent);
                // A disc of half the stroke width, 1.7 for 3.4, rounds off each end of the cross.
                for (const QPointF &e : ends)
                    disc(p, e, 1.7, s.accent);
            } else {
                ring(p, c, r, 3.4, ControlLooks::of_cover(s.accent).cover_nought);
            }
        }
    }
}

void GameArt::_draw_sudoku_preview(QPainter &p, const CoverSpace &s)
{
    // Three cells take 3 of the 3.7 units, which leaves 0.35 of a unit on either side along the
    // shorter dimension. A shorter side of 74 gives a unit of 20 and a board of 60.
    const double unit = std::min(s.W, s.H) / 3.7;
    const QPointF o(s.W / 2 - 1.5 * unit, s.H / 2 - 1.5 * unit);
    // Only the inner lines are drawn; the board has no outer frame.
    for (int i = 1; i <= 2; ++i) {
        line(p, o + QPointF(unit * i, 0), o + QPointF(unit * i, 3 * unit), 2.0, s.muted);
        line(p, o + QPointF(0, unit * i), o + QPointF(3 * unit, unit * i), 2.0, s.muted);
    }
    static const struct { const char *digit; int col, row; } givens[] = {
        {"1", 0, 0}, {"9", 2, 0}, {"5", 1, 1}, {"3", 0, 2}, {"7", 2, 2}};
    const int size = int(0.62 * unit);
    // The offsets are fractions of a cell, so the digits move with the board. At a unit of 20 the
    // 5 in the middle cell is placed 26 right and 34.6 down from the board's corner, at size 12.
    for (const auto &g : givens)
        text_at(p, QString::fromLatin1(g.digit), o + QPointF((g.col + 0.3) * unit, (g.row + 0.73) * unit), size,
                s.accent);
}

namespace {

// The squares of a board whose four outer corners are rounded by 6 px.
void board_squares(QPainter &p, QPointF o, double unit, int cols, int rows, const QColor &even,
                   const QColor &odd)
{
    const double r = 6;
    // Without a pen the squares meet edge to edge, with no outline between them.
    p.setPen(Qt::NoPen);
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col) {
            const QRectF sq(o.x() + col * unit, o.y() + row * unit, unit, unit);
            const bool top = row == 0, bottom = row == rows - 1, left = col == 0, right = col == cols - 1;
            p.setBrush((col + row) % 2 == 0 ? even : odd);
            // The radii go clockwise from the top left. A square gets one only where it touches
            // two outer edges, so inner squares stay sharp.
            p.drawPath(cornered(sq, top && left ? r : 0, top && right ? r : 0, bottom && right ? r : 0,
                                bottom && left ? r : 0));
        }
    }
}

} // namespace

void GameArt::_draw_chess_preview(QPainter &p, const CoverSpace &s)
{
    _draw_chess_preview(p, s, chess_piece_image);
}

// Takes the source of the piece pictures as a function of piece code and size in device pixels. An
// empty function or a null image leaves that square bare, and the board is still drawn.
void GameArt::_draw_chess_preview(QPainter &p, const CoverSpace &s, const std::function<QImage(int, int)> &pieces)
{
    // Rounded down to whole pixels so the squares' edges stay crisp: 130 by 71 left inside the
    // inset gives min(32.5, 35.5), so 32.
    const double unit = std::floor(std::min((s.W - 2 * BOARD_INSET) / 4, (s.H - 2 * BOARD_INSET) / 2));
    if (unit <= 0)
        return;
    const QPointF o = floored_origin(s.W, s.H, 4 * unit, 2 * unit);
    board_squares(p, o, unit, 4, 2, rgb(0x2b4855), rgb(0x142731));
    // Squares are numbered row by row across four columns: 6 is column 2 of the lower row.
    static const struct { int square, code; } placed[] = {{1, -1}, {3, -6}, {4, 6}, {6, 2}};
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    const double inset = 0.08 * unit;
    const QRectF first(o.x() + inset, o.y() + inset, unit - 2 * inset, unit - 2 * inset);
    // Rounded up so the image has no fewer pixels than the target covers: a unit of 32 leaves
    // 26.88 after the insets, which at a ratio of 1.5 is 40.32, so 41.
    const int pixels = int(std::ceil(first.width() * dpr));
    if (pixels <= 0)
        return;
    for (const auto &piece : placed) {
        const QImage image = pieces ? pieces(piece.code, pixels) : QImage();
        if (image.isNull())
            continue;
        // Scaled ahead by area so a large piece image does not alias when drawn small.
        const QImage shown = image.size() == QSize(pixels, pixels)
                                 ? image
                                 : image.scaled(pixels, pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // The rectangle of square 0 is shifted by whole units; the second division is an integer
        // one and gives the row.
        const QRectF target = first.translated((piece.square % 4) * unit, (piece.square / 4) * unit);
        p.drawImage(target, shown);
    }
}

void GameArt::_draw_checkers_preview(QPainter &p, const CoverSpace &s)
{
    const double unit = std::floor(std::min((s.W - 2 * BOARD_INSET) / 4, (s.H - 2 * BOARD_INSET) / 3));
    if (unit <= 0)
        return;
    const QPointF o = floored_origin(s.W, s.H, 4 * unit, 3 * unit);
    board_squares(p, o, unit, 4, 3, rgb(0x304956), rgb(0x19303c));
    // Column plus row is odd for all four men, so they stand on the squares of the second colour.
    // A new man should keep to that.
    static const struct { int col, row; bool light; } men[] = {
        {0, 1, true}, {2, 1, false}, {1, 2, true}, {3, 0, false}};
    for (const auto &m : men) {
        const QPointF c = o + QPointF((m.col + 0.5) * unit, (m.row + 0.5) * unit);
        disc(p, c, 0.33 * unit, m.light ? rgb(0xf4f8fc) : s.accent);
        ring(p, c, 0.24 * unit, 1.2, rgb(0x557a8c));
    }
}

void GameArt::_draw_battleship_preview(QPainter &p, const CoverSpace &s)
{
    const double unit = std::floor(std::min((s.W - 2 * BOARD_INSET) / 7, (s.H - 2 * BOARD_INSET) / 4));
    if (unit <= 0)
        return;
    // Half a pixel off the floored corner, so the 1-px lines cover whole pixels.
    const QPointF o = floored_origin(s.W, s.H, 7 * unit, 4 * unit) + QPointF(0.5, 0.5);
    // Both loops include the last index, so the outer border is drawn too: eight vertical lines
    // and five horizontal. The square caps reach half a pixel past the ends and fill the corners.
    for (int i = 0; i <= 7; ++i)
        line(p, o + QPointF(i * unit, 0), o + QPointF(i * unit, 4 * unit), 1.0, s.muted, Qt::SquareCap);
    for (int i = 0; i <= 4; ++i)
        line(p, o + QPointF(0, i * unit), o + QPointF(7 * unit, i * unit), 1.0, s.muted, Qt::SquareCap);
    static const struct { int col, row, length; } ships[] = {{0, 0, 3}, {4, 2, 2}, {1, 3, 1}};
    // The ships' edges lie on the half-pixel grid too, so their border is
    // stroked on the edge itself, where a 1-px line stays sharp.
    for (const auto &ship : ships) {
        // Two pixels are left free on each side, so at a unit of 15 the ship of length 3 is 41 by
        // 11. At a unit of 4 or less nothing remains and the ship is skipped.
        const QRectF r(o.x() + ship.col * unit + 2, o.y() + ship.row * unit + 2, ship.length * unit - 4, unit - 4);
        if (r.width() <= 0 || r.height() <= 0)
            continue;
        p.setPen(QPen(rgb(0x74cad9), 1.0));
        p.setBrush(rgb(0x247b91));
        p.drawRoundedRect(r, 4, 4);
    }
    const double h = 0.22 * unit;
    // The crosses sit on the centres of columns 4 and 5 in row 2, the two cells of the second
    // ship, so they must move with it.
    for (double cx : {4.5, 5.5}) {
        const QPointF c = o + QPointF(cx * unit, 2.5 * unit);
        line(p, c + QPointF(-h, -h), c + QPointF(h, h), 2.0, rgb(0xff8f99));
        line(p, c + QPointF(h, -h), c + QPointF(-h, h), 2.0, rgb(0xff8f99));
    }
    // The dot marks column 3 of row 1, a cell without a ship.
    disc(p, o + QPointF(3.5 * unit, 1.5 * unit), 2.0, rgb(0xa9becb));
}
