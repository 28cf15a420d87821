/*
 * Turns touch and mouse input into lane changes, and provides the vehicle pictures and road
 * measures. The pointer that presses first holds the stick, others are ignored until it lets go,
 * and input during a decided or paused game clears the stick. The sheets are decoded once on
 * worker threads, shared between boards, and picked up by a timer on the main thread if they are
 * not ready at construction. The measures are derived from the current widget size on each call.
 */
#include "games/traffic/traffic_board.h"

#include "foundation/app_paths.h"
#include "foundation/json_fields.h"
#include "games/traffic/traffic_game.h"
#include "games/traffic/traffic_rules.h"

#include <QMouseEvent>
#include <QTimer>
#include <QTouchEvent>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <future>
#include <vector>

using nlohmann::json;

const QStringList TrafficBoard::VEHICLE_KEYS{"race-red",    "race-blue",    "sedan-blue", "sedan-red", "sedan-white",
                                             "truck-orange", "truck-green", "bus-yellow", "police"};
const QStringList TrafficBoard::MOTIONS{"drive", "left", "right"};

// A turn picks its frame by the distance left: a gap of 1 or more gives frame 0, 0.5 about the
// middle one, and a gap close to 0 the last ones. Within 0.015, or when `turns` is false, the
// driving loop runs at 20 frames per unit of `phase`, and negative phases wrap round to the end of
// the loop.
TrafficBoard::Sprite TrafficBoard::sprite_frame(double phase, double current, double target, bool turns)
{
    const double gap = target - current;
    if (turns && std::isfinite(gap) && std::abs(gap) > 0.015) {
        const int frame = int(std::lround((1 - std::min(1.0, std::abs(gap))) * (FRAMES - 1)));
        return {gap > 0 ? QStringLiteral("right") : QStringLiteral("left"), std::clamp(frame, 0, FRAMES - 1)};
    }
    const double f = std::isfinite(phase) ? std::floor(phase * 20) : 0.0;
    const long long n = std::isfinite(f) && std::abs(f) < 1e15 ? (long long)f : 0;
    return {QStringLiteral("drive"), int(((n % FRAMES) + FRAMES) % FRAMES)};
}

QString TrafficBoard::sheet_path(const QString &key, const QString &motion)
{
    return QStringLiteral("traffic/vehicles/%1/%2.png").arg(key, motion);
}

TrafficBoard::TrafficBoard(TrafficGame *screen, QWidget *parent) : QWidget(parent), game(screen)
{
    setObjectName(QStringLiteral("TrafficBoard"));
    setMinimumSize(200, 240);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Without this attribute Qt delivers fingers only as made-up mouse events, which the mouse
    // handlers skip.
    setAttribute(Qt::WA_AcceptTouchEvents);
    setFocusPolicy(Qt::StrongFocus);
    load_sheets();
}

TrafficBoard::~TrafficBoard() = default;

