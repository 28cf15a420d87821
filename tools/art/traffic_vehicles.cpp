// Renders the vehicles of the lane-changing game and its catalogue cover:
//   art_traffic_vehicles assets
// writes traffic/vehicles/KEY/{drive,left,right}.png for the eight vehicle keys,
// traffic/vehicles/police/{drive,left,right}-lights.png and game-covers/traffic.webp.
//
// Every sheet is 576 × 384: 24 square frames of 96 px in six columns and four
// rows, frame f at column f % 6 and row f / 6. The vehicles are seen from above,
// nose up. "drive" is a loop (a light sweep over the body, the police lights, the
// race cars' exhaust); "left" and "right" show one lane change from its start
// (frame 0) to its end (frame 23): the body turns toward the new lane and back
// while the indicator on that side blinks. Everything is drawn with vector shapes
// and no randomness, so the output never changes between runs.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <cstdio>

namespace {

// The sheet's grid. FRAMES is derived from it, so a change of columns or rows also changes how
// finely the loop and the lane change are sampled.
constexpr int FRAME = 96, COLUMNS = 6, ROWS = 4, FRAMES = COLUMNS * ROWS;

// Selects the drawing routine in vehicle(). Police also selects the -lights suffix of the file
// names in main.
enum class Body { Sedan, Race, Truck, Bus, Police };

// One vehicle's look and size. The key is both its folder name and what find looks up. Length runs
// along y and width along x, in pixels of a 96 pixel frame, so the longest, at 90, leaves 3 free
// at each end.
struct Vehicle {
    const char *key;
    Body body;
    QColor paint, trim;
    double length, width;
};

// The first row doubles as the result of find for an unknown key.
const Vehicle VEHICLES[] = {
    {"race-red", Body::Race, QColor(0xe0343f), QColor(0xffffff), 78, 40},
    {"race-blue", Body::Race, QColor(0x2f7fe8), QColor(0xffd23c), 78, 40},
    {"sedan-blue", Body::Sedan, QColor(0x3a6fc4), QColor(0x28497f), 74, 38},
    {"sedan-red", Body::Sedan, QColor(0xc8423a), QColor(0x7d2622), 74, 38},
    {"sedan-white", Body::Sedan, QColor(0xe9edf0), QColor(0x9aa5ad), 74, 38},
    {"truck-orange", Body::Truck, QColor(0xee8a2a), QColor(0xb45c13), 90, 46},
    {"truck-green", Body::Truck, QColor(0x3f9a5c), QColor(0x26663a), 90, 46},
    {"bus-yellow", Body::Bus, QColor(0xf2c21b), QColor(0xb58a08), 90, 46},
    {"police", Body::Police, QColor(0xf4f6f8), QColor(0x1d3f8f), 76, 38},
};

// A brightness factor, where 1 leaves the colour as it is. Qt's darker takes a divisor in percent,
// so 0.5 becomes darker(200), half as bright. k must be above zero.
QColor shade(const QColor &c, double k)
{
    return k >= 1 ? c.lighter(int(100 * k)) : c.darker(int(100 / k));
}

// The glass of windscreens and windows, a little lit from the top left.
QLinearGradient glass(QRectF r)
{
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, QColor(0x5d7a8c));
    g.setColorAt(0.5, QColor(0x22313b));
    g.setColorAt(1, QColor(0x16212a));
    return g;
}

