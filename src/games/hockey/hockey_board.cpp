/*
 * Shows the rink and turns touch and mouse input into paddle moves for the game screen it is
 * given. point and world convert between rink units and widget pixels, each undoing the other, and
 * both turn the picture round for a flipped game. frame is the clock: it moves the trail on, looks
 * after the cursor and asks for a repaint when drawn_key no longer matches what paint stored.
 * Drawing takes its positions from game->visual, and input reaches the paddles only through
 * move_paddle.
 */
#include "games/hockey/hockey_board.h"

#include "app/shell/fonts.h"
#include "app/shell/main_window.h"
#include "app/ui/modal.h"
#include "games/hockey/hockey_game.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointingDevice>
#include <QTouchEvent>

#include <algorithm>
#include <cmath>

using nlohmann::json;
using Vec = HockeyRules::Vec;

const QColor HockeyBoard::CYAN(0x00d9f5);
const QColor HockeyBoard::CORAL(0xff8d91);

namespace {

// An amount of 0 keeps the colour and 1 gives black; alpha is not touched.
QColor darkened(const QColor &c, double amount)
{
    return QColor::fromRgbF(c.redF() * (1 - amount), c.greenF() * (1 - amount), c.blueF() * (1 - amount), c.alphaF());
}

// The counterpart of darkened: each channel moves the given share of its way to white.
QColor lightened(const QColor &c, double amount)
{
    return QColor::fromRgbF(c.redF() + (1 - c.redF()) * amount, c.greenF() + (1 - c.greenF()) * amount,
                            c.blueF() + (1 - c.blueF()) * amount, c.alphaF());
}

void disc(QPainter &p, QPointF c, double r, const QColor &colour)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(c, r, r);
}

// Falls back when the key is missing, is not a list or is too short, so a partly filled state can
// still be drawn.
Vec pair_in(const json &v, const char *key, size_t index, Vec fallback)
{
    if (!v.is_object())
        return fallback;
    const auto it = v.find(key);
    if (it == v.end() || !it->is_array() || it->size() <= index)
        return fallback;
    return HockeyRules::vector((*it)[index]);
}

} // namespace

HockeyBoard::HockeyBoard(HockeyGame *screen, QWidget *parent) : QWidget(parent), game(screen)
{
    setObjectName(QStringLiteral("HockeyBoard"));
    setMinimumSize(200, 300);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Qt sends touch events to a widget only with this attribute; without it fingers would arrive
    // just as emulated mouse events.
    setAttribute(Qt::WA_AcceptTouchEvents);
    // The paddle follows the pointer with no button held, and Qt reports such moves only with
    // tracking on.
    setMouseTracking(true);
}

HockeyBoard::~HockeyBoard() = default;

QRectF HockeyBoard::rink() const
{
    // The widest rink that leaves 8 px free on every side. The floor of 1 keeps world from
    // dividing by zero in a tiny widget.
    const double w = std::max(1.0, std::min(width() - 16.0, (height() - 16.0) / HockeyRules::LENGTH));
    const double h = w * HockeyRules::LENGTH;
    return {(width() - w) / 2, (height() - h) / 2, w, h};
}

QPointF HockeyBoard::point(Vec p) const
{
    // The flipped view is a half turn, so both axes are mirrored and left and right stay true for
    // the player at the other end.
    if (game && game->flipped())
        p = {HockeyRules::WIDTH - p.x, HockeyRules::LENGTH - p.y};
    const QRectF r = rink();
    // y is scaled by the width as well, because one rink unit is equally long in both directions.
    return {r.left() + p.x * r.width(), r.top() + p.y * r.width()};
}

Vec HockeyBoard::world(QPointF screen) const
{
    const QRectF r = rink();
    // The result is not limited to the rink: a position outside it gives coordinates out of range.
    Vec p{(screen.x() - r.left()) / r.width(), (screen.y() - r.top()) / r.width()};
    if (game && game->flipped())
        p = {HockeyRules::WIDTH - p.x, HockeyRules::LENGTH - p.y};
    return p;
}

