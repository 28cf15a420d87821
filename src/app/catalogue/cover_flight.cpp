// The flight game's cover: the bird flying through a night sky toward a gap
// between two pipes, drawn with the game's own bird art.
#include "app/catalogue/game_art.h"

#include "app/catalogue/cover_paint.h"
#include "games/nuf_flight/nuf_flight_art.h"

#include <algorithm>

using namespace CoverPaint;

namespace {

// Turns fractions of `r` into a point: (0, 0) is its top-left corner and (1, 1) its bottom-right,
// so the scene keeps its layout at any cover size.
QPointF at(const QRectF &r, double a, double b)
{
    return {r.left() + a * r.width(), r.top() + b * r.height()};
}

// One pipe between `top` and `bottom`: dark body, lighter band and a highlight stripe.
void pipe(QPainter &p, double left, double w, double top, double bottom)
{
    // A gap that reaches past the edge makes `bottom` smaller than `top`; the height then becomes
    // 0 and nothing is drawn.
    const double h = std::max(0.0, bottom - top);
    if (h <= 0)
        return;
    p.setPen(Qt::NoPen);
    p.fillRect(QRectF(left, top, w, h), rgb(0x244e59));
    p.fillRect(QRectF(left + 0.18 * w, top, 0.64 * w, h), rgb(0x326873));
    p.fillRect(QRectF(left + 0.18 * w, top, std::max(2.0, 0.12 * w), h), rgb(0x78b6b8, 72));
}

void cap(QPainter &p, const QRectF &r)
{
    p.fillRect(r, rgb(0x244e59));
    p.fillRect(r.adjusted(1, 1, -1, -1), rgb(0x326873));
    p.fillRect(QRectF(r.left() + 3, r.top() + 1.5, r.width() - 6, 1), rgb(0x78b6b8, 80));
}

} // namespace

// `x` places the pipe's centre line, and the gap's centre and height are fractions of P's height.
// A centre of 0.46 and a height of 0.4 leave the gap open from 0.26 to 0.66.
void GameArt::_draw_flight_pipe(QPainter &p, const QRectF &P, double x, double gap_centre, double gap_height)
{
    const double w = std::clamp(0.13 * P.width(), 18.0, 27.0);
    const double k = std::clamp(0.085 * P.height(), 6.0, 9.0);
    const double left = P.left() + x * P.width() - w / 2;
    const double gap_top = P.top() + (gap_centre - gap_height / 2) * P.height();
    const double gap_bottom = P.top() + (gap_centre + gap_height / 2) * P.height();
    // The bodies stop `k` short of the gap and the caps fill that space, so the caps neither
    // narrow the opening nor overlap the bodies.
    pipe(p, left, w, P.top(), gap_top - k);
    pipe(p, left, w, gap_bottom + k, P.bottom());
    cap(p, QRectF(left - 3, gap_top - k, w + 6, k));
    cap(p, QRectF(left - 3, gap_bottom, w + 6, k));
}

void GameArt::_draw_flight_preview(QPainter &p, const CoverSpace &s)
{
    const QRectF P(2, 2, s.W - 4, s.H - 4);
    if (P.width() <= 0 || P.height() <= 0)
        return;
    box(p, P, 7, rgb(0x102e3a));

    static const QPointF stars[] = {{0.09, 0.2}, {0.24, 0.12}, {0.43, 0.25}, {0.59, 0.15}, {0.86, 0.12}, {0.93, 0.32}};
    for (const QPointF &star : stars) {
        disc(p, at(P, star.x(), star.y()), 1.15, rgb(0xc7efea, 62));
        disc(p, at(P, star.x(), star.y()), 2.8, rgb(0x83d8d2, 8));
    }
    // Cloud sizes are tuned for a height of 90 px and follow the height only between 0.75 and 1.25
    // times.
    const double c = std::clamp(P.height() / 90, 0.75, 1.25);
    for (const QPointF &cloud : {QPointF(0.13, 0.72), QPointF(0.49, 0.8)}) {
        const QPointF o = at(P, cloud.x(), cloud.y());
        disc(p, o + QPointF(-10, -1) * c, 6 * c, rgb(0x4f7f82, 24));
        disc(p, o + QPointF(0, -4) * c, 9 * c, rgb(0x4f7f82, 24));
        disc(p, o + QPointF(11, 0) * c, 6 * c, rgb(0x4f7f82, 24));
    }
    _draw_flight_pipe(p, P, 0.76, 0.46, 0.4);

    const QPointF bird = at(P, 0.31, 0.49);
    // The smaller of the two limits wins, so the bird fits both a wide and a tall cover.
    const double unit = std::min(0.28 * P.width(), 0.48 * P.height());
    // Three speed streaks trail to the left, 8 px apart; the middle one is longer and brighter.
    for (int i = -1; i <= 1; ++i) {
        const double y = bird.y() + 8 * i;
        const double reach = i == 0 ? 1.03 : 0.91;
        line(p, QPointF(bird.x() - 0.68 * unit, y), QPointF(bird.x() - reach * unit, y), 1.4,
             rgb(0x86d9d3, i == 0 ? 45 : 28));
    }
    // The bird comes last so that it lies over the streaks and the sky.
    NufFlightArt::draw(p, bird, unit, -0.72, false);
}
