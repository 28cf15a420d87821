// Draws the survival game's ground tiles and details (256 px each) with vector
// shapes. Run from the source tree:  build/art_survival_terrain assets/survival
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>

#include <cmath>

namespace {

// Side of each tile and detail in pixels, and the distance by which grass repeats its shapes.
constexpr int SIDE = 256;

// Blades drawn three times over, shifted by the tile's side, so neighbouring tiles meet without a seam.
void grass(QPainter &p, quint32 seed)
{
    // The generator starts from the given seed, so a tile comes out the same on each run. The base
    // colour fills the whole square, so nothing drawn earlier shows through.
    QRandomGenerator r(seed);
    p.fillRect(QRect(0, 0, SIDE, SIDE), QColor(86, 128, 62));
    for (int k = 0; k < 60; ++k) {
        QPointF c(r.bounded(SIDE), r.bounded(SIDE));
        // The random values are taken before the two shift loops, so the nine copies of a patch
        // are identical. The alpha of 120 lets overlapping patches blend.
        QColor shade = QColor(76 + r.bounded(24), 116 + r.bounded(28), 54 + r.bounded(16), 120);
        double radius = 14 + r.bounded(26);
        // A patch centred at x 250 with radius 20 runs to 270 and loses 14 pixels at the right
        // edge. Its copy shifted by -256 sits at -6 and paints those same 14 at the left edge.
        for (int dx : {-SIDE, 0, SIDE})
            for (int dy : {-SIDE, 0, SIDE}) {
                p.setPen(Qt::NoPen);
                p.setBrush(shade);
                p.drawEllipse(c + QPointF(dx, dy), radius, radius * 0.7);
            }
    }
    for (int k = 0; k < 260; ++k) {
        QPointF base(r.bounded(SIDE), r.bounded(SIDE));
        // The tip leans by -5 to 4.9 pixels and stands 5 to 11 above the base.
        double lean = (r.bounded(100) - 50) / 10.0, tall = 5 + r.bounded(7);
        QColor blade = r.bounded(2) ? QColor(120, 170, 80) : QColor(62, 100, 46);
        p.setPen(QPen(blade, 1.6, Qt::SolidLine, Qt::RoundCap));
        for (int dx : {-SIDE, 0, SIDE})
            for (int dy : {-SIDE, 0, SIDE})
                p.drawLine(base + QPointF(dx, dy), base + QPointF(dx + lean, dy - tall));
    }
}

// Scatters stones over whatever is already there, grass or nothing. They are not repeated across
// the edges as grass is, so they have to stay inside the tile.
void pebbles(QPainter &p, quint32 seed, int count, double size)
{
    QRandomGenerator r(seed);
    for (int k = 0; k < count; ++k) {
        // Centres lie between 40 and 215. The widest stone is 1.39 times size, about 31 for size
        // 22, so it stays clear of the edges; a size much above 27 could be cut off.
        QPointF c(40 + r.bounded(SIDE - 80), 40 + r.bounded(SIDE - 80));
        double w = size * (0.6 + r.bounded(80) / 100.0), h = w * (0.55 + r.bounded(30) / 100.0);
        // Grey runs from 120 to 179, which keeps the lightest and darkest tones below within the
        // range of a colour channel.
        int grey = 120 + r.bounded(60);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(30, 40, 25, 90));
        p.drawEllipse(c + QPointF(2, 3), w, h);
        // The light is set up and to the left while the shadow lies down and to the right, so each
        // stone looks lit from the top left.
        QRadialGradient g(c - QPointF(w / 3, h / 3), w * 1.4);
        g.setColorAt(0, QColor(grey + 40, grey + 38, grey + 30));
        g.setColorAt(1, QColor(grey - 40, grey - 42, grey - 45));
        p.setBrush(g);
        p.setPen(QPen(QColor(60, 60, 55), 1.5));
        p.drawEllipse(c, w, h);
    }
}

// The world's rim: grass giving way to a dark void on the named sides.
void rim(QPainter &p, bool n, bool e, bool s, bool w)
{
    const QColor void_colour(18, 20, 30);
    // `from` lies on the tile's outer edge and `to` is 90 pixels inside. The void is solid for
    // 49.5 pixels, turns to earth at 67.5 and has faded out at 90. The last two stops share one
    // colour and differ in alpha, so the grass shows through without a tint. The grass must
    // therefore be painted first.
    auto band = [&](QRectF area, QPointF from, QPointF to) {
        QLinearGradient g(from, to);
        g.setColorAt(0, void_colour);
        g.setColorAt(0.55, void_colour);
        g.setColorAt(0.75, QColor(40, 36, 30));
        g.setColorAt(1, QColor(40, 36, 30, 0));
        p.fillRect(area, g);
    };
    // The sides are independent, so a corner tile gets two bands that overlap in its corner.
    if (n)
        band(QRectF(0, 0, SIDE, 90), {0, 0}, {0, 90});
    if (s)
        band(QRectF(0, SIDE - 90, SIDE, 90), {0, SIDE}, {0, SIDE - 90});
    if (w)
        band(QRectF(0, 0, 90, SIDE), {0, 0}, {90, 0});
    if (e)
        band(QRectF(SIDE - 90, 0, 90, SIDE), {SIDE, 0}, {SIDE - 90, 0});
}

