// Renders the pictures of the branch-balance puzzle into a folder:
//   art_nufets_render assets/nufets
// forest.webp (the night forest with its one trunk), nufs.png (the four young
// birds, two by two), branch.png (one branch growing to the right), load-plaque.png
// (a wooden plaque) and cover.webp (the catalogue card). Everything is drawn
// with vector shapes; the scatter of stars, leaves and bark comes from a fixed
// hash, so the output never changes between runs.
//
// The board reads fixed regions of these pictures and stands the trunk on the
// edges listed in kTrunk: change a layout here only together with the board.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

// (picture y, left edge, right edge) of the trunk in the forest picture.
constexpr double kTrunk[5][3] = {{0, 423, 542}, {350, 421, 548}, {750, 416, 552}, {1150, 409, 553}, {1536, 407, 555}};

// Unsigned arithmetic wraps by definition, so the additions and multiplications here give the same
// bits on every platform. The function keeps no state: equal inputs give equal outputs.
uint64_t mix(uint64_t x)
{
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

// A value in [0, 1) for (seed, index).
double rnd(uint64_t seed, uint64_t i)
{
    // Dropping 11 bits leaves 53, which a double holds exactly, so dividing by 2^53 can never
    // round up to 1. The index is hashed on its own first so neighbouring indices give unrelated
    // values. The same pair always returns the same value, so each independent property needs its
    // own seed or its own index range.
    return double(mix(seed * 0x100000001b3ull ^ mix(i)) >> 11) / double(1ull << 53);
}

// Interpolates the trunk's outline from kTrunk; `side` is the column, 1 for the left edge and 2
// for the right. At y = 550, side 1, the row pair 350 to 750 gives t = 0.5 and an edge of 421 - 5
// * 0.5 = 418.5. Both forest() and cover() rely on it, so the branches on the card meet the
// painted trunk.
double trunk_edge(double y, int side)
{
    // Takes the first segment whose lower end reaches y, so y = 350 belongs to the first one with
    // t = 1. A negative y would extend that segment upwards.
    for (int r = 0; r < 4; ++r)
        if (y <= kTrunk[r + 1][0]) {
            const double t = (y - kTrunk[r][0]) / (kTrunk[r + 1][0] - kTrunk[r][0]);
            return kTrunk[r][side] + (kTrunk[r + 1][side] - kTrunk[r][side]) * t;
        }
    // Below the last row the edge stays at its final value instead of being extrapolated.
    return kTrunk[4][side];
}

// A distant row of fir silhouettes along `base`, each fir a stack of drooping tiers.
void firs(QPainter &p, double width, double base, double height, const QColor &ink, uint64_t seed, int count)
{
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    for (int i = 0; i < count; ++i) {
        // Each fir gets a cell of width / count and moves by up to 0.8 of it, which keeps the row
        // uneven without large gaps. With 980 and 9 firs a cell is about 109 wide, so the first
        // fir lands between -30 and 57.
        const double x = (i + rnd(seed, i) * 0.8) * width / count - 30;
        // The offsets 100 and 200 separate the height and width draws from the position draws
        // under one seed; they stay distinct as long as count does not exceed 100.
        const double h = height * (0.6 + 0.5 * rnd(seed, i + 100));
        const double w = h * (0.28 + 0.08 * rnd(seed, i + 200));
        QPainterPath fir;
        const int tiers = 5;
        for (int t = 0; t < tiers; ++t) {
            // Tiers start h / 5.5 apart but are 1.6 such steps tall, so each overlaps the next by
            // 0.6 of a step. The lowest ends at 5.6 / 5.5 of h, just under the base line, which
            // leaves no gap above the ground.
            const double top = base - h + h * t / (tiers + 0.5);
            const double bottom = base - h + h * (t + 1.6) / (tiers + 0.5);
            // The half width grows from 0.22 w at the top tier to 0.5 w at the lowest.
            const double half = w * (0.3 + 0.7 * (t + 1.0) / tiers) / 2;
            fir.moveTo(x, top);
            fir.quadTo(x + half * 0.5, bottom - (bottom - top) * 0.3, x + half, bottom);
            fir.quadTo(x, bottom - (bottom - top) * 0.12, x - half, bottom);
            fir.quadTo(x - half * 0.5, bottom - (bottom - top) * 0.3, x, top);
        }
        fir.addRect(QRectF(x - w * 0.04, base - h * 0.1, w * 0.08, h * 0.1 + 400));
        p.drawPath(fir.simplified());
    }
    // Fills everything under the base line with the row's ink, so the row stands on solid ground
    // and hides whatever was painted there before. The image border cuts off the excess height.
    p.drawRect(QRectF(-10, base, width + 20, 2000));
}

// Paints strictly from back to front, since each layer covers the earlier ones: sky, stars, moon,
// firs, mist, meadow, trunk, roots, fireflies. Moving a block changes what hides what.
QImage forest()
{
    const int W = 980, H = 1536;
    QImage img(W, H, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, H);
    sky.setColorAt(0, QColor(0x0c1f2e));
    sky.setColorAt(0.45, QColor(0x1b4150));
    sky.setColorAt(0.7, QColor(0x2c5a5c));
    sky.setColorAt(1, QColor(0x1a3434));
    // A newly created QImage has undefined pixels and this format has no transparency, so this
    // first fill has to cover the whole picture.
    p.fillRect(img.rect(), sky);
    // Stars, a few of them brighter, fading towards the horizon.
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 260; ++i) {
        // The product of two random values leans towards zero, so the stars crowd near the top;
        // none lies below 0.6 H, about 922.
        const double x = rnd(1, i) * W, y = rnd(2, i) * rnd(3, i) * H * 0.6;
        // The first factor falls from 1 at the top to 0 at the lower limit. A star halfway down
        // has at most half the full opacity, an alpha of about 100 out of 200.
        const double a = (1 - y / (H * 0.6)) * (0.35 + 0.65 * rnd(4, i));
        p.setBrush(QColor(255, 250, 225, int(200 * a)));
        // Again a product: radii run from 0.8 to 2.4, and the large ones are rare.
        const double r = 0.8 + 1.6 * rnd(5, i) * rnd(6, i);
        p.drawEllipse(QPointF(x, y), r, r);
    }
    // The moon with its halo, left of the trunk.
    const QPointF moon(230, 250);
    // The gradient's radius equals that of the circle drawn with it, and its alpha reaches 0
    // there, so the halo ends without a visible rim.
    QRadialGradient halo(moon, 260);
    halo.setColorAt(0, QColor(255, 240, 200, 110));
    halo.setColorAt(0.35, QColor(220, 230, 200, 40));
    halo.setColorAt(1, QColor(200, 220, 210, 0));
    p.setBrush(halo);
    p.drawEllipse(moon, 260, 260);
    QRadialGradient disc(moon + QPointF(-18, -18), 90);
    disc.setColorAt(0, QColor(0xfff6dc));
    disc.setColorAt(1, QColor(0xf0d9a6));
    p.setBrush(disc);
    p.drawEllipse(moon, 70, 70);
    p.setBrush(QColor(222, 196, 140, 90));
    p.drawEllipse(moon + QPointF(18, 12), 14, 12);
    p.drawEllipse(moon + QPointF(-22, 24), 9, 8);
    p.drawEllipse(moon + QPointF(-8, -30), 7, 6);
    // Three rows of firs, lighter and hazier with distance.
    firs(p, W, 980, 420, QColor(0x244a52), 11, 9);
    firs(p, W, 1120, 480, QColor(0x183840), 12, 7);
    firs(p, W, 1290, 560, QColor(0x0f2a30), 13, 6);
    // Mist between the rows.
    for (double y : {940.0, 1100.0}) {
        // Each band is transparent at both ends and strongest in the middle. The two cover 860 to
        // 1020 and 1020 to 1180, so they meet where both have faded out.
        QLinearGradient mist(0, y - 80, 0, y + 80);
        mist.setColorAt(0, QColor(160, 200, 195, 0));
        mist.setColorAt(0.5, QColor(160, 200, 195, 46));
        mist.setColorAt(1, QColor(160, 200, 195, 0));
        p.fillRect(QRectF(0, y - 80, W, 160), mist);
    }
    // The meadow at the foot of the tree.
    QPainterPath ground;
    ground.moveTo(0, 1330);
    ground.cubicTo(260, 1290, 700, 1300, W, 1320);
    ground.lineTo(W, H);
    ground.lineTo(0, H);
    QLinearGradient grass(0, 1290, 0, H);
    grass.setColorAt(0, QColor(0x2d4f36));
    grass.setColorAt(1, QColor(0x142a1f));
    p.setBrush(grass);
    p.drawPath(ground);
    p.setPen(QPen(QColor(0x3f6a45), 3, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 320; ++i) {
        const double x = rnd(20, i) * W, y = 1320 + rnd(21, i) * 216;
        const double h = 10 + 22 * rnd(22, i);
        // Qt darkens when the factor given to lighter() is under 100. The factor runs from 80 to
        // 129 here, so some blades are darker than the base green and some lighter.
        p.setPen(QPen(QColor(0x3f6a45).lighter(80 + int(50 * rnd(23, i))), 2 + 2 * rnd(24, i), Qt::SolidLine,
                      Qt::RoundCap));
        p.drawLine(QPointF(x, y), QPointF(x + (rnd(25, i) - 0.5) * 10, y - h));
    }
    // The trunk: exact edges, rounded bark shading across, streaks along it.
    QPainterPath trunk;
    // The outline runs down the left edge and back up the right. H is 192 steps of 8, so both
    // loops hit 0 and H exactly and the trunk reaches both picture borders.
    trunk.moveTo(trunk_edge(0, 1), 0);
    for (int y = 0; y <= H; y += 8)
        trunk.lineTo(trunk_edge(y, 1), y);
    for (int y = H; y >= 0; y -= 8)
        trunk.lineTo(trunk_edge(y, 2), y);
    trunk.closeSubpath();
    // The gradient spans the trunk's widest place, its foot at 407 to 555. Further up the trunk is
    // narrower, so the outermost shades are cut off there.
    QLinearGradient bark(407, 0, 555, 0);
    bark.setColorAt(0, QColor(0x2b1d16));
    bark.setColorAt(0.3, QColor(0x6b4a33));
    bark.setColorAt(0.55, QColor(0x7d5a3e));
    bark.setColorAt(1, QColor(0x251812));
    p.setPen(Qt::NoPen);
    p.setBrush(bark);
    p.drawPath(trunk);
    p.save();
    // Streaks, knot and rim light may run past the trunk's edge; this clip trims them. The
    // matching restore() has to come before the roots, which reach outside the trunk.
    p.setClipPath(trunk);
    for (int i = 0; i < 90; ++i) {
        const double u = rnd(30, i), y0 = rnd(31, i) * H, len = 60 + 220 * rnd(32, i);
        // u is the fraction of the way across the trunk at the streak's own height: y0 = 0 and u =
        // 0.5 give 423 + 0.5 * 119 = 482.5.
        const double x = trunk_edge(y0, 1) + u * (trunk_edge(y0, 2) - trunk_edge(y0, 1));
        const QColor ink = rnd(33, i) < 0.6 ? QColor(40, 26, 18, 150) : QColor(150, 112, 78, 90);
        p.setPen(QPen(ink, 2 + 3 * rnd(34, i), Qt::SolidLine, Qt::RoundCap));
        QPainterPath streak;
        streak.moveTo(x, y0);
        streak.cubicTo(x + 5, y0 + len * 0.3, x - 5, y0 + len * 0.7, x + (rnd(35, i) - 0.5) * 6, y0 + len);
        p.drawPath(streak);
    }
    // A knot hole, and moonlight on the left rim.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1c120c));
    p.drawEllipse(QPointF(470, 1060), 15, 24);
    p.setBrush(QColor(0x4d3424));
    p.drawEllipse(QPointF(470, 1060), 22, 32);
    p.setBrush(QColor(0x1c120c));
    p.drawEllipse(QPointF(471, 1062), 12, 20);
    QLinearGradient rim(407, 0, 450, 0);
    rim.setColorAt(0, QColor(220, 230, 210, 50));
    rim.setColorAt(1, QColor(220, 230, 210, 0));
    p.fillRect(QRectF(400, 0, 60, H), rim);
    p.restore();
    // Roots spreading into the grass.
    p.setBrush(QColor(0x3e2a1d));
    // The side factor mirrors one root shape. The starting points 412 and 550 lie a few pixels
    // inside the trunk's edges at that height, so no gap opens between root and trunk.
    for (int side : {-1, 1}) {
        QPainterPath root;
        const double x = side < 0 ? 412 : 550;
        root.moveTo(x, 1390);
        root.cubicTo(x + side * 40, 1470, x + side * 110, 1500, x + side * 170, 1536);
        root.lineTo(x - side * 40, 1536);
        root.closeSubpath();
        p.drawPath(root);
    }
    // Fireflies.
    for (int i = 0; i < 34; ++i) {
        const QPointF c(rnd(40, i) * W, 700 + rnd(41, i) * 760);
        // Keeps the glows off the trunk. The nearest centres allowed are 390 and 570, and with a
        // radius of 14 they reach 404 and 556, just outside the foot's 407 to 555. Skipped ones
        // are not replaced, so fewer than 34 may appear.
        if (std::abs(c.x() - 480) < 90)
            continue;
        QRadialGradient glow(c, 14);
        glow.setColorAt(0, QColor(250, 240, 150, 200));
        glow.setColorAt(0.3, QColor(230, 230, 120, 70));
        glow.setColorAt(1, QColor(230, 230, 120, 0));
        p.setBrush(glow);
        p.drawEllipse(c, 14, 14);
    }
    return img;
}

struct Bird {
    // Used twice: bird() draws into this rectangle and cover() copies the same rectangle back out
    // of the sheet.
    QRectF box;     // where the sprite's region lies in the sheet
    // The shade colour serves as the dark rim of the body as well as for the wings and the tuft.
    QColor body, belly, shade;
    double plump;   // wider for the heavy birds
    int tuft;       // how many feathers stand up on the head
};

// One sleeping young bird standing on the bottom centre of `box`.
void bird(QPainter &p, const Bird &b)
{
    const QRectF r = b.box;
    const double cx = r.center().x(), bottom = r.bottom();
    const double w = r.width() * 0.86 * b.plump, h = r.height() * 0.8;
    // The body takes 80% of the box height and sits 6% above its bottom, which leaves 6% for the
    // feet and 14% for the tuft. For the first bird that is about 401 high, from y = 154 to 555.
    const QRectF body(cx - w / 2, bottom - h - r.height() * 0.06, w, h);
    p.setPen(Qt::NoPen);
    // Feet first, so the body sits on them.
    p.setBrush(QColor(0xe39b3c));
    for (int side : {-1, 1}) {
        QPainterPath foot;
        const double fx = cx + side * w * 0.16;
        foot.moveTo(fx - 4, bottom - r.height() * 0.09);
        foot.lineTo(fx + 4, bottom - r.height() * 0.09);
        foot.lineTo(fx + 4, bottom - 22);
        // The toes reach down to 3 pixels above the box bottom, so the box's lower edge can be
        // treated as the standing line when a bird is placed on a branch.
        for (int toe = -1; toe <= 1; ++toe)
            foot.addEllipse(QPointF(fx + toe * 18, bottom - 12), 14, 9);
        p.drawPath(foot.simplified());
    }
    // Body: a soft egg with darker underside.
    QRadialGradient fill(body.center() + QPointF(-w * 0.18, -h * 0.22), w * 0.75);
    fill.setColorAt(0, b.body.lighter(118));
    fill.setColorAt(0.65, b.body);
    fill.setColorAt(1, b.shade);
    p.setBrush(fill);
    QPainterPath egg;
    // Two mirrored curves joined at the top and bottom centre. The control points lie outside the
    // body rectangle, but the curve itself stays well within it.
    egg.moveTo(body.center().x(), body.top());
    egg.cubicTo(body.right() + w * 0.02, body.top(), body.right() + w * 0.04, body.bottom() - h * 0.05,
                body.center().x(), body.bottom());
    egg.cubicTo(body.left() - w * 0.04, body.bottom() - h * 0.05, body.left() - w * 0.02, body.top(),
                body.center().x(), body.top());
    p.drawPath(egg);
    // Fluff around the edge.
    for (int i = 0; i < 22; ++i) {
        const double a = M_PI * 2 * i / 22;
        const QPointF at(body.center().x() + std::cos(a) * w * 0.47, body.center().y() + std::sin(a) * h * 0.47);
        p.setBrush(i % 2 ? b.body : b.body.darker(104));
        p.drawEllipse(at, w * 0.06, h * 0.05);
    }
    // Belly.
    QRadialGradient belly(QPointF(cx, body.bottom() - h * 0.3), w * 0.36);
    belly.setColorAt(0, b.belly);
    belly.setColorAt(1, b.belly.darker(108));
    p.setBrush(belly);
    p.drawEllipse(QPointF(cx, body.bottom() - h * 0.3), w * 0.3, h * 0.26);
    // Wings folded at the sides.
    p.setBrush(b.shade);
    for (int side : {-1, 1}) {
        p.save();
        // Moving the origin to the wing's centre first makes the rotation turn the wing in place.
        // The opposite angles spread the lower tips outwards, and restore() keeps one wing's
        // transform from affecting the next.
        p.translate(cx + side * w * 0.4, body.center().y() + h * 0.08);
        p.rotate(side * -18);
        p.drawEllipse(QPointF(0, 0), w * 0.11, h * 0.24);
        p.restore();
    }
    // Head tuft.
    p.setPen(QPen(b.shade, 9, Qt::SolidLine, Qt::RoundCap));
    // The wing brush is still set; without clearing it the open feather curves would be filled.
    // The eyelid arcs below depend on this too.
    p.setBrush(Qt::NoBrush);
    for (int t = 0; t < b.tuft; ++t) {
        // Centres the feathers on the head: one stands at 0, two at -9 and 9, three at -18, 0 and
        // 18. The larger multipliers further up fan them out, and the constant added leans them to
        // the right.
        const double dx = (t - (b.tuft - 1) / 2.0) * 18;
        QPainterPath feather;
        feather.moveTo(cx + dx, body.top() + 12);
        feather.quadTo(cx + dx * 1.8 + 6, body.top() - 40, cx + dx * 2.4 + 24, body.top() - 30);
        p.drawPath(feather);
    }
    // Closed eyes: two sleepy arcs with lashes, rosy cheeks, a small beak.
    const double ey = body.top() + h * 0.4, ex = w * 0.19;
    p.setPen(QPen(QColor(0x2a1d17), 8, Qt::SolidLine, Qt::RoundCap));
    for (int side : {-1, 1}) {
        QPainterPath lid;
        lid.moveTo(cx + side * ex - 26, ey);
        lid.quadTo(cx + side * ex, ey + 22, cx + side * ex + 26, ey);
        p.drawPath(lid);
        p.drawLine(QPointF(cx + side * ex + side * 24, ey + 2), QPointF(cx + side * ex + side * 34, ey - 8));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(240, 120, 110, 90));
    for (int side : {-1, 1})
        p.drawEllipse(QPointF(cx + side * (ex + 30), ey + 36), 26, 16);
    p.setBrush(QColor(0xf2b53b));
    QPainterPath beak;
    beak.moveTo(cx - 20, ey + 26);
    beak.quadTo(cx, ey + 18, cx + 20, ey + 26);
    beak.quadTo(cx + 4, ey + 54, cx, ey + 56);
    beak.quadTo(cx - 4, ey + 54, cx - 20, ey + 26);
    p.drawPath(beak);
    // Light on the crown.
    QRadialGradient gloss(QPointF(cx - w * 0.18, body.top() + h * 0.18), w * 0.2);
    gloss.setColorAt(0, QColor(255, 255, 255, 70));
    gloss.setColorAt(1, QColor(255, 255, 255, 0));
    p.setBrush(gloss);
    p.drawEllipse(QPointF(cx - w * 0.18, body.top() + h * 0.18), w * 0.2, w * 0.2);
}

// The index is the bird type that sit() in cover() takes. The boxes must not overlap and must fit
// the sheet; the last one ends exactly at its corner, 637 + 552 = 1189 and 620 + 552 = 1172.
const Bird kBirds[4] = {
    {QRectF(110, 84, 470, 501), QColor(0xf0e2c2), QColor(0xfbf4e2), QColor(0xc9b48c), 0.86, 1},
    {QRectF(658, 98, 490, 487), QColor(0x8fc46a), QColor(0xdcefc0), QColor(0x5b8d43), 0.92, 2},
    {QRectF(93, 651, 510, 520), QColor(0x6fa9d8), QColor(0xd6e8f4), QColor(0x3f72a3), 0.92, 2},
    {QRectF(637, 620, 552, 552), QColor(0xe59a4f), QColor(0xf7d9ae), QColor(0xb0652b), 1.0, 3},
};

QImage sheet()
{
    QImage img(1189, 1172, QImage::Format_ARGB32_Premultiplied);
    // New image memory is undefined, so it has to be cleared before painting; what the birds leave
    // uncovered stays transparent.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    for (const Bird &b : kBirds)
        bird(p, b);
    return img;
}

// The branch inside its region (44, 177, 2091 × 465), root at the left. Its top
// surface follows the seats the board puts birds on: 0.21 + 0.408 u of the
// height from the region's top at u of the length.
void branch_shape(QPainter &p, QRectF r)
{
    // Everything on the branch is placed through these two helpers. In the region used here the
    // surface falls from y = 275 at the root to 464 at the tip, while the thickness shrinks from
    // 139.5 to 27.9.
    auto top = [&](double u) { return QPointF(r.left() + u * r.width(), r.top() + (0.21 + 0.408 * u) * r.height()); };
    auto thick = [&](double u) { return r.height() * (0.3 - 0.24 * u); };
    // Leaves first, behind the wood; a few hang below, a few rise at the tip.
    for (int i = 0; i < 26; ++i) {
        const double u = 0.18 + 0.82 * rnd(50, i);
        // Seed 51 is read again for the angle and gives the same value, so a leaf attached low
        // always points down and one attached high always points up. Positive angles turn
        // downwards because y grows downwards.
        const QPointF at = top(u) + QPointF(0, thick(u) * (rnd(51, i) < 0.5 ? 0.9 : 0.1));
        const double len = r.height() * (0.16 + 0.12 * rnd(52, i));
        const double angle = rnd(51, i) < 0.5 ? 40 + 80 * rnd(53, i) : -20 - 60 * rnd(53, i);
        p.save();
        p.translate(at);
        p.rotate(angle);
        QLinearGradient leaf(0, 0, len, 0);
        leaf.setColorAt(0, QColor(0x3f7a3c));
        leaf.setColorAt(1, QColor(0x6fa34c).darker(100 + int(30 * rnd(54, i))));
        p.setBrush(leaf);
        p.setPen(Qt::NoPen);
        QPainterPath blade;
        blade.moveTo(0, 0);
        blade.quadTo(len * 0.5, -len * 0.3, len, 0);
        blade.quadTo(len * 0.5, len * 0.3, 0, 0);
        p.drawPath(blade);
        p.setPen(QPen(QColor(0x2c5a2c), 3));
        p.drawLine(QPointF(0, 0), QPointF(len * 0.9, 0));
        p.restore();
    }
    QPainterPath wood;
    const int steps = 60;
    wood.moveTo(r.left(), top(0).y());
    for (int s = 0; s <= steps; ++s) {
        // The cast avoids integer division, which would give 0 for every step but the last. The
        // sine adds a ripple of at most 3 pixels to the surface.
        const double u = double(s) / steps;
        wood.lineTo(top(u) + QPointF(0, std::sin(u * 19) * 3));
    }
    wood.quadTo(r.right() + 12, top(1).y() + thick(1) * 0.5, r.right() - 10, top(1).y() + thick(1));
    for (int s = steps; s >= 0; --s) {
        const double u = double(s) / steps;
        wood.lineTo(top(u) + QPointF(0, thick(u) + std::sin(u * 13) * 4));
    }
    // The root widens where it meets the trunk.
    wood.lineTo(r.left(), top(0).y() + thick(0) + 40);
    wood.lineTo(r.left(), top(0).y() - 30);
    wood.closeSubpath();
    // The shading is tied to the region's height and does not follow the slope, so the lower-lying
    // tip falls into the darker part of the gradient.
    QLinearGradient bark(0, r.top() + 0.2 * r.height(), 0, r.top() + 0.75 * r.height());
    bark.setColorAt(0, QColor(0x8a6444));
    bark.setColorAt(0.45, QColor(0x6b4a33));
    bark.setColorAt(1, QColor(0x2f2017));
    p.setPen(QPen(QColor(0x24170f), 5));
    p.setBrush(bark);
    p.drawPath(wood);
    p.save();
    p.setClipPath(wood);
    for (int i = 0; i < 40; ++i) {
        const double u = rnd(60, i), len = 0.05 + 0.12 * rnd(61, i);
        const QPointF a = top(u) + QPointF(0, thick(u) * (0.2 + 0.7 * rnd(62, i)));
        // Both ends use the same depth below the surface, so the grain runs parallel to the top.
        // The end is capped at the tip: 0.95 + 0.1 becomes 1.
        const QPointF b = top(std::min(1.0, u + len)) + QPointF(0, thick(u) * (0.2 + 0.7 * rnd(62, i)));
        p.setPen(QPen(rnd(63, i) < 0.6 ? QColor(40, 26, 18, 140) : QColor(170, 130, 92, 90), 4, Qt::SolidLine,
                      Qt::RoundCap));
        p.drawLine(a, b);
    }
    // Moonlight along the top.
    p.setPen(QPen(QColor(230, 220, 190, 70), 8, Qt::SolidLine, Qt::RoundCap));
    QPainterPath lit;
    lit.moveTo(top(0.02) + QPointF(0, 6));
    for (int s = 1; s <= steps; ++s)
        lit.lineTo(top(0.02 + 0.96 * s / steps) + QPointF(0, 6));
    p.drawPath(lit);
    p.restore();
    // A twig with a leaf pair near the tip.
    p.setPen(QPen(QColor(0x4a3322), 10, Qt::SolidLine, Qt::RoundCap));
    // Drawn after restore(), since the twig and its leaves stand outside the wood and the clip
    // would remove them.
    const QPointF twig = top(0.86);
    p.drawLine(twig, twig + QPointF(90, -70));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x5f9a46));
    for (int side : {-1, 1}) {
        p.save();
        p.translate(twig + QPointF(90, -70));
        p.rotate(-45 + side * 30);
        p.drawEllipse(QPointF(40, 0), 42, 16);
        p.restore();
    }
}

