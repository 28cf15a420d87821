// The road's drawing: tarmac, verges and lane markings, the traffic, the police
// car and the players from sprite sheets, and the joystick over them.
#include "games/traffic/traffic_board.h"

#include "foundation/json_fields.h"
#include "games/traffic/traffic_game.h"
#include "games/traffic/traffic_rules.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>
#include <QSemaphore>
#include <QThreadPool>

#include <cmath>

using nlohmann::json;

namespace {

double num(const json &o, const char *key, double fallback = 0.0)
{
    return JsonFields::real_field(o, key).value_or(fallback);
}

QColor alpha(QColor c, double a)
{
    c.setAlphaF(float(a));
    return c;
}

} // namespace

void TrafficBoard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paint(p);
}

void TrafficBoard::paint(QPainter &p)
{
    if (!game || !game->visual.is_object() || game->visual.empty())
        return;
    const json &v = game->visual;
    p.setClipRect(rect());
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!draw_road_apart(p, v))
        draw_road(p, v);

    const double time = num(v, "time");
    const double h = height();
    if (v.contains("cars") && v["cars"].is_array())
        for (const json &car : v["cars"]) {
            if (!car.is_object())
                continue;
            const QString kind = QString::fromStdString(JsonFields::string_or(car, "kind"));
            draw_vehicle(p, kind, num(car, "x"), num(car, "y") * h, time + num(car, "id") * 0.17, num(car, "x"),
                         num(car, "lane", num(car, "x")), true);
        }
    const auto police = v.find("police");
    if (police != v.end() && police->is_object() && police->contains("y"))
        draw_vehicle(p, QStringLiteral("police"), num(*police, "x"), num(*police, "y") * h, time * 1.35, 0, 0, false);

    const int own = game->my_seat();
    if (v.contains("players") && v["players"].is_array())
        for (const json &player : v["players"]) {
            if (!player.is_object())
                continue;
            const int seat = int(num(player, "seat", 1));
            const bool mine = seat == own;
            const double x = num(player, "x", 2.0);
            const double y = (mine ? 0.76 : 0.86) * h;
            draw_vehicle(p, mine ? QStringLiteral("race-red") : QStringLiteral("race-blue"), x, y, time * 1.6 + seat, x,
                         num(player, "lane", x), true);
            if (!JsonFields::bool_or(player, "alive", true)) {
                const QRectF r = road_rect();
                const QPointF centre(r.left() + verge() + lane_width() * (x + 0.5), y);
                const double radius = 0.42 * vehicle_side();
                p.setPen(Qt::NoPen);
                p.setBrush(alpha(QColor(0xef6572), 0.36));
                p.drawEllipse(centre, radius, radius);
            }
        }
    if (!TrafficRules::decided(v) && !JsonFields::bool_or(v, "paused", false))
        draw_joystick(p);
}

void TrafficBoard::draw_road(QPainter &p, const json &v) const
{
    const QRectF r = road_rect();
    const double edge = verge(), lane = lane_width();
    p.fillRect(r, QColor(0x26363d));
    p.fillRect(QRectF(r.left(), 0, edge, r.height()), QColor(0x50666d));
    p.fillRect(QRectF(r.right() - edge, 0, edge, r.height()), QColor(0x50666d));
    // A faint band down the middle of every lane, where the tyres polish the tarmac.
    for (int i = 0; i < 4; ++i) {
        const double centre = r.left() + edge + lane * (i + 0.5);
        p.fillRect(QRectF(centre - lane * 0.325, 0, lane * 0.65, r.height()), alpha(Qt::white, 0.025));
    }
    const double flow = v.contains("road_scroll") ? num(v, "road_scroll") : num(v, "time");
    const double shift = std::fmod(std::fmod(flow * 220, 70.0) + 70.0, 70.0);
    const QColor dash = alpha(QColor(0xd9e3df), 0.68);
    for (int b = 1; b < 4; ++b) {
        const double x = r.left() + edge + lane * b;
        for (double y = -70 + shift; y < r.height(); y += 70)
            p.fillRect(QRectF(x - 1.5, y, 3, 36), dash);
    }
}

