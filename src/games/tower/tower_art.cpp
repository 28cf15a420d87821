/*
 * Draws the scene of the tower game with plain painter calls: the night sky, the floors and the
 * claw that carries them. `floor` is the entry for a storey: it paints ordinary ones from a table
 * of ready pictures and sends the base house straight to `draw_floor`. `draw_floor` moves the
 * origin to the floor's centre, paints the body and calls `inside`, which builds its patterns from
 * `window`. `floor` and `draw_floor` put the painter back as they found it, while the other
 * drawing methods leave their own pen and brush set.
 */
#include "games/tower/tower_art.h"

#include <QHash>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// Five entries, as many as `style_of` can return; a new colour needs both changed.
const QColor kBodies[5] = {QColor(0x376d75), QColor(0x3e6472), QColor(0x4b6077), QColor(0x3b686c), QColor(0x326c67)};
const QColor kLit(0xffd779);
const QColor kUnlit(0x69c8d7);
const QColor kFrame(0xdfeeea);
const QColor kGold(0xe0aa3e);
const QColor kGoldLight(0xf6d27a);

QColor alpha(QColor c, double a)
{
    c.setAlphaF(float(a));
    return c;
}

QColor mix(const QColor &a, const QColor &b, double t)
{
    // Only red, green and blue are blended, so the result is opaque whatever alpha the inputs had.
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

int style_of(int style)
{
    // The remainder of a negative number is negative in C++, so 5 is added before the second one:
    // style -1 gives 4, not an index before the array.
    return ((style % 5) + 5) % 5;
}

// Equal windows across `area`, 8 px apart.
void window_row(QPainter &p, const QRectF &area, int count, int style, bool rounded,
                void (*draw)(QPainter &, const QRectF &, bool, bool))
{
    // The gaps are taken off before dividing: an area 94 wide with three windows gives (94 - 16) /
    // 3 = 26, with left edges at 0, 34 and 68.
    const double w = (area.width() - (count - 1) * 8.0) / count;
    // One window in three is dark, and the style shifts which one. This pattern repeats every 3
    // styles and the body every 5, which is why `floor` tells 15 looks apart.
    for (int k = 0; k < count; ++k)
        draw(p, QRectF(area.left() + k * (w + 8.0), area.top(), w, area.height()), (k + style) % 3 != 0, rounded);
}

} // namespace

