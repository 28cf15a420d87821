/*
 * Paints one small picture chosen by `kind` and keeps the spinner turning by frame callbacks.
 * Showing a spinner subscribes it to the frame driver, each callback moves `angle` and asks for a
 * repaint, and hiding or destroying the widget ends the subscription through `stop`. Painting
 * changes no state: it reads `kind` and `angle` and scales the picture to the shorter side of the
 * widget.
 */
#include "table/glyph.h"

#include "app/shell/frame_driver.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {
constexpr double kTurn = 6.283185307179586;
}

Glyph::Glyph(QWidget *parent, FrameDriver *frames) : QWidget(parent), frames_(frames)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

Glyph::~Glyph()
{
    stop();
}

void Glyph::advance(double seconds)
{
    if (kind != QLatin1String("spinner"))
        return;
    // A negative step counts as zero, so the arc never turns back, and the remainder keeps `angle`
    // under one turn: 6.0 after 0.1 s gives 6.5, stored as about 0.217.
    angle = std::fmod(angle + 5.0 * std::max(0.0, seconds), kTurn);
    update();
}

void Glyph::showEvent(QShowEvent *)
{
    // `kind` is read here, so it has to be "spinner" before the widget is shown. The check on
    // `subscription_` stops a repeated show event from overwriting an id that still has to be
    // released.
    if (kind == QLatin1String("spinner") && frames_ && !subscription_)
        subscription_ = frames_->subscribe(this, [this](double dt) { advance(dt); });
}

void Glyph::hideEvent(QHideEvent *)
{
    stop();
}

void Glyph::stop()
{
    if (frames_ && subscription_)
        frames_->unsubscribe(subscription_);
    // Zero means no subscription, so the destructor can call this again after a hide without
    // unsubscribing twice.
    subscription_ = 0;
}

// The sign of `piece` picks the colours and a magnitude of 2 adds the crown. The painter's pen and
// brush are left changed.
void Glyph::paint_man(QPainter &p, int piece, const QPointF &c, double u)
{
    const bool white = piece > 0;
    const double r = 0.35 * u;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 89));
    p.drawEllipse(c + QPointF(0, 2), r, r);
    p.setBrush(white ? QColor("#f4f8fc") : QColor("#284954"));
    p.setPen(QPen(white ? QColor("#f4f8fc") : QColor("#96c8d8"), 1.5));
    p.drawEllipse(c, r, r);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(white ? QColor("#7793a0") : QColor("#5f8e9c"), 1));
    p.drawEllipse(c, 0.76 * r, 0.76 * r);
    if (std::abs(piece) != 2)
        return;
    // Fractions of `u` from the centre, with y growing downwards: at `u` 40 the middle tip lies
    // 8.4 pixels above it.
    static const QPointF crown[] = {{-0.19, 0.10}, {-0.24, -0.13}, {-0.08, -0.04}, {0, -0.21},
                                    {0.08, -0.04}, {0.24, -0.13},  {0.19, 0.10}};
    QPolygonF line;
    for (const QPointF &pt : crown)
        line << c + pt * u;
    p.setPen(QPen(white ? QColor("#214452") : QColor("#00d9f5"), 1.7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(line);
    p.drawLine(c + QPointF(-0.19, 0.17) * u, c + QPointF(0.19, 0.17) * u);
}

void Glyph::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = QRectF(rect()).center();
    const double unit = std::min(width(), height());
    if (kind == QLatin1String("spinner")) {
        const double r = 0.32 * unit;
        QPainterPath arc;
        for (int i = 0; i <= 40; ++i) {
            // The 41 points cover 0.72 of a turn, about 259 degrees; the gap left open is what
            // makes the turning visible.
            const double a = angle + 0.72 * kTurn * i / 40.0;
            const QPointF pt = c + QPointF(std::cos(a), std::sin(a)) * r;
            i == 0 ? arc.moveTo(pt) : arc.lineTo(pt);
        }
        p.setPen(QPen(QColor("#00d9f5"), 2, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(arc);
        return;
    }
    if (kind == QLatin1String("dice")) {
        const double side = 0.65 * unit;
        p.setPen(QPen(QColor("#f4f8fc"), 2));
        p.setBrush(QColor("#192e39"));
        p.drawRoundedRect(QRectF(c.x() - side / 2, c.y() - side / 2, side, side), 7, 7);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor("#f4f8fc"));
        const double off = 0.24 * side, pip = 0.045 * unit;
        for (const QPointF &d : {QPointF(0, 0), QPointF(-off, -off), QPointF(off, -off), QPointF(-off, off),
                                 QPointF(off, off)})
            p.drawEllipse(c + d, pip, pip);
        return;
    }
    // Any `kind` not matched so far, unknown text included, ends as a white man.
    paint_man(p, kind == QLatin1String("black") ? -1 : 1, c, unit);
}
