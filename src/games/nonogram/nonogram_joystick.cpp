/*
 * Turns a mouse or touch drag on a small stick into steady panning of the board. A press claims
 * the stick for one pointer, its position becomes a vector of length 1 at most, and a frame
 * callback pans by that vector while easing the drawn knob towards it. The callback is subscribed
 * on a press and removes itself once the stick is free and the knob has settled. An
 * application-wide event filter frees the stick when a release lands on another widget.
 */
#include "games/nonogram/nonogram_joystick.h"

#include "app/shell/frame_driver.h"
#include "games/nonogram/nonogram_board.h"
#include "games/nonogram/nonogram_game.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QTouchEvent>

#include <algorithm>
#include <cmath>

NonogramJoystick::NonogramJoystick(NonogramGame *screen, QWidget *parent) : QWidget(parent), game(screen)
{
    setObjectName(QStringLiteral("NonogramJoystick"));
    setMinimumSize(64, 64);
    setToolTip(QStringLiteral("Перемещение поля. Отклоните джойстик в нужную сторону."));
    // Without this, touches would arrive only as synthesized mouse events, which the mouse
    // handlers below ignore.
    setAttribute(Qt::WA_AcceptTouchEvents);
    qApp->installEventFilter(this);
}

NonogramJoystick::~NonogramJoystick()
{
    qApp->removeEventFilter(this);
}

// The first pointer keeps the stick: others are refused until it is released. An open board stroke
// ends before the view starts to move.
void NonogramJoystick::press(QPointF at, int who)
{
    if (pointer != -2 || (game && game->help_open))
        return;
    if (game && game->board)
        game->board->finish_stroke();
    pointer = who;
    update_direction(at);
    start_frames();
}

// Panning stops at once, but the knob keeps its place so that step() can ease it back to the
// centre.
void NonogramJoystick::release()
{
    pointer = -2;
    direction = QPointF();
    update();
}

void NonogramJoystick::update_direction(QPointF at)
{
    const QPointF centre = QRectF(rect()).center();
    // Full tilt is reached at 31% of the shorter side, at least 18 px. On a 72 px stick that is
    // 22.3 px, so 11 px off centre gives about half speed, and anything beyond full tilt is cut
    // back to length 1.
    QPointF d = (at - centre) / std::max(18.0, std::min(width(), height()) * 0.31);
    const double length = std::hypot(d.x(), d.y());
    if (length > 1)
        d /= length;
    // A dead zone: within about 2.7 px of the centre of a 72 px stick nothing moves.
    direction = length < 0.12 ? QPointF() : d;
    update();
}

// A non-zero tick_ means a subscription is running, so repeated presses don't add another.
void NonogramJoystick::start_frames()
{
    FrameDriver *frames = game ? game->frame_driver() : nullptr;
    if (!frames || tick_)
        return;
    tick_ = frames->subscribe(this, [this](double dt) { step(dt); });
}

void NonogramJoystick::step(double dt)
{
    if (game && game->help_open && pointer != -2)
        release();
    // The board is shifted against the stick so that the view travels with it. Capping dt at 0.05
    // limits a late frame to a jump of 18 px.
    if ((direction.x() != 0 || direction.y() != 0) && game && game->board)
        game->board->pan_by(-direction * 360.0 * std::min(dt, 0.05));
    // Exponential easing makes the speed independent of the frame rate; at 60 frames a second the
    // knob covers about 28% of the remaining way per frame.
    knob += (direction - knob) * (1 - std::exp(-20 * dt));
    update();
    if (pointer == -2 && std::hypot(knob.x(), knob.y()) < 0.005) {
        knob = QPointF();
        FrameDriver *frames = game ? game->frame_driver() : nullptr;
        if (frames && tick_) {
            // Unsubscribing waits for the event loop because this code runs inside the driver's
            // own callback. tick_ is cleared now, so a press in between gets a new subscription
            // and the timer removes only the old id.
            const int id = tick_;
            tick_ = 0;
            QPointer<FrameDriver> driver(frames);
            QTimer::singleShot(0, frames, [driver, id] { if (driver) driver->unsubscribe(id); });
        }
    }
}

void NonogramJoystick::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = QRectF(rect()).center();
    const double R = std::min(width(), height()) * 0.43;
    p.setPen(QPen(QColor(0x426675), 1));
    p.setBrush(QColor(0x16313e));
    p.drawEllipse(c, R, R);
    p.setPen(QPen(QColor(0x739ba9), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const QPointF dirs[] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    for (const QPointF &d : dirs) {
        const QPointF tip = c + d * (0.78 * R);
        const QPointF side(-d.y(), d.x());
        p.drawLine(tip, tip - d * 3 + side * 3);
        p.drawLine(tip, tip - d * 3 - side * 3);
    }
    const double r = 0.4 * R;
    // The knob's centre travels up to 0.54 R and its radius is 0.4 R, so it stays within the disc.
    const QPointF k = c + knob * (0.54 * R);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 51));
    p.drawEllipse(k + QPointF(0, 2), r + 1, r + 1);
    p.setPen(QPen(QColor(0x76b9c8), 1));
    p.setBrush(pointer != -2 ? QColor(0x20a8be) : QColor(0x2e7183));
    p.drawEllipse(k, r, r);
}

void NonogramJoystick::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    // Mouse events synthesized from touches are skipped, as event() already handles the touch
    // itself.
    if (event->source() == Qt::MouseEventNotSynthesized && event->button() == Qt::LeftButton)
        press(event->position(), -1);
}

void NonogramJoystick::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    if (event->source() == Qt::MouseEventNotSynthesized && pointer == -1)
        update_direction(event->position());
}

void NonogramJoystick::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (event->source() == Qt::MouseEventNotSynthesized && event->button() == Qt::LeftButton && pointer == -1)
        release();
}

bool NonogramJoystick::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        for (const QEventPoint &pt : static_cast<QTouchEvent *>(event)->points()) {
            // Points are told apart by id, so a second finger can't steer or release the stick.
            if (pt.state() == QEventPoint::Pressed)
                press(pt.position(), pt.id());
            else if (pt.id() == pointer && pt.state() == QEventPoint::Updated)
                update_direction(pt.position());
            else if (pt.id() == pointer && pt.state() == QEventPoint::Released)
                release();
        }
        // Touch updates keep coming only if the beginning of the touch is accepted.
        event->accept();
        return true;
    default:
        return QWidget::event(event);
    }
}

// Sees events of other objects while the stick is held and frees it when its button or touch ends
// there, or when the application loses focus. Returning false lets the events go on to their
// targets.
bool NonogramJoystick::eventFilter(QObject *watched, QEvent *event)
{
    if (pointer == -2 || watched == this)
        return false;
    if (event->type() == QEvent::MouseButtonRelease && pointer == -1
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
        release();
    else if ((event->type() == QEvent::TouchEnd && pointer >= 0) || event->type() == QEvent::ApplicationDeactivate)
        release();
    return false;
}