void HockeyBoard::set_cursor_hidden(bool hidden)
{
    // frame calls this again and again, so an unchanged wish has to return here. Otherwise the
    // blank shape would be saved as the one to restore.
    if (hidden == cursor_hidden)
        return;
    if (hidden) {
        previous_mouse_mode = cursor().shape();
        // A cursor someone else has already taken over is left alone.
        if (previous_mouse_mode == Qt::BlankCursor || previous_mouse_mode == Qt::BitmapCursor)
            return;
        setCursor(Qt::BlankCursor);
        cursor_hidden = true;
        return;
    }
    // The old shape comes back only if the cursor is still blank, so one set by others in the
    // meantime is kept.
    if (cursor().shape() == Qt::BlankCursor)
        setCursor(previous_mouse_mode);
    cursor_hidden = false;
}

bool HockeyBoard::trail_shown() const
{
    if (!game || !game->state.is_object() || !game->host)
        return false;
    if (Preferences::boolValue(game->host->settings, "reduced_motion"))
        return false;
    const json &s = game->state;
    if (HockeyRules::number(s, "countdown", 0) > 0 || s.value("paused", false) == true ||
        !HockeyRules::outcome(s).empty())
        return false;
    // The speed is taken from the drawn state, while countdown, pause and outcome above come from
    // the real one.
    const json velocity = game->visual.is_object() ? game->visual.value("velocity", json()) : json();
    const Vec d = HockeyRules::vector(velocity);
    return std::hypot(d.x, d.y) > 0.01;
}

QString HockeyBoard::drawn_key() const
{
    if (!game)
        return QString();
    // A fingerprint of what paint depends on: size, badge text, puck, paddles, trail and view.
    // Anything new that changes the picture has to be added, or frame will not repaint for it. The
    // trail's phase can stay out, because frame repaints anyway while the trail is shown.
    QString key = QStringLiteral("%1x%2|%3").arg(width()).arg(height()).arg(game->overlay());
    if (game->visual.is_object())
        key += QString::fromStdString(game->visual.value("puck", json()).dump() +
                                      game->visual.value("paddles", json()).dump());
    key += trail_shown() ? QStringLiteral("|trail") : QStringLiteral("|still");
    key += game->flipped() ? QStringLiteral("|f") : QString();
    return key;
}

void HockeyBoard::frame(double dt)
{
    if (!game)
        return;
    Main *h = game->host;
    const bool trail = trail_shown();
    // The phase wraps at 1, so one round takes 0.4 of dt in total. A dt that is not finite would
    // spoil wind_phase for good, hence the test.
    if (trail && !game->help_open && !game->suspended && std::isfinite(dt) && dt > 0)
        wind_phase = std::fmod(wind_phase + 2.5 * dt, 1.0);
    const bool inside = rink().contains(mapFromGlobal(QCursor::pos()));
    // All of these must hold together; as soon as one fails, for example when a dialog opens, the
    // next frame brings the cursor back.
    set_cursor_hidden(isVisible() && h && h->focused && inside && Modal::open_count(this) == 0);
    // A resting rink costs nothing: paint only what changed, or while the trail runs.
    const QString key = drawn_key();
    // last_drawn is set in paint and not here, so the request is repeated until the picture has
    // really been drawn.
    if (trail || key != last_drawn)
        update();
}

bool HockeyBoard::event(QEvent *e)
{
    switch (e->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        touch(static_cast<QTouchEvent *>(e));
        // Accepting the first touch makes Qt deliver the rest of that sequence here.
        e->accept();
        return true;
    case QEvent::Hide:
        // Gives the cursor back at once instead of waiting for another frame; the event then still
        // goes on to QWidget.
        set_cursor_hidden(false);
        break;
    default:
        break;
    }
    return QWidget::event(e);
}

// touches maps the id of a finger to the seat it steers, from its press to its release. A finger
// keeps its seat even when it crosses the centre line, and a seat follows one finger at a time.
void HockeyBoard::touch(QTouchEvent *event)
{
    if (!game)
        return;
    // A cancelled sequence brings no releases, so all bindings are dropped together.
    if (event->type() == QEvent::TouchCancel) {
        touches.clear();
        return;
    }
    const bool local = game->mode == QLatin1String("local");
    const bool online = game->mode == QLatin1String("online");
    for (const QEventPoint &tp : event->points()) {
        const int id = tp.id();
        if (tp.state() == QEventPoint::Released) {
            touches.remove(id);
            continue;
        }
        const Vec at = world(tp.position());
        if (touches.contains(id)) {
            // A bound finger goes where it likes; the rules clamp its paddle.
            if (tp.state() == QEventPoint::Updated)
                game->move_paddle(touches.value(id), at);
            continue;
        }
        // Only a fresh press inside the rink can bind a finger; one that slides in from outside
        // stays without a paddle.
        if (tp.state() != QEventPoint::Pressed || !rink().contains(tp.position()) || !game->can_control())
            continue;
        // In local play the touched half decides the seat, and a press exactly on the centre line
        // goes to seat 0. Otherwise a finger can only steer the player's own seat.
        const int seat = local ? (at.y >= HockeyRules::CENTRE ? 0 : 1) : game->my_seat();
        // The seat already has a finger, and a second one would make the paddle jump between the
        // two.
        if (std::find(touches.cbegin(), touches.cend(), seat) != touches.cend())
            continue;
        // Outside local play a finger has to start in the half of its own seat. world has already
        // undone the flip, so the comparison holds in either view.
        if (!local && seat == 0 && at.y < HockeyRules::CENTRE)
            continue;
        if (online && seat == 1 && at.y > HockeyRules::CENTRE)
            continue;
        touches.insert(id, seat);
        game->move_paddle(seat, at);
    }
}

