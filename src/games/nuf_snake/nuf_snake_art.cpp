/*
 * Draws the snake's birds from two SVG templates that are recoloured, rendered once per colour and
 * shape, and cached. prepare_ahead() renders the chain's textures on worker threads; the first
 * texture() call that misses the cache collects them, and anything still absent is made on the
 * spot. flock() lays out the wings between neighbours and then the bodies, through wing() and
 * body(), which both draw cached textures. The cache has no lock: workers return their own hashes,
 * and only the code calling these functions touches the shared one.
 */
#include "games/nuf_snake/nuf_snake_art.h"

#include <QCoreApplication>
#include <QHash>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <future>
#include <vector>

// The order matters: flock() gives bird i colour i % 6, so the seventh bird wears the leader's
// colour again.
const std::array<QColor, 6> NufSnakeArt::COLORS{QColor(0x43c9c5), QColor(0x6f9fe0), QColor(0x73bf8c),
                                                 QColor(0xa889db), QColor(0xdc8580), QColor(0xd4a04f)};
const QColor NufSnakeArt::GOLDEN(0xeac577);

namespace {

QString hex(const QColor &c)
{
    return c.name(QColor::HexRgb);
}

// Puts the colour and its lighter and darker shades into a template. A placeholder the template
// lacks is simply not found, so one function serves both body and wing.
QByteArray fill(QString text, const QColor &colour)
{
    text.replace(QStringLiteral("{C}"), hex(colour));
    text.replace(QStringLiteral("{L15}"), hex(NufSnakeArt::lighten(colour, 0.15)));
    text.replace(QStringLiteral("{D22}"), hex(NufSnakeArt::darken(colour, 0.22)));
    text.replace(QStringLiteral("{L25}"), hex(NufSnakeArt::lighten(colour, 0.25)));
    text.replace(QStringLiteral("{L45}"), hex(NufSnakeArt::lighten(colour, 0.45)));
    return text.toUtf8();
}

// A round bird from the front: ear tips, a pale mask and belly, big eyes, a
// small beak and pink cheeks.
const char *const kBody = R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="80" height="90" viewBox="0 0 80 90">
<defs><linearGradient id="g" x1="0.45" y1="0" x2="0.55" y2="1">
<stop offset="0" stop-color="{L15}"/><stop offset="1" stop-color="{D22}"/></linearGradient></defs>
<path d="M13 8 L27 21 Q40 17 53 21 L67 8 Q75 30 73 52 Q71 86 40 87 Q9 86 7 52 Q5 30 13 8 Z" fill="url(#g)" stroke="#244652" stroke-width="3" stroke-linejoin="round"/>
<path d="M16 16 L24 24 L17 28 Z" fill="#d9eee6"/>
<path d="M64 16 L56 24 L63 28 Z" fill="#d9eee6"/>
<ellipse cx="40" cy="65" rx="21" ry="17" fill="#e4e8d1"/>
<g fill="none" stroke="#9bb9ae" stroke-width="1.6" stroke-linecap="round" stroke-linejoin="round">
<path d="M31 58 l3 3 l3 -3"/><path d="M43 58 l3 3 l3 -3"/><path d="M37 65 l3 3 l3 -3"/><path d="M29 70 l3 3 l3 -3"/><path d="M45 70 l3 3 l3 -3"/>
</g>
<path d="M40 31 Q30 23 19 29 Q11 39 18 49 Q29 56 40 50 Q51 56 62 49 Q69 39 61 29 Q50 23 40 31 Z" fill="#f8f1d8"/>
<circle cx="29" cy="40" r="7.5" fill="#203a48"/><circle cx="51" cy="40" r="7.5" fill="#203a48"/>
<circle cx="30.6" cy="41.6" r="4.2" fill="#101e2a"/><circle cx="52.6" cy="41.6" r="4.2" fill="#101e2a"/>
<circle cx="26.6" cy="37.4" r="2.1" fill="#ffffff"/><circle cx="48.6" cy="37.4" r="2.1" fill="#ffffff"/>
<circle cx="32.6" cy="44" r="1" fill="#92cedb"/><circle cx="54.6" cy="44" r="1" fill="#92cedb"/>
<path d="M36 46 L44 46 L40 54 Z" fill="#efb75c" stroke="#ce944b" stroke-width="1.4" stroke-linejoin="round"/>
<ellipse cx="19" cy="52" rx="5" ry="3" fill="#e6ac8b" opacity="0.65"/>
<ellipse cx="61" cy="52" rx="5" ry="3" fill="#e6ac8b" opacity="0.65"/>
<g fill="none" stroke="{L45}" stroke-width="2.2" stroke-linecap="round">
<path d="M23 28 q6 -5 12 -1"/><path d="M45 27 q6 -4 12 1"/>
</g>
</svg>)SVG";