// A disc with an optional halo 3.2 times as wide. A glow of 0 leaves the halo out. The halo's
// alpha is 0.55 * glow, so the police light's 1.4 gives 0.77, and values above about 1.8 would
// leave the valid range.
void lamp(QPainter &p, QPointF at, double radius, const QColor &colour, double glow)
{
    if (glow > 0) {
        QRadialGradient halo(at, radius * 3.2);
        QColor c = colour;
        c.setAlphaF(0.55 * glow);
        halo.setColorAt(0, c);
        // Only the alpha goes to zero, so the halo keeps its hue as it fades.
        c.setAlphaF(0);
        halo.setColorAt(1, c);
        p.setPen(Qt::NoPen);
        p.setBrush(halo);
        p.drawEllipse(at, radius * 3.2, radius * 3.2);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(at, radius, radius);
}

// A light band that runs from nose to tail once per loop.
void sweep(QPainter &p, const QPainterPath &body, double length, double phase)
{
    // The band starts 20 ahead of the nose and ends 20 behind the tail. It reaches 14 to each side
    // of its middle, so it is off the body at both ends of the loop and the restart cannot be
    // seen. For length 74 it goes from -57 to 57.
    const double y = -length / 2 - 20 + (length + 40) * phase;
    QLinearGradient g(QPointF(0, y - 14), QPointF(0, y + 14));
    g.setColorAt(0, QColor(255, 255, 255, 0));
    g.setColorAt(0.5, QColor(255, 255, 255, 46));
    g.setColorAt(1, QColor(255, 255, 255, 0));
    p.save();
    // The clip keeps the light on the bodywork, and restore brings back the clip that the caller
    // had set.
    p.setClipPath(body);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRect(QRectF(-40, y - 14, 80, 28));
    p.restore();
}

void shadow(QPainter &p, double w, double l)
{
    p.setPen(Qt::NoPen);
    // Four faint layers, each smaller than the one before, overlap to a dark core with a soft
    // edge. They are shifted by (2, 3), so the shadow shows on the right and below.
    for (int i = 4; i >= 1; --i) {
        p.setBrush(QColor(0, 0, 0, 18));
        p.drawRoundedRect(QRectF(-w / 2 - i + 2, -l / 2 - i + 3, w + 2 * i, l + 2 * i), 9 + i, 9 + i);
    }
}

// front and rear are distances from the nose. The wheels must be drawn before the body, which
// covers their inner part; next to a straight flank 2.5 pixels stay visible.
void wheels(QPainter &p, double w, double l, double front, double rear)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x15191c));
    for (double y : {front, rear})
        for (double side : {-1.0, 1.0})
            p.drawRoundedRect(QRectF(side * (w / 2 - 1) - 3.5, -l / 2 + y - 6, 7, 12), 2, 2);
}

// Side is -1 for left and 1 for right, and doubles as the sign of x. One lamp sits near the nose
// and one near the tail.
void indicators(QPainter &p, double w, double l, int side, bool on)
{
    if (side == 0 || !on)
        return;
    const QColor amber(0xffb224);
    lamp(p, QPointF(side * (w / 2 - 3), -l / 2 + 4), 2.6, amber, 1.0);
    lamp(p, QPointF(side * (w / 2 - 3), l / 2 - 4), 2.6, amber, 1.0);
}

