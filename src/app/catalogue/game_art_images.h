#pragma once

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

// Where an image cover goes on its card, as pure functions of the image's and
// the control's sizes, and the rounded mask that softens its corners.
namespace GameArtImages {

// Free margin around the masked covers.
constexpr double INSET = 4.0;
// Corner radius of the mask and the width of its soft edge on either side.
constexpr double CORNER_RADIUS = 7.0;
constexpr double EDGE = 0.6;

struct Placement {
    QRectF source;      // part of the image that is drawn
    QRectF target;      // where it is drawn in the control
    QSizeF cover_size;  // size of the rounded rectangle the mask cuts; empty: no mask
    bool empty() const { return target.width() <= 0 || target.height() <= 0 || source.isEmpty(); }
};

// Covers the inset area completely, cutting what overflows equally from both ends.
Placement fill(QSizeF image, QSizeF control);
// The whole image, as large as fits the inset area, centred in it.
Placement fit(QSizeF image, QSizeF control);
// The whole image fitted to the whole control, without inset and without mask.
Placement fit_whole(QSizeF image, QSizeF control);

// The opacity factor of the mask at `offset` px from the centre of a rounded
// rectangle of `cover_size`: 1 inside, 0 outside, a cubic step across 1.2 px of edge.
double corner_mask(QPointF offset, QSizeF cover_size);

// A cover image from the read-only data folder, decoded at each call (the cards
// keep what they draw from it); a null image when the file is missing or unreadable.
QImage image(const QString &relative_path);
// Starts decoding the cover images of `kinds` on worker threads; image() then
// waits for its decoding instead of doing it.
void prefetch(const QStringList &kinds);

// Draws `picture` by `placement`, masked when it has a cover size.
void draw(QPainter &p, const QImage &picture, const Placement &placement);

} // namespace GameArtImages
