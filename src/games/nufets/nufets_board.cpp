/*
 * Turns presses, drags and touches on the board into calls to the game's place(), and animates the
 * branches that carry the birds. Mouse and touch handlers feed the same begin(), track_pointer()
 * and finish(), which share selected, dragging and hover. The frame subscription runs advance(),
 * which counts down the flight and moves the branch angles that foot() and hit() read back, so the
 * seats a pointer can reach swing with the branches. Positions are worked out afresh from the
 * widget's size and the forest picture's size. A selected value of -1 stands for the next bird
 * from the tray.
 */
#include "games/nufets/nufets_board.h"

#include "app/shell/frame_driver.h"
#include "app/shell/main_window.h"
#include "games/nufets/nufets_art.h"
#include "games/nufets/nufets_game.h"
#include "games/nufets/nufets_rules.h"

#include <QMouseEvent>
#include <QTimer>
#include <QTouchEvent>

#include <algorithm>
#include <cmath>

using nlohmann::json;

namespace {

// (picture y, left edge x, right edge x) of the trunk in the forest picture.
constexpr double TRUNK_EDGES[5][3] = {
    {0, 423, 542}, {350, 421, 548}, {750, 416, 552}, {1150, 409, 553}, {1536, 407, 555}};
// Fractions of tree_height(), from the top down: with a tree height of 800 the branches meet the
// trunk at 176, 336, 496 and 656.
constexpr double PIVOT_HEIGHTS[4] = {0.22, 0.42, 0.62, 0.82};

// Interpolates linearly between the two rows around picture_y, and holds the end rows' values
// beyond them. Column 1 is the left edge, 2 the right. For y 550 and column 1, t is (550 - 350) /
// 400 = 0.5, giving 418.5.
double trunk_edge(double picture_y, int column)
{
    if (picture_y <= TRUNK_EDGES[0][0])
        return TRUNK_EDGES[0][column];
    for (int r = 0; r < 4; ++r)
        if (picture_y <= TRUNK_EDGES[r + 1][0]) {
            const double t = (picture_y - TRUNK_EDGES[r][0]) / (TRUNK_EDGES[r + 1][0] - TRUNK_EDGES[r][0]);
            return TRUNK_EDGES[r][column] + (TRUNK_EDGES[r + 1][column] - TRUNK_EDGES[r][column]) * t;
        }
    return TRUNK_EDGES[4][column];
}

// As y grows downward, a positive angle lowers a point on the right and raises one on the left.
// Angles therefore carry the sign of side(), so that both kinds of branch sag.
QPointF rotated(QPointF v, double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    return QPointF(v.x() * c - v.y() * s, v.x() * s + v.y() * c);
}

} // namespace

NufetsBoard::NufetsBoard(NufetsGame *screen, QWidget *parent) : QWidget(parent), game(screen)
{
    setObjectName(QStringLiteral("NufetsBoard"));
    setMinimumHeight(300);
    setCursor(Qt::PointingHandCursor);
    // Without tracking, moves arrive only while a button is held, and hover would not follow a
    // free pointer.
    setMouseTracking(true);
    setAttribute(Qt::WA_AcceptTouchEvents);
    if (screen && screen->host && screen->host->frames)
        screen->host->frames->subscribe(this, [this](double dt) { advance(dt); });
    wait_for_pictures();
}

void NufetsBoard::wait_for_pictures()
{
    // The load started at the detail page, or here for a board opened without
    // it, keeps going while the screen is built, laid out and first shown.
    NufetsArt::prepare_ahead();
    if (NufetsArt::arrived())
        return;
    // The timer is a child of the board, so it cannot outlive it. It is removed with deleteLater()
    // because that happens inside its own timeout.
    auto *poll = new QTimer(this);
    poll->setInterval(5);
    connect(poll, &QTimer::timeout, this, [this, poll] {
        if (!NufetsArt::arrived())
            return;
        poll->deleteLater();
        update();
    });
    poll->start();
}

bool NufetsBoard::pictures_in() const
{
    return NufetsArt::arrived();
}

bool NufetsBoard::reduced_motion() const
{
    return game && game->host && Preferences::boolValue(game->host->settings, "reduced_motion");
}

double NufetsBoard::flight_duration() const
{
    return reduced_motion() ? FLIGHT_REDUCED : FLIGHT;
}