// Paints from the ground up: shadow, wheels, body, details, lamps, the sweep and last the
// indicators, so the sweep never dims a blinking lamp. The race flag chooses the outline and the
// details.
void car_body(QPainter &p, const Vehicle &v, double phase, int turn_side, bool blink, bool race)
{
    const double w = v.width, l = v.length;
    shadow(p, w, l);
    wheels(p, w, l, l * 0.2, l * 0.78);
    QPainterPath body;
    if (race) {
        // A narrow nose and wide hips.
        body.moveTo(-w * 0.26, -l / 2);
        // The outline goes over the nose, down the right side and back up the left. Each point on
        // the right has its mirror image on the left, so a change to one needs the same change to
        // the other.
        body.cubicTo(-w * 0.18, -l / 2 - 3, w * 0.18, -l / 2 - 3, w * 0.26, -l / 2);
        body.cubicTo(w * 0.42, -l * 0.2, w * 0.5, -l * 0.05, w * 0.5, l * 0.2);
        body.lineTo(w * 0.5, l / 2 - 6);
        body.quadTo(w * 0.5, l / 2, w * 0.4, l / 2);
        body.lineTo(-w * 0.4, l / 2);
        body.quadTo(-w * 0.5, l / 2, -w * 0.5, l / 2 - 6);
        body.lineTo(-w * 0.5, l * 0.2);
        body.cubicTo(-w * 0.5, -l * 0.05, -w * 0.42, -l * 0.2, -w * 0.26, -l / 2);
    } else {
        body.addRoundedRect(QRectF(-w / 2, -l / 2, w, l), 10, 12);
    }
    // The highlight lies at 35 percent of the width, left of the middle, so the paint looks
    // rounded and lit from the left.
    QLinearGradient paint(QPointF(-w / 2, 0), QPointF(w / 2, 0));
    paint.setColorAt(0, shade(v.paint, 0.82));
    paint.setColorAt(0.35, shade(v.paint, 1.12));
    paint.setColorAt(1, shade(v.paint, 0.78));
    p.setPen(QPen(shade(v.paint, 0.55), 1.2));
    p.setBrush(paint);
    p.drawPath(body);

    if (race) {
        p.setPen(Qt::NoPen);
        p.setBrush(v.trim);
        p.drawRect(QRectF(-5, -l / 2 + 1, 3, l - 2));
        p.drawRect(QRectF(2, -l / 2 + 1, 3, l - 2));
        // Cockpit and rear wing.
        const QRectF cockpit(-w * 0.27, -l * 0.1, w * 0.54, l * 0.3);
        p.setBrush(glass(cockpit));
        p.drawRoundedRect(cockpit, 8, 10);
        p.setBrush(shade(v.paint, 0.5));
        p.drawRoundedRect(QRectF(-w / 2 - 1, l / 2 - 8, w + 2, 6), 2, 2);
        // The exhaust flickers in the loop.
        const double flame = 0.5 + 0.5 * std::sin(phase * 2 * M_PI * 6);
        lamp(p, QPointF(-6, l / 2 + 1.5), 1.6 + flame, QColor(0xff8a3c), 0.6 + 0.4 * flame);
        lamp(p, QPointF(6, l / 2 + 1.5), 1.6 + (1 - flame), QColor(0xff8a3c), 0.6 + 0.4 * (1 - flame));
    } else {
        p.setPen(Qt::NoPen);
        // The windscreen is narrowed by 3 on each side at the top; the glass gradient still spans
        // the full rect.
        const QRectF screen(-w * 0.38, -l * 0.23, w * 0.76, l * 0.16);
        QPainterPath front;
        front.moveTo(screen.left() + 3, screen.top());
        front.lineTo(screen.right() - 3, screen.top());
        front.lineTo(screen.right(), screen.bottom());
        front.lineTo(screen.left(), screen.bottom());
        front.closeSubpath();
        p.setBrush(glass(screen));
        p.drawPath(front);
        p.setBrush(shade(v.paint, 1.05));
        p.drawRoundedRect(QRectF(-w * 0.36, -l * 0.07, w * 0.72, l * 0.3), 5, 5);
        const QRectF back(-w * 0.34, l * 0.23, w * 0.68, l * 0.1);
        p.setBrush(glass(back));
        p.drawRoundedRect(back, 3, 3);
        // Mirrors.
        p.setBrush(shade(v.paint, 0.7));
        p.drawRoundedRect(QRectF(-w / 2 - 4, -l * 0.2, 5, 4), 1.5, 1.5);
        p.drawRoundedRect(QRectF(w / 2 - 1, -l * 0.2, 5, 4), 1.5, 1.5);
        p.setPen(QPen(v.trim, 1.1));
        p.drawLine(QPointF(-w * 0.3, -l * 0.33), QPointF(-w * 0.3, -l * 0.27));
        p.drawLine(QPointF(w * 0.3, -l * 0.33), QPointF(w * 0.3, -l * 0.27));
    }
    lamp(p, QPointF(-w * 0.32, -l / 2 + 2.5), 2.4, QColor(0xfff6d6), 0.5);
    lamp(p, QPointF(w * 0.32, -l / 2 + 2.5), 2.4, QColor(0xfff6d6), 0.5);
    lamp(p, QPointF(-w * 0.32, l / 2 - 2), 2.2, QColor(0xe82634), 0.35);
    lamp(p, QPointF(w * 0.32, l / 2 - 2), 2.2, QColor(0xe82634), 0.35);
    sweep(p, body, l, phase);
    indicators(p, w, l, turn_side, blink);
}

// Paints a complete car first and lays the markings and the light bar over it, so the sweep passes
// beneath them.
void police_body(QPainter &p, const Vehicle &v, double phase, int turn_side, bool blink)
{
    car_body(p, v, phase, turn_side, blink, false);
    const double w = v.width, l = v.length;
    // Blue doors and bonnet stripe.
    p.setPen(Qt::NoPen);
    p.setBrush(v.trim);
    p.drawRect(QRectF(-w / 2 + 1, -l * 0.05, 4, l * 0.3));
    p.drawRect(QRectF(w / 2 - 5, -l * 0.05, 4, l * 0.3));
    p.drawRect(QRectF(-3, -l / 2 + 4, 6, l * 0.2));
    // The light bar alternates red and blue four times a loop.
    const bool red_on = std::fmod(phase * 8, 2.0) < 1.0;
    const QRectF bar(-w * 0.34, l * 0.01, w * 0.68, 7);
    p.setBrush(QColor(0x2b2f36));
    p.drawRoundedRect(bar, 2.5, 2.5);
    lamp(p, QPointF(bar.left() + 6, bar.center().y()), 3.2, red_on ? QColor(0xff3040) : QColor(0x5a1c22), red_on ? 1.4 : 0);
    lamp(p, QPointF(bar.right() - 6, bar.center().y()), 3.2, red_on ? QColor(0x1c2a5a) : QColor(0x3a7bff), red_on ? 0 : 1.4);
}