void tuft(QPainter &p, quint32 seed)
{
    QRandomGenerator r(seed);
    const QPointF root(SIDE / 2.0, SIDE * 0.72);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 50, 20, 80));
    p.drawEllipse(root, 60, 16);
    for (int k = 0; k < 22; ++k) {
        // The angle is measured from straight up, -60 to 59 degrees, and the height is 60 to 129.
        // The root is at about y 184, so even the tallest blade stays inside the image.
        double angle = (r.bounded(120) - 60) * M_PI / 180, tall = 60 + r.bounded(70);
        QPointF tip = root + QPointF(std::sin(angle) * tall, -std::cos(angle) * tall);
        QPainterPath blade;
        blade.moveTo(root + QPointF(-6, 0));
        // One side runs up to the tip and the other back down, with control points 4 to the left
        // and right of the middle, so a blade 12 wide at the root narrows to a point.
        blade.quadTo(root + (tip - root) * 0.5 + QPointF(-4, 0), tip);
        blade.quadTo(root + (tip - root) * 0.5 + QPointF(4, 0), root + QPointF(6, 0));
        p.setBrush(r.bounded(2) ? QColor(110, 160, 70) : QColor(80, 130, 55));
        p.setPen(QPen(QColor(50, 80, 35), 1.2));
        p.drawPath(blade);
    }
    // Main passes seeds 501 to 508, so tufts 1, 4 and 7 get the two yellow flowers.
    if (seed % 3 == 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(240, 220, 90));
        p.drawEllipse(root + QPointF(-20, -80), 9, 9);
        p.drawEllipse(root + QPointF(25, -95), 8, 8);
    }
}

bool save(QImage &image, const QString &path) { return image.save(path); }

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QString out = (argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("assets/survival"))
        + "/terrain-grass-void";
    QDir().mkpath(out + "/tiles-256");
    QDir().mkpath(out + "/details-256");
    bool ok = true;
    // Makes a transparent square, lets draw fill it and saves it under the given name. What draw
    // leaves out stays transparent, as around tufts and loose stones. The save comes before && ok,
    // so a failure does not stop the remaining images.
    auto tile = [&](const QString &name, auto draw) {
        QImage image(SIDE, SIDE, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        draw(p);
        p.end();
        ok = save(image, out + "/" + name) && ok;
    };
    // The number is padded to two digits, as in grass-01.png. Each set of images has its own range
    // of seeds, so no two start from the same random sequence.
    for (int k = 1; k <= 4; ++k) {
        tile(QString("tiles-256/grass-%1.png").arg(k, 2, 10, QChar('0')), [&](QPainter &p) { grass(p, 100 + k); });
        tile(QString("tiles-256/grass-stones-%1.png").arg(k, 2, 10, QChar('0')), [&](QPainter &p) {
            grass(p, 200 + k);
            pebbles(p, 300 + k, 5 + k, 9);
        });
    }
    // One row per rim tile: the file name and the sides that fall away. An outer corner has two
    // neighbouring sides set.
    const struct {
        const char *name;
        bool n, e, s, w;
    } rims[] = {{"edge-n", 1, 0, 0, 0}, {"edge-e", 0, 1, 0, 0}, {"edge-s", 0, 0, 1, 0}, {"edge-w", 0, 0, 0, 1},
                {"outer-ne", 1, 1, 0, 0}, {"outer-se", 0, 1, 1, 0}, {"outer-sw", 0, 0, 1, 1}, {"outer-nw", 1, 0, 0, 1}};
    int seed = 400;
    for (const auto &r : rims)
        tile(QString("tiles-256/%1.png").arg(r.name), [&](QPainter &p) {
            // The seed rises once per row, from 401 to 408, because tile calls this right away and
            // once. Reordering the rows would change the grass of the tiles.
            grass(p, ++seed);
            rim(p, r.n, r.e, r.s, r.w);
        });
    for (int k = 1; k <= 8; ++k) {
        tile(QString("details-256/tuft-%1.png").arg(k, 2, 10, QChar('0')), [&](QPainter &p) { tuft(p, 500 + k); });
        // 2 + k % 4 gives 3, 4, 5 and 2 stones, then the same again.
        tile(QString("details-256/stones-%1.png").arg(k, 2, 10, QChar('0')),
             [&](QPainter &p) { pebbles(p, 600 + k, 2 + k % 4, 22); });
    }
    return ok ? 0 : 1;
}
