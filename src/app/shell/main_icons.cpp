#include "app/shell/main_window.h"

#include "app/ui/icon_art.h"
#include "app/shell/startup_prefetch.h"

QPixmap Main::_icon(const QString &id, int pixels)
{
    const QString key = id + QString::number(pixels);
    auto it = icon_cache.constFind(key);
    if (it != icon_cache.constEnd())
        return *it;
    // Icons are white and take their colour from the control, so the cache
    // outlives theme changes.
    QImage image = prefetch_ ? prefetch_->icon(id, pixels) : QImage();
    if (image.isNull())
        image = IconArt::render(id, pixels);
    const QPixmap pixmap = QPixmap::fromImage(image);
    icon_cache.insert(key, pixmap);
    return pixmap;
}