// Draws the truck or the bus, which share shadow, wheels, lamps and sweep. The outline starts as
// the whole vehicle, which is right for the bus; the truck replaces it further down.
void truck_body(QPainter &p, const Vehicle &v, double phase, int turn_side, bool blink, bool bus)
{
    const double w = v.width, l = v.length;
    shadow(p, w, l);
    wheels(p, w, l, l * 0.14, l * 0.82);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(-w / 2, -l / 2, w, l), bus ? 8 : 5, bus ? 8 : 5);
    p.setPen(Qt::NoPen);
    if (bus) {
        QLinearGradient roof(QPointF(-w / 2, 0), QPointF(w / 2, 0));
        roof.setColorAt(0, shade(v.paint, 0.85));
        roof.setColorAt(0.4, shade(v.paint, 1.1));
        roof.setColorAt(1, shade(v.paint, 0.8));
        p.setPen(QPen(v.trim, 1.2));
        p.setBrush(roof);
        p.drawPath(outline);
        p.setPen(Qt::NoPen);
        const QRectF screen(-w / 2 + 3, -l / 2 + 2, w - 6, 9);
        p.setBrush(glass(screen));
        p.drawRoundedRect(screen, 4, 4);
        // Side windows along both edges, roof hatches and the cooling unit.
        p.setBrush(QColor(0x2a3a44));
        for (int i = 0; i < 6; ++i) {
            // The steps are fixed rather than scaled. For a length of 90 the six windows run from
            // y -29 to 36.5, within the tail at 45; a shorter bus would need a smaller step.
            const double y = -l / 2 + 16 + i * 11.5;
            p.drawRect(QRectF(-w / 2 + 1, y, 3, 8));
            p.drawRect(QRectF(w / 2 - 4, y, 3, 8));
        }
        p.setBrush(shade(v.paint, 0.8));
        p.drawRoundedRect(QRectF(-w * 0.25, -l * 0.15, w * 0.5, l * 0.18), 3, 3);
        p.setBrush(shade(v.paint, 0.9));
        p.drawRect(QRectF(-6, l * 0.18, 12, 10));
    } else {
        // The cab in front, a gap, then the cargo box with its ribs.
        const QRectF cab(-w / 2 + 3, -l / 2, w - 6, l * 0.24);
        QLinearGradient cab_paint(cab.topLeft(), cab.topRight());
        cab_paint.setColorAt(0, QColor(0xc9ced3));
        cab_paint.setColorAt(0.4, QColor(0xf1f3f5));
        cab_paint.setColorAt(1, QColor(0xb3b9bf));
        p.setPen(QPen(QColor(0x6c747b), 1));
        p.setBrush(cab_paint);
        p.drawRoundedRect(cab, 6, 6);
        p.setPen(Qt::NoPen);
        const QRectF screen(cab.left() + 3, cab.top() + 3, cab.width() - 6, 6);
        p.setBrush(glass(screen));
        p.drawRoundedRect(screen, 2, 2);
        // The cab ends at 24 percent of the length and the box starts at 27, which leaves a gap of
        // 2.7 pixels for a length of 90.
        const QRectF box(-w / 2, -l / 2 + l * 0.27, w, l * 0.73);
        QLinearGradient cargo(box.topLeft(), box.topRight());
        cargo.setColorAt(0, shade(v.paint, 0.82));
        cargo.setColorAt(0.4, shade(v.paint, 1.1));
        cargo.setColorAt(1, shade(v.paint, 0.76));
        p.setPen(QPen(v.trim, 1.2));
        p.setBrush(cargo);
        p.drawRoundedRect(box, 3, 3);
        p.setPen(QPen(shade(v.paint, 0.72), 1));
        // Six ribs divide the box into seven equal fields; the ends already have the outline.
        for (int i = 1; i < 7; ++i) {
            const double y = box.top() + i * box.height() / 7;
            p.drawLine(QPointF(box.left() + 2, y), QPointF(box.right() - 2, y));
        }
        // The sweep is clipped to this path, so on a truck the light crosses the cargo box and not
        // the cab or the gap.
        outline = QPainterPath();
        outline.addRect(box);
    }
    lamp(p, QPointF(-w * 0.36, -l / 2 + 2), 2.5, QColor(0xfff6d6), 0.5);
    lamp(p, QPointF(w * 0.36, -l / 2 + 2), 2.5, QColor(0xfff6d6), 0.5);
    lamp(p, QPointF(-w * 0.38, l / 2 - 2), 2.3, QColor(0xe82634), 0.35);
    lamp(p, QPointF(w * 0.38, l / 2 - 2), 2.3, QColor(0xe82634), 0.35);
    sweep(p, outline, l, phase);
    indicators(p, w, l, turn_side, blink);
}