bool NufetsBoard::frozen() const
{
    return !game || !game->state.is_object() || game->help_open || game->suspended;
}

// frozen() has to come first: it rules out a missing game or state before outcome() reads them. A
// flight also blocks input until the bird has landed.
bool NufetsBoard::input_blocked() const
{
    // Nothing is taken on a board the player cannot see yet.
    return frozen() || flight > 0 || NufetsRules::outcome(game->state) != "" || !pictures_in();
}

QSizeF NufetsBoard::picture_size() const
{
    const QSize forest = NufetsArt::forest_size();
    // The fallback size keeps the divisions in forest_source() away from zero when no picture size
    // is known.
    return forest.isEmpty() ? QSizeF(980, 1536) : QSizeF(forest);
}

// A centred column at most 490 wide: a board 800 wide gets its left edge at 155.
QRectF NufetsBoard::area() const
{
    const double w = std::min<double>(width(), 490);
    return QRectF((width() - w) / 2, 0, w, height());
}

double NufetsBoard::tree_height() const
{
    return height() - 94.0;
}

int NufetsBoard::side(int branch)
{
    return branch % 2 == 0 ? -1 : 1;
}

// The part of the picture that fills the area without distortion. The larger scale wins and the
// excess is cropped, evenly at the sides but a quarter at the top. An area of 490 x 600 over a 980
// x 1536 picture gives scale 0.5, so 980 x 1200 is shown starting at y 84.
QRectF NufetsBoard::forest_source() const
{
    const QRectF a = area();
    const QSizeF picture = picture_size();
    if (a.width() <= 0 || a.height() <= 0)
        return QRectF();
    const double scale = std::max(a.width() / picture.width(), a.height() / picture.height());
    const QSizeF shown = a.size() / scale;
    return QRectF(QPointF((picture.width() - shown.width()) * 0.5, (picture.height() - shown.height()) * 0.25), shown);
}

// Converts the board height to a picture row, looks up the trunk's edge there and converts it
// back, so branches stay attached however the forest is cropped. The last 2 pixels move the pivot
// into the trunk.
QPointF NufetsBoard::pivot(int branch) const
{
    const QRectF a = area(), source = forest_source();
    const double y = tree_height() * PIVOT_HEIGHTS[std::clamp(branch, 0, 3)];
    if (source.isEmpty())
        return QPointF(a.center().x(), y);
    const double k = a.width() / source.width();   // board pixels per picture pixel
    const double edge = trunk_edge(source.top() + y / k, side(branch) < 0 ? 1 : 2);
    const double x = a.left() + (edge - source.left()) * k;
    return QPointF(x - side(branch) * 2, y);
}

// The limb starts 3 pixels behind the pivot, which foot() and plaque() subtract again, and ends 9
// pixels short of the area's edge.
double NufetsBoard::limb_width(int branch) const
{
    const QRectF a = area();
    const double x = pivot(branch).x();
    const double edge = side(branch) < 0 ? a.left() + 9 : a.right() - 9;
    return std::abs(edge - x) + 3;
}

double NufetsBoard::limb_height(int branch) const
{
    const QRect r = NufetsArt::BRANCH_REGION;
    return limb_width(branch) * r.height() / r.width();
}

// Slots 0 and 1 belong to branch 0, 2 and 3 to branch 1, and so on; the even slot sits nearer the
// trunk. The offset turns about the pivot by the current angle, not the resting one.
QPointF NufetsBoard::foot(int slot) const
{
    const int b = std::clamp(slot / 2, 0, 3);
    const double u = slot % 2 == 0 ? 0.39 : 0.76;
    const double w = limb_width(b), h = limb_height(b);
    const QPointF offset(side(b) * (w * u - 3), h * (-0.09 + 0.408 * u) + 1);
    return pivot(b) + rotated(offset, angles[size_t(b)]);
}

// Heavier birds are slightly wider: weight 100 in an area 490 wide gives about 70.6 pixels, unless
// a fifth of the tree height is less.
double NufetsBoard::nuf_width(int type) const
{
    const int weight = NufetsRules::WEIGHTS[size_t(std::clamp(type, 0, 3))];
    return std::min(area().width() * (0.135 + 0.009 * weight / 100.0), tree_height() * 0.2);
}

QRectF NufetsBoard::tray() const
{
    const QRectF a = area();
    return QRectF(a.left() + 4, height() - 77, a.width() - 8, 77);
}

