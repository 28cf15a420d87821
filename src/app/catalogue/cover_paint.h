#pragma once

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>

// Small drawing words shared by the cover scenes. Every shape is anti-aliased;
// the caller's painter already has anti-aliasing on.
namespace CoverPaint {

// A fixed colour written as six hex digits, with an opacity in percent.
QColor rgb(unsigned hex, double opacity_percent = 100.0);
// `c` with each component moved `percent` of the way toward black or white.
QColor darkened(const QColor &c, double percent);
QColor lightened(const QColor &c, double percent);

// The top-left corner that centres a `w` x `h` board in `W` x `H`, floored to
// whole pixels so that its grid lines fall on pixel edges.
QPointF floored_origin(double W, double H, double w, double h);

// A filled box; with a border colour, a 1-px border lies inside its edge.
void box(QPainter &p, const QRectF &r, double radius, const QColor &fill, const QColor &border = QColor());
// A rectangle whose four corners have their own radii (0 for a square corner).
QPainterPath cornered(const QRectF &r, double top_left, double top_right, double bottom_right,
                      double bottom_left);
void disc(QPainter &p, QPointF centre, double radius, const QColor &colour);
void ring(QPainter &p, QPointF centre, double radius, double width, const QColor &colour);
void line(QPainter &p, QPointF a, QPointF b, double width, const QColor &colour,
          Qt::PenCapStyle cap = Qt::FlatCap);
// An arc of a circle from angle `from` to `to`, clockwise on the screen (0 points right).
void arc(QPainter &p, QPointF centre, double radius, double from, double to, double width,
         const QColor &colour);

// Text in the semibold face at `pixels`, with its baseline starting at `left_baseline`.
void text_at(QPainter &p, const QString &text, QPointF left_baseline, int pixels, const QColor &colour);
// Text centred horizontally on `centre_x`, baseline at `baseline`.
void text_centred(QPainter &p, const QString &text, double centre_x, double baseline, int pixels,
                  const QColor &colour);
// The semibold face's ascent, descent and height at `pixels`.
struct TextMetrics {
    double ascent, descent, height;
};
TextMetrics metrics(int pixels);

} // namespace CoverPaint
