#pragma once

#include <QRectF>
#include <QString>

#include <functional>

class QPainter;

// Card faces drawn once per face, size and placement on the pixel grid into a
// picture that later frames copy. A board shows the same few dozen faces frame
// after frame, and a face is many antialiased shapes and lines of text.
//
// The picture is drawn at the device pixels the card lands on, with the same
// fraction of a pixel as the card's corner, so a copy looks like the card drawn
// in place. A turned or translucent card is drawn in place.
namespace CardRaster {

using Paint = std::function<void(QPainter &, const QRectF &)>;

// Draws `paint(painter, rect)` through the cache under `face`, the name of what
// `paint` draws (same name, same picture). `spill` is how far, in logical
// pixels, the drawing reaches outside `rect` (a shadow, a border's half pen).
void draw(QPainter &painter, const QRectF &rect, const QString &face, double spill, const Paint &paint);

// Pictures kept now, and a way to let them go.
int size();
void clear();

} // namespace CardRaster