// The anchor under the limb's middle turns with the branch, but the box itself stays level and is
// pushed back inside the area near its sides.
QRectF NufetsBoard::plaque(int branch, double angle) const
{
    const QRectF a = area();
    const double w = limb_width(branch), h = limb_height(branch);
    const double cs = std::cos(angle), sn = std::sin(angle);
    const QPointF local(side(branch) * (w / 2 - 3), 0.55 * h);
    const QPointF top =
        pivot(branch) + QPointF(local.x() * cs - local.y() * sn, local.x() * sn + local.y() * cs) + QPointF(0, 10);
    QRectF box(top.x() - 52, top.y(), 104, 32);
    if (box.left() < a.left() + 2)
        box.moveLeft(a.left() + 2);
    if (box.right() > a.right() - 2)
        box.moveRight(a.right() - 2);
    return box;
}

double NufetsBoard::rest_angle(int branch) const
{
    if (!game)
        return 0.0;
    // The cap stops the sag at 1.3 * 0.09 = 0.117 radians, however heavy the load.
    return side(branch) * std::min(NufetsRules::ratio(game->state, branch), 1.3) * TILT;
}

QPointF NufetsBoard::next_feet() const
{
    return QPointF(width() / 2.0, tray().top() + 65);
}

// Aims 24 pixels above the feet, at the bird's body. Reach boxes may overlap, so the nearest
// anchor wins, and a tie keeps the lower slot. Returns -1 when no seat is in reach.
int NufetsBoard::hit(QPointF point) const
{
    const double reach = 0.093 * area().width();
    int best = -1;
    double best_distance = 0;
    for (int s = 0; s < NufetsRules::SEATS; ++s) {
        const QPointF anchor = foot(s) - QPointF(0, 24);
        const QPointF d = point - anchor;
        if (std::abs(d.x()) > reach || std::abs(d.y()) > 42)
            continue;
        const double distance = std::hypot(d.x(), d.y());
        if (best < 0 || distance < best_distance) {
            best = s;
            best_distance = distance;
        }
    }
    return best;
}

// Drops any selection, drag and flight, and puts branches and meters straight at values for the
// current load, without springing there.
void NufetsBoard::reset_motion()
{
    selected = -1;
    dragging = false;
    finger = -1;
    hover = -1;
    flight = 0;
    fly_slot = -1;
    const bool playing = game && game->state.is_object();
    for (int b = 0; b < 4; ++b) {
        const double r = playing ? NufetsRules::ratio(game->state, b) : 0.0;
        angles[size_t(b)] = side(b) * std::min(r, 1.2) * TILT;
        speeds[size_t(b)] = 0;
        meter_values[size_t(b)] = std::clamp(r, 0.0, 1.0);
    }
    update();
}

void NufetsBoard::animate(int slot, QPointF start)
{
    fly_slot = slot;
    fly_from = start;
    flight = flight_duration();
    dragging = false;
    selected = -1;
    finger = -1;
    hover = -1;
}

void NufetsBoard::advance(double frame_seconds)
{
    if (frozen())
        return;
    // A long frame would throw the spring too far, so its step is capped. The flight below still
    // uses the full time: a 0.5 second frame takes 0.5 off the flight but moves the spring by
    // 1/30.
    const double dt = std::min(frame_seconds, 1.0 / 30.0);
    elapsed += dt;
    if (flight > 0) {
        flight = std::max(0.0, flight - frame_seconds);
        if (flight == 0) {
            if (fly_slot >= 0)
                speeds[size_t(fly_slot / 2)] += side(fly_slot / 2) * KICK;
            // The board is touched after refresh() only if it still exists and is not frozen.
            QPointer<NufetsBoard> self(this);
            game->refresh();
            if (!self || frozen())
                return;
        }
    }
    const bool instant = reduced_motion();
    for (int b = 0; b < 4; ++b) {
        const size_t i = size_t(b);
        const double r = NufetsRules::ratio(game->state, b);
        const double target = rest_angle(b);
        const double meter = std::clamp(r, 0.0, 1.0);
        if (instant)
            meter_values[i] = meter;
        else
            meter_values[i] += std::clamp(meter - meter_values[i], -1.8 * dt, 1.8 * dt);
        if (instant) {
            angles[i] = target;
            speeds[i] = 0;
        } else {
            // The speed is updated before the angle that uses it, which keeps the spring steady.
            // With this stiffness and damping a branch overshoots a little before settling.
            speeds[i] += (target - angles[i]) * STIFFNESS * dt - speeds[i] * DAMPING * dt;
            angles[i] += speeds[i] * dt;
        }
    }
    update();
}