namespace {

using Sheets = QHash<QString, QImage>;

// Decoding the sheets is most of the cost of opening the game, and they never
// change: they are decoded once, on a worker thread, and kept for the program's
// life. QImage shares its pixels, so each board's copy costs nothing.
std::shared_future<Sheets> &decoded_sheets()
{
    static std::shared_future<Sheets> sheets = std::async(std::launch::async, [] {
        // One worker per motion: the three share the decoding.
        std::vector<std::future<Sheets>> parts;
        for (const QString &motion : TrafficBoard::MOTIONS)
            parts.push_back(std::async(std::launch::async, [motion] {
                Sheets part;
                for (const QString &key : TrafficBoard::VEHICLE_KEYS) {
                    // The police pictures come from the -lights files but are stored under the
                    // plain motion, so a lookup needs no special case.
                    const QString file = key == QLatin1String("police") ? motion + QStringLiteral("-lights") : motion;
                    const QImage sheet(AppPaths::asset(TrafficBoard::sheet_path(key, file)));
                    if (!sheet.isNull())
                        part.insert(key + QLatin1Char('/') + motion, sheet);
                }
                return part;
            }));
        Sheets decoded;
        for (std::future<Sheets> &part : parts)
            decoded.insert(part.get());
        return decoded;
    }).share();
    return sheets;
}

bool sheets_decoded()
{
    return decoded_sheets().wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

} // namespace

void TrafficBoard::load_sheets()
{
    if (sheets_decoded()) {
        sheets = decoded_sheets().get();
        return;
    }
    // Until the pictures are in, the road shows the vehicles as plain shapes; the
    // board looks again every few milliseconds, on the main thread, where it paints.
    auto *poll = new QTimer(this);
    poll->setInterval(5);
    // The board is both the timer's parent and the connection's context, so the poll ends with the
    // board.
    connect(poll, &QTimer::timeout, this, [this, poll] {
        if (!sheets_decoded())
            return;
        // Deleted later, not at once, because this runs inside the timer's own signal.
        poll->deleteLater();
        sheets = decoded_sheets().get();
        update();
    });
    poll->start();
}

// An empty result also counts as loaded once the decoding is over; otherwise a caller waiting for
// pictures that cannot be read would never finish.
bool TrafficBoard::sheets_loaded() const
{
    return !sheets.isEmpty() || (sheets_decoded() && decoded_sheets().get().isEmpty());
}

// Blocks the calling thread until the workers are done. A poll still running afterwards just takes
// the same pictures again.
void TrafficBoard::wait_for_sheets()
{
    decoded_sheets().wait();
    if (sheets.isEmpty())
        sheets = decoded_sheets().get();
    update();
}

QRectF TrafficBoard::road_rect() const
{
    const double w = std::min(double(width()), 720.0);
    return {(width() - w) / 2, 0, w, double(height())};
}

double TrafficBoard::verge() const
{
    // On a road of 720 the verge is 12.96, a lane (720 - 25.92) / 4 = 173.52, and the vehicle side
    // reaches its cap of 128. The minimum of 4 takes over on roads narrower than about 222.
    return std::max(4.0, road_rect().width() * 0.018);
}

double TrafficBoard::lane_width() const
{
    return (road_rect().width() - 2 * verge()) / 4;
}

double TrafficBoard::vehicle_side() const
{
    return std::min(lane_width() * 1.18, 128.0);
}

bool TrafficBoard::stick_blocked() const
{
    if (!game || !game->visual.is_object())
        return true;
    return TrafficRules::decided(game->visual) || JsonFields::bool_or(game->visual, "paused", false);
}

void TrafficBoard::reset_stick()
{
    stick = QPointF();
    holder = NOBODY;
    lane_armed = true;
    update();
}

void TrafficBoard::press(QPointF at, int who)
{
    if (stick_blocked()) {
        reset_stick();
        return;
    }
    if (holder != NOBODY)
        return;
    holder = who;
    origin = at;
    stick = QPointF();
    lane_armed = true;
    update();
}

void TrafficBoard::drag(QPointF at, int who)
{
    if (stick_blocked()) {
        reset_stick();
        return;
    }
    if (holder != who)
        return;
    // Beyond the radius only the direction counts: an offset of (3, 4) radii shrinks to (0.6,
    // 0.8), so a steep push carries less sideways.
    QPointF s = (at - origin) / STICK_RADIUS;
    const double length = std::hypot(s.x(), s.y());
    if (length > 1)
        s /= length;
    stick = s;
    // One push gives one lane change; the stick must come back near the middle first.
    if (lane_armed && std::abs(stick.x()) > ARM_AT) {
        lane_armed = false;
        emit lane_requested(stick.x() > 0 ? 1 : -1);
    } else if (!lane_armed && std::abs(stick.x()) < REARM_AT) {
        // Between the two thresholds the state stays as it is, so a shaky finger near one of them
        // does not repeat the lane change.
        lane_armed = true;
    }
    update();
}

void TrafficBoard::release(int who)
{
    if (stick_blocked() || holder == who)
        reset_stick();
}

bool TrafficBoard::event(QEvent *e)
{
    switch (e->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        touch(static_cast<QTouchEvent *>(e));
        // Accepting TouchBegin makes Qt send the rest of that touch here.
        e->accept();
        return true;
    default:
        return QWidget::event(e);
    }
}

void TrafficBoard::touch(QTouchEvent *event)
{
    // A cancelled touch brings no release for its points, so the stick is cleared whoever holds
    // it.
    if (event->type() == QEvent::TouchCancel) {
        reset_stick();
        return;
    }
    for (const QEventPoint &tp : event->points()) {
        if (tp.state() == QEventPoint::Pressed)
            press(tp.position(), tp.id());
        else if (tp.state() == QEventPoint::Released)
            release(tp.id());
        else if (tp.state() == QEventPoint::Updated)
            drag(tp.position(), tp.id());
    }
}

// Touch also arrives as mouse events that the platform makes up; the finger has
// already been handled as a touch.
void TrafficBoard::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (event->source() != Qt::MouseEventNotSynthesized)
        return;
    if (event->button() == Qt::LeftButton)
        press(event->position(), MOUSE);
    else if (stick_blocked())
        reset_stick();
}

void TrafficBoard::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    if (event->source() != Qt::MouseEventNotSynthesized)
        return;
    // While the stick is blocked, a move is passed on just so that drag can reset it.
    if (holder == MOUSE || stick_blocked())
        drag(event->position(), MOUSE);
}

void TrafficBoard::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (event->source() == Qt::MouseEventNotSynthesized && (event->button() == Qt::LeftButton || stick_blocked()))
        release(MOUSE);
}

void TrafficBoard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // No geometry is stored, so a repaint is all a new size needs.
    update();
}