// A long wing: its root on the left, three pointed feather tips on the right.
const char *const kWing = R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="36" viewBox="0 0 100 36">
<path d="M4 18 Q18 6 48 8 L97 6 L84 14 L98 17 L84 21 L94 29 Q60 32 30 28 Q8 26 4 18 Z" fill="{C}" stroke="#234957" stroke-width="2.4" stroke-linejoin="round"/>
<path d="M11 17 Q42 13 82 13" fill="none" stroke="{L25}" stroke-width="2.4" stroke-linecap="round"/>
</svg>)SVG";

QHash<QString, NufTexture> &cache()
{
    static QHash<QString, NufTexture> textures;
    return textures;
}

void ellipse(QPainter &p, QPointF centre, double rx, double ry, const QColor &colour)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(centre, rx, ry);
}

} // namespace

QColor NufSnakeArt::lighten(const QColor &c, double f)
{
    // Moves a channel the fraction f of its way to full: 0.4 with f = 0.25 becomes 0.55. Alpha is
    // left alone.
    auto up = [f](float v) { return float(v + (1 - v) * f); };
    return QColor::fromRgbF(up(c.redF()), up(c.greenF()), up(c.blueF()), c.alphaF());
}

QColor NufSnakeArt::darken(const QColor &c, double f)
{
    // Scales towards black: 0.5 with f = 0.22 becomes 0.39.
    const float k = float(1 - f);
    return QColor::fromRgbF(c.redF() * k, c.greenF() * k, c.blueF() * k, c.alphaF());
}

QByteArray NufSnakeArt::body_svg(const QColor &colour)
{
    return fill(QString::fromUtf8(kBody), colour);
}

QByteArray NufSnakeArt::wing_svg(const QColor &colour)
{
    return fill(QString::fromUtf8(kWing), colour);
}

namespace {

// For example "43c9c5wing". Alpha is not part of the key, nor does it reach the SVG, so colours
// differing only in alpha rightly share a texture.
QString key_of(const QColor &colour, bool wing)
{
    return hex(colour).mid(1) + (wing ? QStringLiteral("wing") : QStringLiteral("body"));
}

// Runs on worker threads as well, so it must stay clear of cache(). The body's 256 x 288 keeps the
// 80 x 90 proportions of its drawing.
NufTexture make(const QColor &colour, bool wing)
{
    return wing ? NufTexture(NufSnakeArt::wing_svg(colour), QSize(256, 96))
                : NufTexture(NufSnakeArt::body_svg(colour), QSize(256, 288));
}

using Textures = QHash<QString, NufTexture>;

// The chain's textures being made on workers, until the first texture() after
// them takes them in.
std::future<Textures> &ahead()
{
    static std::future<Textures> made;
    return made;
}

} // namespace