QImage branch()
{
    QImage img(2135, 642, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The same rectangle is named `limb` in cover(); the two must agree, or the card would cut the
    // branch wrongly. The space above it holds leaves and the twig.
    branch_shape(p, QRectF(44, 177, 2091, 465));
    return img;
}

void plaque_shape(QPainter &p, QRectF r)
{
    const double radius = r.height() * 0.3;
    QLinearGradient wood(0, r.top(), 0, r.bottom());
    wood.setColorAt(0, QColor(0x5c3f2a));
    wood.setColorAt(0.5, QColor(0x45301f));
    wood.setColorAt(1, QColor(0x2c1e14));
    p.setPen(QPen(QColor(0x1e140d), 14));
    p.setBrush(wood);
    // Insetting by 7, half the pen's width, puts the outer edge of the border on the rectangle
    // itself. The clip that follows is inset by 14, the border's inner edge, so the grain never
    // runs over the border.
    p.drawRoundedRect(r.adjusted(7, 7, -7, -7), radius, radius);
    p.save();
    QPainterPath clip;
    clip.addRoundedRect(r.adjusted(14, 14, -14, -14), radius, radius);
    p.setClipPath(clip);
    // Grain running along the plank.
    for (int i = 0; i < 38; ++i) {
        const double y = r.top() + 20 + rnd(70, i) * (r.height() - 40);
        const double x0 = r.left() + rnd(71, i) * r.width() * 0.6;
        const double len = r.width() * (0.2 + 0.5 * rnd(72, i));
        p.setPen(QPen(rnd(73, i) < 0.5 ? QColor(30, 20, 12, 90) : QColor(140, 100, 66, 60), 3 + 4 * rnd(74, i)));
        QPainterPath grain;
        grain.moveTo(x0, y);
        grain.cubicTo(x0 + len * 0.3, y - 8, x0 + len * 0.7, y + 8, x0 + len, y);
        p.drawPath(grain);
    }
    // A bevel: lighter top, darker inner bottom.
    p.setPen(QPen(QColor(200, 160, 110, 70), 10));
    // The wood brush is still active and would paint over the grain.
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r.adjusted(24, 24, -24, -24), radius * 0.8, radius * 0.8);
    p.restore();
    // Two nails.
    for (double fx : {0.03, 0.97}) {
        const QPointF c(r.left() + r.width() * fx, r.center().y());
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x2a2622));
        p.drawEllipse(c, 17, 17);
        p.setBrush(QColor(0x9c9488));
        p.drawEllipse(c + QPointF(-3, -3), 11, 11);
    }
}