void HockeyBoard::mouseMoveEvent(QMouseEvent *event)
{
    // Touch also arrives as emulated mouse events; only a real mouse moves the own paddle.
    const QPointingDevice *device = event->pointingDevice();
    const bool real = event->source() == Qt::MouseEventNotSynthesized &&
                      (!device || device->type() == QInputDevice::DeviceType::Mouse ||
                       device->type() == QInputDevice::DeviceType::TouchPad);
    // The rink test applies to each move, so the paddle keeps its last target once the mouse has
    // left the rink.
    if (real && game && rink().contains(event->position()))
        game->move_paddle(game->my_seat(), world(event->position()));
    QWidget::mouseMoveEvent(event);
}

void HockeyBoard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    update();
}

void HockeyBoard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paint(p);
}

void HockeyBoard::paint(QPainter &p)
{
    ++paints;
    // Every paint records its key, also one that Qt asked for by itself, so frame compares with
    // what was last drawn.
    last_drawn = drawn_key();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rink();
    // The rink comes before the test on the state, so an empty board still shows while there is no
    // game to draw.
    draw_rink(p, r);
    if (!game || !game->state.is_object() || !game->visual.is_object())
        return;
    const double w = r.width();
    if (trail_shown())
        draw_trail(p, w);
    const bool turned = game->flipped();
    for (int seat = 0; seat < 2; ++seat) {
        const Vec at = pair_in(game->visual, "paddles", size_t(seat), seat == 0 ? Vec{0.5, 1.43} : Vec{0.5, 0.27});
        // The bottom paddle is cyan in either view, so online the own one always is.
        const bool bottom = (seat == 0) != turned;
        draw_paddle(p, point(at), w, bottom ? CYAN : CORAL);
    }
    const QPointF puck = point(HockeyRules::vector(game->visual.value("puck", json())));
    // The shadow, 2 px lower and slightly larger, goes first so that the puck covers all but its
    // edge. Sizes are shares of the rink's width and so grow with it.
    disc(p, puck + QPointF(0, 2), 0.028 * w, QColor(0, 0, 0, int(0.30 * 255)));
    disc(p, puck, 0.026 * w, QColor(0xecf7fa));
    // disc leaves a solid brush and no pen behind, so both are set anew for the ring.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0xa9c4ce), 1));
    p.drawEllipse(puck, 0.016 * w, 0.016 * w);
    const QString badge = game->overlay();
    if (!badge.isEmpty())
        draw_badge(p, r, badge);
}

void HockeyBoard::draw_rink(QPainter &p, const QRectF &r) const
{
    const double w = r.width();
    p.setPen(QPen(QColor(0x3b6776), 2));
    p.setBrush(QColor(0x142b36));
    p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 16, 16);

    const QColor line(0x305364);
    p.setPen(QPen(line, 1.5));
    p.setBrush(Qt::NoBrush);
    const QPointF centre = r.center();
    p.drawLine(QPointF(r.left(), centre.y()), QPointF(r.right(), centre.y()));
    p.drawEllipse(centre, 0.17 * w, 0.17 * w);
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from the right. Starting at
    // 180 degrees and running for 180 gives the lower half of a circle centred on the top edge;
    // the next line draws the upper half at the bottom edge.
    p.drawArc(QRectF(centre.x() - 0.23 * w, r.top() - 0.23 * w, 0.46 * w, 0.46 * w), 180 * 16, 180 * 16);
    p.drawArc(QRectF(centre.x() - 0.23 * w, r.bottom() - 0.23 * w, 0.46 * w, 0.46 * w), 0, 180 * 16);
    disc(p, centre, 0.013 * w, line);
    // The goals belong to the screen's ends, not to the seats.
    p.fillRect(QRectF(r.left() + 0.325 * w, r.bottom() - 2, 0.35 * w, 2), CYAN);
    // The goal takes 0.35 of the width with 0.325 left on either side, which centres it.
    p.fillRect(QRectF(r.left() + 0.325 * w, r.top(), 0.35 * w, 2), CORAL);
}