void TowerArt::night_scene(QPainter &p, QSizeF view)
{
    const double W = view.width(), H = view.height();
    const QColor top(0x0d202a), bottom(0x19414a);
    const double band = H / 12.0;
    p.setPen(Qt::NoPen);
    // Dividing by 11 makes the last of the twelve bands exactly `bottom`. Each band starts on a
    // whole pixel and reaches past the next one's start: with a height of 500, band 1 covers 41 to
    // 84 and band 2 starts at 83, so no gap shows.
    for (int k = 0; k < 12; ++k) {
        p.setBrush(mix(top, bottom, k / 11.0));
        p.drawRect(QRectF(0, std::floor(k * band), W, std::ceil(band) + 1));
    }
    // The moon with its glow.
    const QPointF moon(W - 42, 52);
    // The discs lie on top of each other, so the glow grows inwards: one faint layer at radius 28,
    // all five within 16, together about 23% cover.
    for (double r : {28.0, 25.0, 22.0, 19.0, 16.0}) {
        p.setBrush(alpha(QColor(0xfff1c4), 0.05));
        p.drawEllipse(moon, r, r);
    }
    p.setBrush(QColor(0xf7ecc8));
    p.drawEllipse(moon, 15, 15);
    p.setBrush(QColor(0xe2d3a8));
    p.drawEllipse(moon + QPointF(-4, 3), 3.5, 3.5);
    p.drawEllipse(moon + QPointF(5, -5), 2, 2);
    // Stars at fixed places of the sky.
    static const QPointF stars[7] = {{0.08, 38}, {0.21, 92}, {0.34, 28}, {0.47, 70}, {0.61, 22}, {0.72, 118}, {0.9, 140}};
    p.setBrush(alpha(QColor(0xfdf6da), 0.8));
    // `x` is a share of the width and `y` is in pixels, so a wider view spreads the stars sideways
    // without moving them down. At a width of 400 the second one stands at (84, 92).
    for (const QPointF &s : stars)
        p.drawEllipse(QPointF(s.x() * W, s.y()), 1.3, 1.3);
    // Two faint clouds.
    p.setBrush(alpha(QColor(0xbfd9df), 0.08));
    for (const QPointF &c : {QPointF(0.22 * W, 150), QPointF(0.7 * W, 196)}) {
        p.drawEllipse(c, 34, 9);
        p.drawEllipse(c + QPointF(-16, -5), 16, 8);
        p.drawEllipse(c + QPointF(12, -7), 18, 9);
    }
    // The skyline stands on the ground band.
    const double ground = H - GROUND;
    const QColor building(0x0e2a31), tree(0x0c2429);
    for (int x = 0; x < W; x += 24) {
        // Since `x` moves in steps of 24, the remainder is only ever 0 or 24, and the heights
        // alternate between 18 and 42. The lit window below goes to the 18 px ones.
        const double h = 18 + (x * 17) % 48;
        p.setBrush(building);
        p.drawRect(QRectF(x, ground - h, 20, h));
        if (x % 48 == 0) {
            p.setBrush(alpha(kLit, 0.55));
            p.drawRect(QRectF(x + 7, ground - h + 6, 5, 5));
        }
    }
    p.setBrush(tree);
    for (int x = 8; x < W; x += 38) {
        // The remainder varies the heights without a random source, so the skyline does not
        // flicker between frames: the tree at 8 is 33 px tall, the one at 46 is 37.
        const double h = 25 + x % 17;
        const QPointF tri[3] = {{x - 7.0, ground}, {x + 7.0, ground}, {double(x), ground - h}};
        p.drawPolygon(tri, 3);
    }
    p.setBrush(QColor(0x10303a));
    p.drawRect(QRectF(0, ground, W, GROUND));
    p.setPen(QPen(alpha(QColor(0x8fc4c4), 0.45), 1));
    // The half pixel puts a line one pixel wide on a single row when `ground` is whole, instead of
    // spreading it over two.
    p.drawLine(QPointF(0, ground + 0.5), QPointF(W, ground + 0.5));
}

void TowerArt::window(QPainter &p, const QRectF &r, bool lit, bool rounded)
{
    // Callers may pass a width of zero, as `inside` does for a narrow base house; such a window is
    // left out.
    if (r.width() < 2 || r.height() < 2)
        return;
    const double radius = rounded ? 3 : 0;
    p.setPen(Qt::NoPen);
    p.setBrush(kFrame);
    p.drawRoundedRect(r, radius, radius);
    const QRectF pane = r.adjusted(1.6, 1.6, -1.6, -1.6);
    p.setBrush(lit ? kLit : kUnlit);
    // The pane's corners are one pixel tighter than the frame's; the limit at zero keeps square
    // windows square.
    p.drawRoundedRect(pane, std::max(0.0, radius - 1), std::max(0.0, radius - 1));
    p.setPen(QPen(alpha(kFrame, 0.9), 1.2));
    p.drawLine(QPointF(pane.center().x(), pane.top()), QPointF(pane.center().x(), pane.bottom()));
    p.setPen(QPen(alpha(Qt::white, 0.35), 1));
    // A slanting glint, at most 8 px wide and no more than 40% of the pane, so it stays in the
    // left part of narrow windows.
    p.drawLine(QPointF(pane.left() + 2, pane.bottom() - 2), QPointF(pane.left() + std::min(8.0, pane.width() * 0.4), pane.top() + 2));
}