QImage plaque()
{
    QImage img(2011, 573, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    plaque_shape(p, QRectF(45, 172, 1966, 401));
    return img;
}

// The card: the trunk with one branch on each side, three birds asleep on them.
QImage cover(const QImage &forest_img, const QImage &sheet_img, const QImage &branch_img)
{
    const int W = 720, H = 400;
    QImage img(W, H, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Takes a 980 by 544 strip of the forest starting at y = 560. Its proportions nearly match the
    // card's, so the single factor k converts both directions: card y becomes forest y as 560 + y
    // / k.
    p.drawImage(QRectF(0, 0, W, H), forest_img, QRectF(0, 560, 980, 544));
    const double k = double(W) / 980;
    const QRectF limb(44, 177, 2091, 465);
    auto draw_branch = [&](int side, double y, double angle) {
        // The root is pushed 2 pixels into the trunk so no seam shows. For the left branch at y =
        // 170 the forest row is about 791 and the edge about 415, or 305 on the card; the limb
        // then runs from 307 to 20 pixels short of the border.
        const double x = side < 0 ? trunk_edge(560 + y / k, 1) * k + 2 : trunk_edge(560 + y / k, 2) * k - 2;
        const double w = side < 0 ? x - 20 : W - 20 - x, h = w * limb.height() / limb.width();
        p.save();
        p.translate(x, y);
        p.rotate(angle);
        // The picture grows to the right, so a side of -1 mirrors it for the left branch.
        p.scale(side, 1);
        p.drawImage(QRectF(-3, -0.3 * h, w, h), branch_img, limb);
        p.restore();
        return std::pair<double, double>(w, h);
    };
    auto sit = [&](int type, int side, double y, double u, double size) {
        const Bird &b = kBirds[type];
        const double x = side < 0 ? trunk_edge(560 + y / k, 1) * k : trunk_edge(560 + y / k, 2) * k;
        const double w = side < 0 ? x - 20 : W - 20 - x, h = w * limb.height() / limb.width();
        // Follows the same surface as branch_shape(): its 0.21 less the 0.3 by which draw_branch()
        // lifts the picture gives -0.09. The first bird, at u = 0.39, stands about 5 pixels below
        // y. Changing the slope or that lift means changing this line too.
        const QPointF feet(x + side * (w * u - 3), y + h * (-0.09 + 0.408 * u) + 1);
        // The height follows from the box's proportions: a width of 118 gives about 126 for the
        // first bird.
        const double bw = size, bh = bw * b.box.height() / b.box.width();
        p.drawImage(QRectF(feet.x() - bw / 2, feet.y() - bh, bw, bh), sheet_img, b.box);
    };
    // Both branches are painted before the birds, so the birds stay in front of the wood and
    // leaves.
    draw_branch(-1, 170, 0);
    draw_branch(1, 300, 0);
    sit(0, -1, 170, 0.39, 118);
    sit(3, -1, 170, 0.76, 140);
    sit(2, 1, 300, 0.5, 130);
    return img;
}

bool save(const QImage &img, const QString &path)
{
    // With no format given, Qt picks it from the file suffix; -1 asks for the format's default
    // quality. The folder has to exist already, as saving does not create it.
    const bool ok = img.save(path, nullptr, path.endsWith(QLatin1String(".webp")) ? 88 : -1);
    std::printf("%s %s (%dx%d)\n", ok ? "wrote" : "FAILED", qPrintable(path), img.width(), img.height());
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("assets/nufets"));
    // The card is later built from these same images, so it always matches the pictures saved
    // beside it.
    const QImage f = forest(), s = sheet(), b = branch(), pl = plaque();
    bool ok = save(f, out.filePath(QStringLiteral("forest.webp")));
    // save() stands before `&& ok` on purpose: the other way round, one failure would skip all
    // later files.
    ok = save(s, out.filePath(QStringLiteral("nufs.png"))) && ok;
    ok = save(b, out.filePath(QStringLiteral("branch.png"))) && ok;
    ok = save(pl, out.filePath(QStringLiteral("load-plaque.png"))) && ok;
    ok = save(cover(f, s, b), out.filePath(QStringLiteral("cover.webp"))) && ok;
    // The exit code is 1 if even one picture could not be written.
    return ok ? 0 : 1;
}