// Qt's raster engine splits every fill taller than about a hundred rows across its
// global thread pool and waits for the slices, unless the painting thread is one
// of the pool's own. Every fill of the road spans the screen: handing out the
// slices of its some forty fills took 5-6 ms a frame, thirty times the fills
// themselves. Drawn by one of the pool's threads into a picture of its own, the
// road is the same fills on the same pixels, done where they are asked for.
bool TrafficBoard::draw_road_apart(QPainter &p, const json &v)
{
    if (!road_on_pool || p.opacity() != 1.0 || p.compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    // Copied back untouched only where the road covers whole pixels of the target,
    // at a scale where the copy is one to one, onto pixels blended as the layer's.
    const QTransform t = p.deviceTransform();
    const double scale = t.m11();
    if (t.type() > QTransform::TxScale || scale != t.m22() || (scale != 1.0 && scale != 2.0))
        return false;
    const QPaintEngine *engine = p.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || !engine->paintDevice())
        return false;
    QPaintDevice *target = engine->paintDevice();
    QImage::Format format = QImage::Format_Invalid;
    if (target->devType() == QInternal::Image)
        format = static_cast<QImage *>(target)->format();
    else if (target->devType() == QInternal::Pixmap && target->depth() == 32)
        format = static_cast<QPixmap *>(target)->hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                                    : QImage::Format_RGB32;
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied)
        return false;
    const QRectF device = t.mapRect(road_rect());
    const QRect whole = device.toAlignedRect();
    if (QRectF(whole) != device || whole.isEmpty() || whole.left() < 0 || whole.top() < 0)
        return false;
    // The layer reaches from the target's corner, so the road is drawn at the very
    // coordinates it has there: moved by whole pixels, a marking's edge a hair's
    // breadth from a pixel's rounds now and then to the next one.
    const QSize reach(whole.right() + 1, whole.bottom() + 1);
    if (road_layer.size() != reach || road_layer.format() != format)
        road_layer = QImage(reach, format);
    if (road_layer.isNull())
        return false;
    road_layer.setDevicePixelRatio(1);

    QSemaphore drawn;
    const auto draw = [&] {
        QPainter layer(&road_layer);
        layer.setRenderHints(p.renderHints());
        layer.setTransform(t);
        layer.setClipRect(rect());
        draw_road(layer, v);
        layer.end();
        drawn.release();
    };
    // With every pool thread busy the road is drawn on the target as before.
    if (!QThreadPool::globalInstance()->tryStart(draw))
        return false;
    drawn.acquire();

    road_layer.setDevicePixelRatio(scale);
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(road_rect(), road_layer, QRectF(whole));
    p.restore();
    return true;
}

void TrafficBoard::draw_vehicle(QPainter &p, const QString &key, double x, double y, double phase, double current,
                                double target, bool turns) const
{
    const QRectF r = road_rect();
    const double side = vehicle_side();
    const QRectF square(r.left() + verge() + lane_width() * (x + 0.5) - side / 2, y - side / 2, side, side);
    const Sprite sprite = sprite_frame(phase, current, target, turns);
    const auto sheet = sheets.constFind(key + QLatin1Char('/') + sprite.motion);
    if (sheet == sheets.constEnd()) {
        // Without its pictures a vehicle is still a shape to steer around.
        p.setPen(Qt::NoPen);
        p.setBrush(key.startsWith(QLatin1String("race")) ? QColor(0xe0343f) : QColor(0xb8c4ca));
        p.drawRoundedRect(square.adjusted(side * 0.3, side * 0.1, -side * 0.3, -side * 0.1), 6, 6);
        return;
    }
    const QRectF cell((sprite.frame % COLUMNS) * FRAME, (sprite.frame / COLUMNS) * FRAME, FRAME, FRAME);
    p.drawImage(square, *sheet, cell);
}

void TrafficBoard::draw_joystick(QPainter &p) const
{
    const QPointF base = holder != NOBODY ? origin : QPointF(66, height() - 68);
    p.setPen(QPen(alpha(QColor(0x79b2c2), 0.55), 1.5));
    p.setBrush(alpha(QColor(0x9bcdda), 0.12));
    p.drawEllipse(base, STICK_RADIUS, STICK_RADIUS);
    p.setPen(Qt::NoPen);
    p.setBrush(alpha(QColor(0xb8dce3), 0.72));
    const QPointF directions[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const QPointF &d : directions) {
        const QPointF tip = base + d * 35;
        const QPointF across(-d.y(), d.x());
        const QPointF head[] = {tip + d * 4, tip - d * 3 + across * 5, tip - d * 3 - across * 5};
        p.drawPolygon(head, 3);
    }
    p.setPen(QPen(alpha(QColor(0xb8e4ec), 0.75), 1.5));
    p.setBrush(alpha(QColor(0x64afc2), 0.72));
    p.drawEllipse(base + stick * KNOB_TRAVEL, 18, 18);
}