void TowerArt::inside(QPainter &p, const QRectF &area, int style, bool base_house)
{
    if (area.width() < 6 || area.height() < 4)
        return;
    const int look = style_of(style);
    if (base_house) {
        // The door takes the middle; a window on each side of it.
        const double side = std::max(0.0, area.width() / 2 - 15);
        window(p, QRectF(area.left(), area.top(), side, area.height()), true, true);
        window(p, QRectF(area.right() - side, area.top(), side, area.height()), false, true);
        return;
    }
    // `draw_floor` takes 24 px off the floor's width before calling, so a third window appears on
    // floors wider than 102.
    const int count = area.width() > 78 ? 3 : 2;
    switch (look) {
    case 0:
        window_row(p, area, count, style, true, &TowerArt::window);
        break;
    case 1: {
        window_row(p, area, count, style, false, &TowerArt::window);
        // The same width as in `window_row`, and the two must stay equal: each bar is 3 px wide
        // and sits in the middle of the 8 px gap, with 2.5 px free on both sides.
        const double w = (area.width() - (count - 1) * 8.0) / count;
        p.setPen(Qt::NoPen);
        p.setBrush(alpha(kFrame, 0.55));
        for (int k = 1; k < count; ++k)
            p.drawRect(QRectF(area.left() + k * (w + 8.0) - 5.5, area.top() - 2, 3, area.height() + 4));
        break;
    }
    case 2: {
        window_row(p, area, count, style, true, &TowerArt::window);
        // Drawn after the windows, so the rail lies over their lower part. The five posts stand at
        // 10, 30, 50, 70 and 90% of the width.
        const double rail = area.bottom() - 4;
        p.setPen(QPen(alpha(kFrame, 0.85), 1.4));
        p.drawLine(QPointF(area.left() - 3, rail), QPointF(area.right() + 3, rail));
        for (int k = 0; k < 5; ++k) {
            const double x = area.left() + area.width() * (k + 0.5) / 5;
            p.drawLine(QPointF(x, rail), QPointF(x, area.bottom() + 2));
        }
        break;
    }
    case 3: {
        window(p, area, true, true);
        // The same inset as in `window`, so the bars end at the frame. They cut the pane into
        // quarters, and the second covers the line `window` has already drawn down the middle.
        const QRectF pane = area.adjusted(1.6, 1.6, -1.6, -1.6);
        p.setPen(QPen(kFrame, 1.4));
        for (int k = 1; k <= 3; ++k) {
            const double x = pane.left() + pane.width() * k / 4;
            p.drawLine(QPointF(x, pane.top()), QPointF(x, pane.bottom()));
        }
        p.setPen(QPen(alpha(Qt::white, 0.5), 1.6));
        p.drawLine(QPointF(pane.right() - 16, pane.bottom() - 2), QPointF(pane.right() - 8, pane.top() + 2));
        break;
    }
    default: {
        // The windows stop growing at 18 px, reached at an area 75 wide. The round one is measured
        // from the height, so it always fits between top and bottom.
        const double w = std::min(18.0, 0.24 * area.width());
        window(p, QRectF(area.left(), area.top(), w, area.height()), true, true);
        window(p, QRectF(area.right() - w, area.top(), w, area.height()), false, true);
        const QPointF eye = area.center();
        const double h = area.height();
        p.setPen(Qt::NoPen);
        p.setBrush(kFrame);
        p.drawEllipse(eye, 0.48 * h, 0.48 * h);
        p.setBrush(kUnlit);
        p.drawEllipse(eye, 0.34 * h, 0.34 * h);
        p.setBrush(QColor(0x173038));
        p.drawEllipse(eye, 0.13 * h, 0.13 * h);
        break;
    }
    }
}

void TowerArt::door(QPainter &p, const TowerFloorShape &s)
{
    const QRectF d(s.cx - 7, s.top + 6, 14, 26);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x213c44));
    p.drawRoundedRect(d, 3, 3);
    p.setBrush(alpha(kLit, 0.8));
    p.drawRoundedRect(QRectF(d.left() + 3.5, d.top() + 4, 7, 6), 1.5, 1.5);
    p.setBrush(kGoldLight);
    p.drawEllipse(QPointF(d.right() - 3.5, d.top() + 16), 1.3, 1.3);
}

