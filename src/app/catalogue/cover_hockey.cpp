// The air hockey cover: the rink from above, two paddles and the puck in motion.
#include "app/catalogue/game_art.h"

#include "app/catalogue/cover_paint.h"

#include <cmath>

using namespace CoverPaint;

namespace {

QPointF at(const QRectF &r, double a, double b)
{
    return {r.left() + a * r.width(), r.top() + b * r.height()};
}

// A paddle as a stack of discs seen from above, its handle toward the top.
void paddle(QPainter &p, QPointF c, double u, const QColor &colour)
{
    // The shadow sits 3 units below the centre, and the later discs shift upward step by step,
    // from 2 to 7 units, which gives the flat stack its height. The order matters, as each disc
    // covers part of the one before.
    disc(p, c + QPointF(0, 3 * u), 17 * u, rgb(0x000000, 30));
    disc(p, c, 17 * u, darkened(colour, 65));
    disc(p, c + QPointF(0, -2 * u), 15 * u, colour);
    disc(p, c + QPointF(0, -3 * u), 11 * u, darkened(colour, 20));
    // Angles run clockwise from the right, so 1.08 to 1.84 pi passes over the top of the rim,
    // where 1.5 pi points straight up.
    arc(p, c + QPointF(0, -2 * u), 13 * u, 1.08 * M_PI, 1.84 * M_PI, 1.5 * u, lightened(colour, 55));
    disc(p, c + QPointF(0, -5 * u), 7 * u, darkened(colour, 35));
    disc(p, c + QPointF(0, -7 * u), 6 * u, lightened(colour, 12));
}

} // namespace

void GameArt::_draw_hockey_preview(QPainter &p, const CoverSpace &s)
{
    const QRectF rink(6, 6, s.W - 12, s.H - 12);
    if (rink.width() <= 0 || rink.height() <= 0)
        return;
    // One unit is the smaller of the two ratios, so circles stay round. A 300 x 120 rink gives
    // min(2, 1.5) = 1.5 and a paddle radius of 25.5 px.
    const double u = std::min(rink.width() / 150, rink.height() / 80);
    box(p, rink, 9, rgb(0x16313d), rgb(0x416b7b));
    const QColor marking = rgb(0x355d6b);
    line(p, at(rink, 0.5, 0), at(rink, 0.5, 1), 1.0, marking);
    ring(p, rink.center(), 0.29 * rink.height(), 1.0, marking);

    // The goal strips are 2 px wide; the offsets +1 and -3 leave 1 px to the rink's edge on both
    // sides.
    const struct { QColor colour; double goal_x, px, py; } sides[2] = {
        {s.accent, rink.left() + 1, 0.23, 0.67},
        {rgb(0xff8d91), rink.right() - 3, 0.77, 0.3},
    };
    const double goal = 0.36 * rink.height();
    for (const auto &side : sides) {
        p.fillRect(QRectF(side.goal_x, rink.center().y() - goal / 2, 2, goal), side.colour);
        paddle(p, at(rink, side.px, side.py), u, side.colour);
    }

    const QPointF puck = at(rink, 0.55, 0.58);
    for (int i = 0; i < 3; ++i) {
        // The trails start up and to the left of the puck and lead further that way, so it seems
        // to move down and right. Their opacity falls from 0.45 to 0.25.
        const QPointF from = puck + QPointF(-9 - 3 * i, -5 + 4 * i) * u;
        line(p, from, from + QPointF(-13, -5) * u, u, QColor::fromRgbF(0.6f, 0.84f, 0.93f, float(0.45 - 0.1 * i)),
             Qt::RoundCap);
    }
    disc(p, puck + QPointF(0, 2 * u), 7 * u, rgb(0x000000, 35));
    disc(p, puck, 6.5 * u, rgb(0xe7f7fc));
    ring(p, puck, 4 * u, u, rgb(0x8eb8c8));
}
