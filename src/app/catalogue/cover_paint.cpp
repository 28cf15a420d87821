/*
 * Wraps QPainter calls into shapes, colours and centred text for the cover scenes. The drawing
 * helpers set the pen, brush or font they need and do not restore the old one, so code that paints
 * directly after them has to set its own. Text goes through one path: `text_centred` measures the
 * string and passes a left edge to `text_at`, while `metrics` gives callers the numbers to work
 * out a baseline first.
 */
#include "app/catalogue/cover_paint.h"

#include "app/shell/fonts.h"

#include <QFontMetricsF>
#include <QPolygonF>

#include <cmath>

namespace CoverPaint {

// The mask keeps the six colour digits, and the opacity is set separately: 8 percent becomes an
// alpha of 0.08.
QColor rgb(unsigned hex, double opacity_percent)
{
    QColor c(QRgb(hex & 0xffffff));
    c.setAlphaF(float(opacity_percent / 100.0));
    return c;
}

QColor darkened(const QColor &c, double percent)
{
    // A component of 0.8 darkened by 65 percent becomes 0.8 * 0.35 = 0.28; alpha is kept.
    const double k = 1.0 - percent / 100.0;
    return QColor::fromRgbF(float(c.redF() * k), float(c.greenF() * k), float(c.blueF() * k), c.alphaF());
}

QColor lightened(const QColor &c, double percent)
{
    const double t = percent / 100.0;
    // Moves the value along its remaining distance to 1: 0.4 lightened by 55 percent gives 0.4 +
    // 0.6 * 0.55 = 0.73.
    auto up = [t](float v) { return float(v + (1.0 - v) * t); };
    return QColor::fromRgbF(up(c.redF()), up(c.greenF()), up(c.blueF()), c.alphaF());
}

QPointF floored_origin(double W, double H, double w, double h)
{
    // An odd remainder puts the extra pixel on the right or bottom: 200 - 171 leaves 14.5, floored
    // to 14.
    return {std::floor((W - w) / 2.0), std::floor((H - h) / 2.0)};
}

void box(QPainter &p, const QRectF &r, double radius, const QColor &fill, const QColor &border)
{
    if (r.width() <= 0 || r.height() <= 0)
        return;
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(r, radius, radius);
    // The default border is an invalid colour, which means no border.
    if (!border.isValid())
        return;
    // The border's centre line runs half a pixel inside the edge, so the stroke
    // covers exactly the box's outermost pixels when the box is pixel-aligned.
    const QRectF inner = r.adjusted(0.5, 0.5, -0.5, -0.5);
    // The radius shrinks by the same half pixel as the rectangle, so the border's curve stays
    // concentric with the fill's.
    const double rr = std::max(0.0, radius - 0.5);
    p.setPen(QPen(border, 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(inner, rr, rr);
}

// Walks clockwise from the top edge. Qt counts arc angles counter-clockwise, hence the sweeps of
// -90. Two radii on one side must not add up to more than its length, or the edge between them
// runs backward.
QPainterPath cornered(const QRectF &r, double tl, double tr, double br, double bl)
{
    QPainterPath path;
    path.moveTo(r.left() + tl, r.top());
    path.lineTo(r.right() - tr, r.top());
    if (tr > 0)
        path.arcTo(QRectF(r.right() - 2 * tr, r.top(), 2 * tr, 2 * tr), 90, -90);
    path.lineTo(r.right(), r.bottom() - br);
    if (br > 0)
        path.arcTo(QRectF(r.right() - 2 * br, r.bottom() - 2 * br, 2 * br, 2 * br), 0, -90);
    path.lineTo(r.left() + bl, r.bottom());
    if (bl > 0)
        path.arcTo(QRectF(r.left(), r.bottom() - 2 * bl, 2 * bl, 2 * bl), 270, -90);
    path.lineTo(r.left(), r.top() + tl);
    if (tl > 0)
        path.arcTo(QRectF(r.left(), r.top(), 2 * tl, 2 * tl), 180, -90);
    path.closeSubpath();
    return path;
}

void disc(QPainter &p, QPointF centre, double radius, const QColor &colour)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(centre, radius, radius);
}

void ring(QPainter &p, QPointF centre, double radius, double width, const QColor &colour)
{
    // The stroke straddles the radius: radius 4 with width 1 covers 3.5 to 4.5.
    p.setPen(QPen(colour, width));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, radius, radius);
}

void line(QPainter &p, QPointF a, QPointF b, double width, const QColor &colour, Qt::PenCapStyle cap)
{
    p.setPen(QPen(colour, width, Qt::SolidLine, cap, Qt::RoundJoin));
    p.drawLine(a, b);
}

void arc(QPainter &p, QPointF centre, double radius, double from, double to, double width,
         const QColor &colour)
{
    // Built from points so the angle convention (clockwise, y down) is the
    // scene's own and not the painter's counter-clockwise degrees.
    const int steps = 32;
    QPolygonF points;
    // Both ends are included, so 32 steps give 33 points.
    for (int i = 0; i <= steps; ++i) {
        const double a = from + (to - from) * i / steps;
        points << centre + QPointF(std::cos(a), std::sin(a)) * radius;
    }
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(points);
}

void text_at(QPainter &p, const QString &text, QPointF left_baseline, int pixels, const QColor &colour)
{
    // Scenes truncate their text size to an integer, which can reach 0 on a tiny cover; the text
    // is then left out.
    if (pixels <= 0)
        return;
    p.setFont(Fonts::BOLD(pixels));
    p.setPen(colour);
    p.drawText(left_baseline, text);
}

void text_centred(QPainter &p, const QString &text, double centre_x, double baseline, int pixels,
                  const QColor &colour)
{
    if (pixels <= 0)
        return;
    // This has to be the same font that `text_at` sets, or the measured width would not match and
    // the text would sit off centre.
    const QFontMetricsF fm(Fonts::BOLD(pixels));
    text_at(p, text, QPointF(centre_x - fm.horizontalAdvance(text) / 2.0, baseline), pixels, colour);
}

TextMetrics metrics(int pixels)
{
    // At least 1 px is used here, so scenes can ask for metrics before knowing whether their text
    // will be drawn.
    const QFontMetricsF fm(Fonts::BOLD(std::max(1, pixels)));
    return {fm.ascent(), fm.descent(), fm.height()};
}

} // namespace CoverPaint