void TowerArt::mascot(QPainter &p, const TowerFloorShape &s)
{
    // The body's radius is 5.5, so its lowest point is 3 px above the floor's top. It stands
    // outside the body rectangle and turns with the floor, because `draw_floor` has already
    // rotated the painter.
    const QPointF c(s.cx + 0.32 * s.width, s.top - 3 - 5.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1a2226));
    p.drawEllipse(c, 5.5, 5.5);
    for (double side : {-1.0, 1.0}) {
        const QPointF eye = c + QPointF(side * 3, -3);
        p.setBrush(QColor(0xe9eef0));
        p.drawEllipse(eye, 3.4, 3.4);
        p.setBrush(QColor(0xf5c542));
        p.drawEllipse(eye, 1.5, 1.5);
    }
}

void TowerArt::floor(QPainter &p, const TowerFloorShape &s, bool base_house)
{
    // A width under 0.5 would round to zero and be divided by further down, and a very wide floor
    // would need a huge picture. The base house is not part of the key, so it must not reach the
    // table.
    if (base_house || s.width < 1 || s.width > 4000) {
        draw_floor(p, s, base_house);
        return;
    }
    // A turned floor drawn from its parts costs ten times a flat one, so each
    // look and width is drawn flat once and the picture is turned instead.
    const qreal ratio = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    const int width_px = int(std::lround(s.width));
    const int look = ((s.style % 15) + 15) % 15;
    // The three parts occupy separate bits: the ratio times 100 in the low 16, the look above it
    // and the width from bit 24. Anything new that changes the picture has to enter the key, or
    // floors will share a wrong one.
    const quint64 key = (quint64(width_px) << 24) | (quint64(look) << 16) | quint64(std::lround(ratio * 100));
    static QHash<quint64, QImage> sprites;
    auto it = sprites.find(key);
    if (it == sprites.end()) {
        if (sprites.size() > 256)
            sprites.clear();
        // The margin holds what `draw_floor` paints outside the body, such as the shadow and the
        // slabs that stick out by 2 px; without it they would be cut off.
        const QSizeF area(width_px + 2 * SPRITE_MARGIN, BODY_HEIGHT + 2 * SPRITE_MARGIN);
        QImage image((area * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        // A new image holds undefined pixels, so it must be cleared before painting.
        image.fill(Qt::transparent);
        QPainter q(&image);
        q.setRenderHint(QPainter::Antialiasing);
        TowerFloorShape flat;
        flat.cx = area.width() / 2;
        flat.top = SPRITE_MARGIN;
        flat.width = width_px;
        flat.style = look;
        draw_floor(q, flat, false);
        // Painting ends before the image is copied into the table, since copying an image with an
        // active painter makes a deep copy.
        q.end();
        it = sprites.insert(key, image);
    }
    const QPointF corner(-width_px / 2.0 - SPRITE_MARGIN, -BODY_HEIGHT / 2 - SPRITE_MARGIN);
    // A turn that moves the corners by less than half a pixel is not seen, and
    // an unturned picture is a plain copy (its width rounded to the pixel).
    if (std::abs(s.turn) * s.width / 2 < 0.5) {
        p.drawImage(QPointF(s.cx, s.top + BODY_HEIGHT / 2) + corner, *it);
        return;
    }
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.translate(s.cx, s.top + BODY_HEIGHT / 2);
    p.rotate(s.turn * 180.0 / M_PI);
    // Makes up for the rounded width: a floor of 120.4 stretches its 120 px picture slightly.
    // Coming after the rotation, the stretch runs along the floor itself and not across the
    // screen.
    p.scale(s.width / width_px, 1.0);
    p.drawImage(corner, *it);
    p.restore();
}

void TowerArt::draw_floor(QPainter &p, const TowerFloorShape &s, bool base_house)
{
    p.save();
    // From here on the floor's centre is the origin, so a turn keeps that centre in place. `local`
    // carries the same frame to `door` and `mascot`, which place themselves by `cx` and `top`.
    p.translate(s.cx, s.top + BODY_HEIGHT / 2);
    p.rotate(s.turn * 180.0 / M_PI);
    TowerFloorShape local = s;
    local.cx = 0;
    local.top = -BODY_HEIGHT / 2;
    const QRectF body(-s.width / 2, local.top, s.width, BODY_HEIGHT);
    p.setPen(Qt::NoPen);
    p.setBrush(alpha(Qt::black, 0.28));
    p.drawRoundedRect(body.translated(2, 2), 5, 5);
    p.setBrush(kBodies[style_of(s.style)]);
    p.setPen(QPen(alpha(QColor(0xd8efeb), 0.35), 1));
    p.drawRoundedRect(body, 5, 5);
    p.setPen(Qt::NoPen);
    p.setBrush(alpha(Qt::black, 0.16));
    p.drawRect(QRectF(body.left() + 1, body.top() + 3, 7, body.height() - 6));
    p.drawRect(QRectF(body.right() - 8, body.top() + 3, 7, body.height() - 6));
    p.setBrush(QColor(0xa9d2cc));
    p.drawRoundedRect(QRectF(body.left() - 2, body.top(), body.width() + 4, 3), 1.5, 1.5);
    p.setBrush(QColor(0x1b3238));
    p.drawRoundedRect(QRectF(body.left() - 2, body.bottom() - 3, body.width() + 4, 3), 1.5, 1.5);
    // The 12 px at the sides keep the windows clear of the shaded strips, which end 8 px in.
    inside(p, body.adjusted(12, 6, -12, -6), s.style, base_house);
    if (base_house) {
        door(p, local);
        mascot(p, local);
    }
    p.restore();
}

void TowerArt::claw(QPainter &p, double view_width, double x, double carried_top, double opening)
{
    p.setPen(QPen(QColor(0x5d7f86), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(12, 2), QPointF(view_width - 12, 2));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x42626a));
    p.drawRoundedRect(QRectF(x - 12, 2, 24, 9), 2.5, 2.5);
    // The trolley ends at 11 and the ring's centre hangs 18 lower, at 29; with a radius of 10, the
    // cable stops at the ring's top edge, 19.
    const QPointF pivot(x, 11 + 18);
    p.setPen(QPen(QColor(0x9bb4b8), 1.6));
    p.drawLine(QPointF(x, 11), pivot - QPointF(0, 10));
    p.setPen(QPen(QColor(0x9a6f1f), 1.2));
    p.setBrush(kGold);
    p.drawEllipse(pivot, 10, 10);
    p.setPen(Qt::NoPen);
    p.setBrush(kGoldLight);
    p.drawEllipse(pivot, 4.5, 4.5);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(alpha(QColor(0x6b4a12), 0.7), 1));
    p.drawEllipse(pivot, 7, 7);
    // `opening` runs from 0 for closed to 1 for open and is limited to that range, so the arms
    // stand 16 to 27 px from the middle; 0.5 gives 21.5.
    const double spread = 16 + 11 * std::clamp(opening, 0.0, 1.0);
    // The tips end 5 px above the carried floor but at least 4 below the shoulder, so the arms
    // never fold upwards: a top of 100 gives 95, a top of 30 gives 45.
    const double shoulder = pivot.y() + 12, tip = std::max(shoulder + 4, carried_top - 5);
    p.setPen(QPen(QColor(0xc9d6d8), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    for (double side : {-1.0, 1.0}) {
        const QPointF arm[3] = {{x + side * 7, pivot.y() + 5}, {x + side * spread, shoulder}, {x + side * spread, tip}};
        p.drawPolyline(arm, 3);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(kGold);
    for (double side : {-1.0, 1.0})
        p.drawEllipse(QPointF(x + side * spread, tip), 2.6, 2.6);
}