// One vehicle centred on the painter's origin, nose up.
void vehicle(QPainter &p, const Vehicle &v, double phase, int turn_side = 0, bool blink = false)
{
    // A new Body value needs its own case here, or its vehicle is not drawn.
    switch (v.body) {
    case Body::Race: return car_body(p, v, phase, turn_side, blink, true);
    case Body::Sedan: return car_body(p, v, phase, turn_side, blink, false);
    case Body::Police: return police_body(p, v, phase, turn_side, blink);
    case Body::Truck: return truck_body(p, v, phase, turn_side, blink, false);
    case Body::Bus: return truck_body(p, v, phase, turn_side, blink, true);
    }
}

// `side` 0 drives straight on, −1 changes to the left lane, 1 to the right one.
QImage sheet(const Vehicle &v, int side)
{
    QImage img(FRAME * COLUMNS, FRAME * ROWS, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    for (int f = 0; f < FRAMES; ++f) {
        // t reaches 1 on the last frame, because a lane change has to show its end. The phase
        // passed to vehicle is f / 24 and stops short of 1, because a loop must not repeat its
        // first frame.
        const double t = double(f) / (FRAMES - 1);
        p.save();
        // The clip is set before the origin moves, so it is given in sheet pixels. It keeps a
        // shadow or halo from spilling into the next frame.
        p.setClipRect(QRect((f % COLUMNS) * FRAME, (f / COLUMNS) * FRAME, FRAME, FRAME));
        p.translate((f % COLUMNS) * FRAME + FRAME / 2.0, (f / COLUMNS) * FRAME + FRAME / 2.0);
        if (side == 0) {
            // A faint bob keeps the loop alive without moving the car off its spot.
            p.translate(0, 0.6 * std::sin(t * 2 * M_PI * FRAMES / (FRAMES - 1)));
            vehicle(p, v, double(f) / FRAMES);
        } else {
            // Turned most early in the change, straight again on arrival.
            const double angle = 13.0 * std::sin(M_PI * (0.1 + 0.9 * t)) * std::pow(1 - t, 0.25);
            // The shift is at most 3 pixels and returns to 0, so the sheet holds the lean of a
            // lane change but not the travel across the road. It comes before the rotation and so
            // stays level.
            p.translate(side * 3.0 * std::sin(M_PI * t), 0);
            p.rotate(side * angle);
            // The indicator is on for four frames and off for four, three times, starting lit and
            // ending dark.
            vehicle(p, v, double(f) / FRAMES, side, (f / 4) % 2 == 0);
        }
        p.restore();
    }
    return img;
}

bool save(const QImage &img, const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Qt picks the format from the suffix. PNG is lossless, so 0 just asks for the smallest file,
    // while 88 sets the picture quality of the WebP. WebP needs Qt's image format plugin; without
    // it the save fails and is reported as FAILED.
    const bool ok = img.save(path, nullptr, path.endsWith(QLatin1String(".webp")) ? 88 : 0);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    return ok;
}

// Returns a reference into the table. An unknown key gives the first row, so a misspelled key
// shows up as a red race car and not as an error.
const Vehicle &find(const char *key)
{
    for (const Vehicle &v : VEHICLES)
        if (qstrcmp(v.key, key) == 0)
            return v;
    return VEHICLES[0];
}

// The catalogue card: the four-lane road at dusk, the red car changing lanes
// between the traffic and a police car coming up the left lane.
QImage cover()
{
    QImage img(720, 400, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient ground(QPointF(0, 0), QPointF(720, 400));
    ground.setColorAt(0, QColor(0x1c3a38));
    ground.setColorAt(1, QColor(0x0f2326));
    // A new QImage holds undefined pixels, so this opaque fill of the whole card has to come
    // before everything else.
    p.fillRect(img.rect(), ground);
    // The road starts at x 145, and each lane is (430 - 16) / 4 = 103.5 wide.
    const double road_w = 430, left = (720 - road_w) / 2, verge = 8, lane = (road_w - 2 * verge) / 4;
    p.fillRect(QRectF(left, 0, road_w, 400), QColor(0x26363d));
    p.fillRect(QRectF(left, 0, verge, 400), QColor(0x50666d));
    p.fillRect(QRectF(left + road_w - verge, 0, verge, 400), QColor(0x50666d));
    QColor dash(0xd9e3df);
    dash.setAlphaF(0.68);
    // Three dashed lines between four lanes. They start at y -40, so the first dash is cut by the
    // top edge and the pattern seems to run on.
    for (int b = 1; b < 4; ++b)
        for (double y = -40; y < 400; y += 70)
            p.fillRect(QRectF(left + verge + b * lane - 1.5, y, 3, 36), dash);
    // Speed streaks down the verges.
    for (int i = 0; i < 18; ++i) {
        // Multiples and remainders scatter the streaks without a random generator, so the cover
        // stays the same. Odd ones go left of the road, even ones right: i = 1 gives x 145 - 20 -
        // 37 = 88.
        const double x = i % 2 ? left - 20 - (i * 37) % 120 : left + road_w + 20 + (i * 53) % 120;
        const double y = (i * 97) % 400;
        p.setPen(QPen(QColor(255, 255, 255, 22 + (i * 13) % 30), 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(x, y), QPointF(x, y + 40 + (i * 29) % 60));
    }
    // lane_x counts lanes from 0 at the left, and a whole number means the middle of a lane: lane
    // 0 is centred at x 204.75. The sign of turn also picks the indicator, so a car leaning right
    // blinks right, and a turn of 0 blinks on neither side.
    const auto place = [&](const char *key, double lane_x, double y, double scale, double turn = 0, double phase = 0.3) {
        p.save();
        p.translate(left + verge + lane * (lane_x + 0.5), y);
        p.scale(scale, scale);
        p.rotate(turn);
        vehicle(p, find(key), phase, turn > 0 ? 1 : turn < 0 ? -1 : 0, turn != 0);
        p.restore();
    };
    place("truck-orange", 3, 70, 1.35);
    place("sedan-white", 2, 150, 1.35);
    place("sedan-blue", 1, -10, 1.35);
    place("sedan-red", 0, 40, 1.35);
    place("bus-yellow", 3, 330, 1.35);
    // Lane 1.55 puts the car at about x 365, just past the line at 360 between the two middle
    // lanes, so it is seen halfway through its change.
    place("race-red", 1.55, 290, 1.45, 11, 0.1);
    place("police", 0, 380, 1.35, 0, 0.05);
    // A soft vignette keeps the card's edges calm.
    QRadialGradient vignette(QPointF(360, 200), 460);
    // Clear up to 276 pixels from the centre, then darker toward the edges. It is painted last, so
    // it also covers the vehicles.
    vignette.setColorAt(0.6, QColor(0, 0, 0, 0));
    vignette.setColorAt(1, QColor(0, 0, 0, 120));
    p.fillRect(img.rect(), vignette);
    return img;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("assets"));
    // Each save stands before && ok, so a failed file does not keep the rest from being written,
    // and the exit code still tells of the failure.
    bool ok = true;
    for (const Vehicle &v : VEHICLES) {
        const QString folder = out.filePath(QStringLiteral("traffic/vehicles/") + QString::fromLatin1(v.key));
        // The police car's three sheets are written under the -lights names, and no plain versions
        // are made here.
        const QString suffix = v.body == Body::Police ? QStringLiteral("-lights.png") : QStringLiteral(".png");
        ok = save(sheet(v, 0), folder + QStringLiteral("/drive") + suffix) && ok;
        ok = save(sheet(v, -1), folder + QStringLiteral("/left") + suffix) && ok;
        ok = save(sheet(v, 1), folder + QStringLiteral("/right") + suffix) && ok;
    }
    ok = save(cover(), out.filePath(QStringLiteral("game-covers/traffic.webp"))) && ok;
    return ok ? 0 : 1;
}
