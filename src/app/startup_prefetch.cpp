/*
 * Starts decoding the background and rendering the requested icons on worker threads at
 * construction, then hands out the results on request, waiting for those not ready yet. The
 * workers make QImage objects, since QPixmap belongs to the GUI thread.
 */
#include "app/startup_prefetch.h"

#include "app/icon_art.h"
#include "app/shell_widgets.h"

namespace {
// Names one size of one icon, so "user" at 28 pixels is stored under "user28".
QString key(const QString &id, int pixels)
{
    return id + QString::number(pixels);
}
} // namespace

StartupPrefetch::StartupPrefetch(const QString &background_path, QSize window, const std::vector<IconRequest> &icons)
{
    // Captured by value: the task may still run after the constructor's arguments are gone.
    background_ = std::async(std::launch::async, [background_path, window] {
        Background b;
        b.picture = QImage(background_path);
        b.covering = CoverImage::cover(b.picture, window);
        return b;
    });
    for (const IconRequest &r : icons) {
        const QString id = r.id;
        const int pixels = r.pixels;
        icons_.insert(key(id, pixels),
                      std::async(std::launch::async, [id, pixels] { return IconArt::render(id, pixels); }).share());
    }
}

StartupPrefetch::~StartupPrefetch()
{
    // Futures from std::async join in their destructors; nothing outlives this object.
}

StartupPrefetch::Background StartupPrefetch::background()
{
    return background_.valid() ? background_.get() : Background{};
}

// Blocks while that icon is being drawn. An id and size pair that was not requested up front gives
// a null image at once and starts no work.
QImage StartupPrefetch::icon(const QString &id, int pixels)
{
    auto it = icons_.constFind(key(id, pixels));
    return it == icons_.constEnd() ? QImage() : it->get();
}