void HockeyBoard::draw_trail(QPainter &p, double w) const
{
    Vec v = HockeyRules::vector(game->visual.value("velocity", json()));
    // A velocity is a direction, so the half turn only changes its signs; point would also add the
    // offset of the rink.
    if (game->flipped())
        v = {-v.x, -v.y};
    const double speed = std::hypot(v.x, v.y);
    // Below this the direction means little, and at 0 the division that follows would fail.
    if (speed <= 0.01)
        return;
    const QPointF dir(v.x / speed, v.y / speed);
    // side is dir turned by 90 degrees. It spreads the three streaks, as i - 1 gives -1, 0 and 1.
    const QPointF side(-dir.y(), dir.x());
    const QPointF puck = point(HockeyRules::vector(game->visual.value("puck", json())));
    // Faster pucks pull longer streaks, and the cap stops the growth at MAX_SPEED.
    const double length = w * (0.045 + std::min(speed, HockeyRules::MAX_SPEED) * 0.025);
    for (int i = 0; i < 3; ++i) {
        // The streaks are a third of a round apart, so they do not fade together: at a phase of
        // 0.5 the values of f are 0.5, 0.83 and 0.17.
        const double f = std::fmod(wind_phase + i / 3.0, 1.0);
        const QPointF start = puck - dir * (w * (0.035 + 0.045 * f)) + side * (w * (i - 1) * 0.022);
        // A streak is made of five short pieces that get fainter and thinner as a goes from 0 to
        // 0.8, so it fades out away from the puck.
        for (int k = 0; k < 5; ++k) {
            const double a = k / 5.0;
            QColor colour = QColor::fromRgbF(0.65, 0.87, 0.94, (1 - a) * 0.32 * (1 - 0.5 * f));
            p.setPen(QPen(colour, 1.4 * (1 - 0.6 * a), Qt::SolidLine, Qt::RoundCap));
            p.drawLine(start - dir * (length * a), start - dir * (length * (a + 0.2)));
        }
    }
}

void HockeyBoard::draw_paddle(QPainter &p, QPointF c, double w, const QColor &colour) const
{
    disc(p, c + QPointF(0, 3), 0.079 * w, QColor(0, 0, 0, int(0.27 * 255)));
    // From here the discs go from large to small, each covering the middle of the one before,
    // which leaves a dark rim and a darker centre.
    disc(p, c, 0.075 * w, darkened(colour, 0.55));
    disc(p, c, 0.065 * w, colour);
    disc(p, c, 0.046 * w, darkened(colour, 0.22));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(lightened(colour, 0.45), 1.5));
    // The highlight is an arc over the top of the paddle: 1.12 * 180 is about 202 degrees and 1.85
    // * 180 is 333, measured clockwise, with 270 pointing straight up.
    const double r = 0.052 * w;
    // Screen angles run clockwise from the right; Qt's arcs run the other way.
    p.drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), int(-1.12 * 180 * 16), int(-(1.85 - 1.12) * 180 * 16));
}

void HockeyBoard::draw_badge(QPainter &p, const QRectF &r, const QString &text) const
{
    // The box follows the rink in width but is always 54 px high, centred on the middle of the
    // rink.
    const QRectF box(r.center().x() - 0.47 * r.width(), r.center().y() - 27, 0.94 * r.width(), 54);
    p.setPen(QPen(QColor(0x345a69), 1));
    p.setBrush(QColor::fromRgbF(0.06, 0.13, 0.17, 0.94));
    p.drawRoundedRect(box, 12, 12);
    // Texts of up to 9 characters get the large size; longer ones drop to 15 to fit on the single
    // line.
    p.setFont(Fonts::BOLD(text.size() < 10 ? 22 : 15));
    p.setPen(QColor(0xe8f4f8));
    p.drawText(box, Qt::AlignCenter, text);
}