// Does its work once; later calls return at once. At most 13 textures are wanted: six colours in
// two shapes and the golden body.
void NufSnakeArt::prepare_ahead()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    // The chain's bodies and wings, and the golden bird waiting to join it.
    std::vector<std::pair<QColor, bool>> wanted;
    for (const QColor &c : COLORS)
        for (const bool wing : {false, true})
            wanted.emplace_back(c, wing);
    wanted.emplace_back(GOLDEN, false);
    // What is already cached is filtered out here, on the caller's thread, before any worker
    // starts.
    wanted.erase(std::remove_if(wanted.begin(), wanted.end(),
                                [](const auto &w) { return cache().contains(key_of(w.first, w.second)); }),
                 wanted.end());
    if (wanted.empty())
        return;
    // The future has to be stored: one from std::async waits in its destructor, so dropping it
    // would make this call block until all the textures were done.
    ahead() = std::async(std::launch::async, [wanted] {
        // A texture on each thread: the first frame waits for the slowest alone.
        std::vector<std::future<Textures>> parts;
        for (const auto &[c, wing] : wanted)
            parts.push_back(std::async(std::launch::async, [c, wing] {
                Textures one;
                one.insert(key_of(c, wing), make(c, wing));
                return one;
            }));
        Textures all;
        // Waiting for the parts in order costs no more than the slowest one, as they all run at
        // the same time.
        for (std::future<Textures> &part : parts)
            all.insert(part.get());
        return all;
    });
    // A program that quits at once waits for the workers while Qt still stands.
    qAddPostRoutine([] {
        // Once texture() has collected the result the future is no longer valid and must not be
        // waited on.
        if (ahead().valid())
            ahead().wait();
    });
}

// The reference points into the cache, and a later insertion may move the entries, so use it
// before asking for another texture.
const NufTexture &NufSnakeArt::texture(const QColor &colour, bool wing)
{
    const QString key = key_of(colour, wing);
    auto &textures = cache();
    auto it = textures.find(key);
    // Those on their way from the workers are there in a moment; making one here as well would be wasted.
    if (it == textures.end() && ahead().valid()) {
        // Blocks until the workers finish. get() leaves the future invalid, so this happens once,
        // at the first miss, even if the colour asked for is not among theirs.
        const Textures made = ahead().get();
        for (auto m = made.begin(); m != made.end(); ++m)
            if (!textures.contains(m.key()))
                textures.insert(m.key(), *m);
        it = textures.find(key);
    }
    if (it == textures.end())
        it = textures.insert(key, make(colour, wing));
    return *it;
}

int NufSnakeArt::cached()
{
    return int(cache().size());
}

// Stretches the wing texture from `start` to `end`: the canvas is moved to the start and turned so
// that its x axis runs along the wing. A `side` of -1 flips the wing over its long axis.
void NufSnakeArt::wing(QPainter &canvas, QPointF start, QPointF end, double cell, const QColor &colour, int side)
{
    const QPointF d = end - start;
    const double length = std::hypot(d.x(), d.y());
    // Too short to show: with a cell of 50, anything under 4 units is skipped.
    if (length < 0.08 * cell)
        return;
    canvas.save();
    canvas.translate(start);
    canvas.rotate(std::atan2(d.y(), d.x()) * 180.0 / M_PI);
    const QRectF r(0, -0.1 * cell, length, 0.22 * cell);
    if (side == -1) {
        // Mirrored across the rectangle's own middle, so it covers the same place.
        canvas.translate(0, 2 * r.center().y());
        canvas.scale(1, -1);
    }
    texture(colour, true).draw(canvas, r);
    canvas.restore();
}

