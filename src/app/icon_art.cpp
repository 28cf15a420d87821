/*
 * Gives back a null image for every render and each pixmap untinted.
 */
#include "app/icon_art.h"
namespace IconArt {
QImage render(const QString &, int) { return {}; }
QPixmap tinted(const QPixmap &w, const QColor &) { return w; }
}