bool NufetsBoard::would_wake(int slot) const
{
    if (!game || !game->state.is_object())
        return false;
    // The move is tried on a copy, so asking leaves the real game as it was.
    json copy = game->state;
    return NufetsRules::place(copy, slot, selected) && NufetsRules::outcome(copy) == "awake";
}

void NufetsBoard::track_pointer(QPointF point)
{
    pointer = point;
    hover = hit(point);
    // Once past 6 pixels the press counts as a drag until the next begin(), even if the pointer
    // returns to its origin.
    if (dragging && std::hypot(point.x() - drag_origin.x(), point.y() - drag_origin.y()) > 6)
        drag_moved = true;
}

// Expects a game with a state, which the event handlers check through input_blocked(). A bird
// under the point is picked up, the tray offers the next bird, and an empty seat receives the
// current choice at once. A press elsewhere leaves the selection alone.
void NufetsBoard::begin(QPointF point)
{
    pointer = point;
    drag_origin = point;
    drag_moved = false;
    const int seat = hit(point);
    if (seat >= 0 && NufetsRules::type_at(game->state, seat) >= 0) {
        selected = seat;
        dragging = true;
    } else if (tray().contains(point)) {
        selected = -1;
        dragging = true;
    } else if (seat >= 0) {
        game->place(seat, selected);
    }
}

void NufetsBoard::finish(QPointF point)
{
    if (!dragging)
        return;
    track_pointer(point);
    // Copied first, because animate() and reset_motion() clear hover.
    const int seat = hover;
    QPointer<NufetsBoard> self(this);
    if (seat >= 0 && NufetsRules::type_at(game->state, seat) < 0)
        game->place(seat, selected);
    if (!self)
        return;
    // A bird tapped without moving stays selected, so a later press on an empty seat can place it
    // there. A drag, or a release away from the bird, ends the selection.
    if (drag_moved || hover != selected) {
        selected = -1;
        hover = -1;
    }
    dragging = false;
}

void NufetsBoard::mousePressEvent(QMouseEvent *event)
{
    // Mouse events synthesized from touches are skipped, since event() already handles the touch
    // and would otherwise see each tap acted on twice.
    if (event->source() != Qt::MouseEventNotSynthesized || event->button() != Qt::LeftButton || input_blocked())
        return;
    begin(event->position());
    update();
}

void NufetsBoard::mouseMoveEvent(QMouseEvent *event)
{
    if (event->source() != Qt::MouseEventNotSynthesized || input_blocked())
        return;
    track_pointer(event->position());
    update();
}

void NufetsBoard::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->source() != Qt::MouseEventNotSynthesized || event->button() != Qt::LeftButton || input_blocked())
        return;
    finish(event->position());
    update();
}

void NufetsBoard::leaveEvent(QEvent *event)
{
    hover = -1;
    update();
    QWidget::leaveEvent(event);
}

void NufetsBoard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    update();
}

bool NufetsBoard::event(QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::TouchBegin && type != QEvent::TouchUpdate && type != QEvent::TouchEnd
        && type != QEvent::TouchCancel)
        return QWidget::event(event);
    // Qt sends the rest of a touch sequence only to a widget that accepted its beginning.
    event->accept();
    auto *touch = static_cast<QTouchEvent *>(event);
    // Handled ahead of the input check, so a cancelled touch releases the finger and the drag even
    // while input is blocked.
    if (type == QEvent::TouchCancel) {
        finger = -1;
        dragging = false;
        update();
        return true;
    }
    if (input_blocked())
        return true;
    for (const QEventPoint &point : touch->points()) {
        // The first finger pressed leads; others are ignored until it lifts.
        if (finger < 0 && point.state() == QEventPoint::Pressed) {
            finger = point.id();
            begin(point.position());
        } else if (point.id() == finger && point.state() == QEventPoint::Released) {
            finger = -1;
            finish(point.position());
        } else if (point.id() == finger && point.state() == QEventPoint::Updated) {
            track_pointer(point.position());
        }
        // A placement made by one point can block input, and the remaining points must not act
        // then.
        if (input_blocked())
            break;
    }
    update();
    return true;
}