// Paints one bird around `at` from back to front: shadow, feet, body and, for the leader, the
// scarf. A standing bird has a stride of 0, which flattens every movement below.
void NufSnakeArt::body(QPainter &canvas, QPointF at, double cell, const QColor &colour, double phase, bool moving,
                       bool leader)
{
    const double stride = moving ? std::sin(phase) : 0.0;
    // The absolute value lifts the body twice in each cycle, by at most 3.5 units in a cell of
    // 100. The shadow does not take part.
    const double bounce = std::abs(stride) * 0.035 * cell;
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    ellipse(canvas, at + QPointF(0, 0.33 * cell), 0.34 * cell, 0.34 * 0.32 * cell, QColor(0, 0, 0, 56));
    // Multiplying by `side` makes the feet alternate: a positive stride raises the right foot by
    // up to 0.09 of a cell, and max() holds the left one at ground height.
    for (int side : {-1, 1}) {
        const QPointF foot = at + QPointF(side * 0.15 * cell + stride * side * 0.055 * cell,
                                          0.34 * cell - std::max(0.0, stride * side) * 0.09 * cell);
        canvas.save();
        canvas.translate(foot);
        canvas.rotate(stride * side * 0.16 * 180.0 / M_PI);
        ellipse(canvas, QPointF(), 0.105 * cell, 0.105 * 0.48 * cell, QColor(0xe8b466));
        canvas.restore();
    }
    // 0.76 by 0.855 of a cell is again the 80:90 shape of the drawing, so the bird is not
    // distorted.
    texture(colour).draw(canvas, QRectF(at + QPointF(-0.38 * cell, -0.46 * cell - bounce), QSizeF(0.76, 0.855) * cell));
    if (leader) {
        const QPointF neck = at + QPointF(0, 0.11 * cell - bounce);
        // Corners in cells, measured from the neck, which rises and falls with the body.
        static const QPointF scarf[5] = {{-0.18, 0}, {0.18, 0}, {0.07, 0.1}, {0.15, 0.22}, {-0.02, 0.16}};
        QPolygonF shape;
        for (const QPointF &q : scarf)
            shape << neck + q * cell;
        canvas.setPen(Qt::NoPen);
        canvas.setBrush(QColor(0xefc572));
        canvas.drawPolygon(shape);
    }
    canvas.restore();
}

// Expects the leader at points[0]. All wings are painted before any body, so the bodies cover the
// wing roots. One point gives a bird without wings, and none paints nothing.
void NufSnakeArt::flock(QPainter &canvas, const QVector<QPointF> &points, double cell, double phase, bool moving)
{
    const int n = int(points.size());
    for (int i = n - 1; i >= 1; --i) {
        const QPointF a = points[i], b = points[i - 1];
        const QColor own = COLORS[size_t(i % 6)], front = COLORS[size_t((i - 1) % 6)];
        const QPointF delta = b - a;
        const double length = std::hypot(delta.x(), delta.y());
        // Two birds on the same spot get a made-up direction, which avoids a division by zero.
        const QPointF d = length > 0 ? delta / length : QPointF(1, 0);
        // Mostly sideways neighbours share one pair of wings; those above one another get a pair
        // on each flank.
        if (std::abs(d.x()) >= std::abs(d.y())) {
            const double s = d.x() >= 0 ? 1 : -1;
            const QPointF start = a + QPointF(0.27 * s, -0.02) * cell;
            const QPointF end = b + QPointF(-0.27 * s, -0.02) * cell;
            const QPointF clasp = (start + end) / 2 + QPointF(0, 0.03 * cell);
            // Each wing reaches 0.05 of a cell past the clasp, so the tips overlap. With birds one
            // cell apart the roots lie at 0.27 and 0.73, the clasp at 0.5 and the tips at 0.55 and
            // 0.45.
            wing(canvas, start, clasp + QPointF(0.05 * s * cell, 0), cell, own, 1);
            wing(canvas, end, clasp - QPointF(0.05 * s * cell, 0), cell, front, -1);
        } else {
            for (int sigma : {-1, 1}) {
                const QPointF start = a + QPointF(0.3 * sigma * cell, 0);
                const QPointF end = b + QPointF(0.3 * sigma * cell, 0);
                // Pushed outwards by 0.08 of a cell, so the joined wings bow away from the bodies.
                const QPointF clasp = (start + end) / 2 + QPointF(0.08 * sigma * cell, 0);
                wing(canvas, start, clasp + 0.04 * cell * d, cell, own, sigma);
                wing(canvas, end, clasp - 0.04 * cell * d, cell, front, -sigma);
            }
        }
    }
    // From tail to head, which leaves the leader on top. Each bird runs 0.6 radians behind the one
    // in front, so the steps travel down the chain as a wave.
    for (int i = n - 1; i >= 0; --i)
        body(canvas, points[i], cell, COLORS[size_t(i % 6)], phase - 0.6 * i, moving, i == 0);
}
