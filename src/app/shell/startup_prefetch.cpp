#include "app/shell/startup_prefetch.h"

#include "app/ui/icon_art.h"
#include "app/ui/shell_widgets.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

namespace {
QString key(const QString &id, int pixels)
{
    return id + QString::number(pixels);
}
} // namespace

StartupPrefetch::StartupPrefetch(const QString &background_path, QSize window, const std::vector<IconRequest> &icons)
{
    background_ = std::async(std::launch::async, [background_path, window] {
        Background b;
        // Read as PNG outright: guessing the format would first scan every image
        // plugin installed, which costs more than the decoding itself.
        QFile file(background_path);
        if (!file.open(QIODevice::ReadOnly))
            return b;
        QByteArray bytes = file.readAll();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "png");
        reader.setAutoDetectImageFormat(false);
        b.picture = reader.read();
        b.covering = CoverImage::cover(b.picture, window);
        return b;
    });
    // One thread for all icons: each takes a fraction of a millisecond, less than
    // starting a thread of its own.
    icons_ = std::async(std::launch::async, [icons] {
                 QHash<QString, QImage> done;
                 for (const IconRequest &r : icons)
                     done.insert(key(r.id, r.pixels), IconArt::render(r.id, r.pixels));
                 return done;
             }).share();
}

StartupPrefetch::Background StartupPrefetch::background()
{
    return background_.valid() ? background_.get() : Background{};
}

QImage StartupPrefetch::icon(const QString &id, int pixels)
{
    return icons_.valid() ? icons_.get().value(key(id, pixels)) : QImage();
}
