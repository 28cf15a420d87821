/*
 * Works out where an image cover lands on its card, rounds its corners and paints it, then builds
 * GameArt's image covers from those steps. A cover passes from the game's entry to a file name,
 * through image() to pixels, through a placement function to a source and a target rectangle, and
 * through draw() to the painter. prefetch() and image() share one table of running decodings
 * behind a mutex: the former adds entries, the latter takes them out. Unusable sizes become an
 * empty placement, for which draw() paints nothing.
 */
#include "app/catalogue/game_art_images.h"

#include "app/catalogue/catalogue.h"
#include "app/catalogue/game_art.h"
#include "foundation/app_paths.h"

#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>
#include <future>
#include <mutex>

namespace GameArtImages {

namespace {

QRectF inset_area(QSizeF control)
{
    return QRectF(INSET, INSET, control.width() - 2 * INSET, control.height() - 2 * INSET);
}

// The scale is a division by the image's size, and a control of 8 px or less on a side has nothing
// left inside the inset. Both cases must be caught before a ratio is taken.
bool usable(QSizeF image, QRectF target)
{
    return image.width() > 0 && image.height() > 0 && target.width() > 0 && target.height() > 0;
}

// The whole image scaled by the smaller ratio, centred in `area`.
Placement fitted(QSizeF image, QRectF area)
{
    if (!usable(image, area))
        return {};
    // A 400x300 image in a 200x100 area has the ratios 0.5 and 0.333; the smaller gives 133x100,
    // leaving about 33 px free on either side.
    const double scale = std::min(area.width() / image.width(), area.height() / image.height());
    const QSizeF drawn = image * scale;
    QRectF target(QPointF(), drawn);
    target.moveCenter(area.center());
    return {QRectF(QPointF(), image), target, drawn};
}

double smoothstep(double e0, double e1, double x)
{
    // Clamping first keeps the cubic within 0 to 1 outside the step; e0 and e1 must differ.
    const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

QImage load(const QString &relative)
{
    const QString path = AppPaths::asset(relative);
    if (!QFile::exists(path))
        return {};
    if (relative.endsWith(QLatin1String(".svg"))) {
        QSvgRenderer svg(path);
        // A drawing without a size of its own would give an empty image, on which no painter can
        // begin.
        if (!svg.isValid() || svg.defaultSize().isEmpty())
            return {};
        // Rendered at twice its own size, so the cover only ever scales it down.
        QImage out(svg.defaultSize() * 2, QImage::Format_ARGB32_Premultiplied);
        out.fill(Qt::transparent);
        QPainter p(&out);
        p.setRenderHint(QPainter::Antialiasing);
        svg.render(&p);
        return out;
    }
    QImageReader reader(path);
    // A failed read gives a null image, which stays null through the conversion. Premultiplied
    // pixels are what the mask in draw() counts on.
    return reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

Placement fill(QSizeF image, QSizeF control)
{
    const QRectF target = inset_area(control);
    if (!usable(image, target))
        return {};
    // A 400x300 image on a 208x108 control has a 200x100 target and the ratios 0.5 and 0.333. The
    // larger one makes the source 400x200, so 50 rows are lost at the top and 50 at the bottom.
    const double scale = std::max(target.width() / image.width(), target.height() / image.height());
    QRectF source(QPointF(), target.size() / scale);
    source.moveCenter(QPointF(image.width() / 2, image.height() / 2));
    return {source, target, target.size()};
}

Placement fit(QSizeF image, QSizeF control)
{
    return fitted(image, inset_area(control));
}

Placement fit_whole(QSizeF image, QSizeF control)
{
    Placement p = fitted(image, QRectF(QPointF(), control));
    // The empty size is the sign for draw() to paint straight to the card, without the mask.
    p.cover_size = QSizeF();
    return p;
}

double corner_mask(QPointF offset, QSizeF cover_size)
{
    // Signed distance to the rounded outline, negative inside. For a 100x60 cover, the offset (50,
    // 0) gives qx 7 and qy -23, so d is 0 and the factor 0.5; the corner (50, 30) gives 7 and 7,
    // so d is about 2.9 and the factor 0.
    const double qx = std::abs(offset.x()) - (cover_size.width() / 2 - CORNER_RADIUS);
    const double qy = std::abs(offset.y()) - (cover_size.height() / 2 - CORNER_RADIUS);
    const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
    const double d = outside + std::min(0.0, std::max(qx, qy)) - CORNER_RADIUS;
    return 1.0 - smoothstep(-EDGE, EDGE, d);
}

namespace {

// The decodings under way; start-up draws some covers on a worker.
QHash<QString, std::shared_future<QImage>> &decoding()
{
    // Built on first use. Hold decoding_lock() for as long as the returned reference is used.
    static QHash<QString, std::shared_future<QImage>> pending;
    return pending;
}

std::mutex &decoding_lock()
{
    static std::mutex lock;
    return lock;
}

// The file behind each image cover, as its game's entry names it.
QString cover_file(const QString &kind)
{
    const GameEntry *game = find_game(kind);
    return game && game->cover_image ? QString::fromLatin1(game->cover_image) : QString();
}

} // namespace

QImage image(const QString &relative_path)
{
    // Not kept: a card keeps the cover drawn from it, and the file is decoded again
    // only for a new size or theme, which is rare beside the megabytes it would hold.
    std::shared_future<QImage> pending;
    {
        const std::lock_guard<std::mutex> hold(decoding_lock());
        // Taking the entry out hands each prefetched picture over once, so the table does not hold
        // its pixels afterwards. A missing key gives a future that is not valid, and the file is
        // then decoded right here. The wait itself comes after the lock is released, so other
        // covers are not held up by a slow one.
        pending = decoding().take(relative_path);
    }
    return pending.valid() ? pending.get() : load(relative_path);
}

void prefetch(const QStringList &kinds)
{
    const std::lock_guard<std::mutex> hold(decoding_lock());
    for (const QString &kind : kinds) {
        const QString file = cover_file(kind);
        // Two kinds may name the same file, or a call may be repeated; a decoding already in the
        // table is left alone.
        if (file.isEmpty() || decoding().contains(file))
            continue;
        // The name is captured by value because the worker can outlive this loop.
        decoding().insert(file, std::async(std::launch::async, [file] { return load(file); }).share());
    }
}

void draw(QPainter &p, const QImage &picture, const Placement &placement)
{
    if (picture.isNull() || placement.empty())
        return;
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    // Scaled down by area first when much larger than shown, as mipmaps would,
    // so the painter's bilinear filter never skips source pixels.
    const double scale = placement.target.width() * dpr / placement.source.width();
    QImage source = picture;
    QRectF from = placement.source;
    // A 1000 px wide source shown 200 px wide at ratio 1 has scale 0.2. It is first reduced to 300
    // px, half as much again as needed, and the painter does the last step from 300 to 200.
    if (scale < 0.5) {
        const QSize smaller = (QSizeF(picture.size()) * scale * 1.5).toSize().expandedTo(QSize(1, 1));
        source = picture.scaled(smaller, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // Taken from the rounded size, separately for each axis, so that the source rectangle
        // still matches the reduced picture's real pixels.
        const double kx = double(smaller.width()) / picture.width(), ky = double(smaller.height()) / picture.height();
        from = QRectF(from.x() * kx, from.y() * ky, from.width() * kx, from.height() * ky);
    }
    if (placement.cover_size.isEmpty()) {
        p.save();
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(placement.target, source, from);
        p.restore();
        return;
    }
    // The mask is applied to the drawn pixels themselves, in a buffer covering
    // the target's device pixels, which is what a per-pixel material would do.
    const QRectF device(placement.target.topLeft() * dpr, placement.target.size() * dpr);
    // Rounded outwards to whole device pixels. A left edge at 4.5 with ratio 1.25 is 5.625: the
    // buffer starts at 5 and the picture is drawn 0.625 into it, keeping its exact position.
    const int x0 = int(std::floor(device.left())), y0 = int(std::floor(device.top()));
    const int x1 = int(std::ceil(device.right())), y1 = int(std::ceil(device.bottom()));
    QImage buffer(x1 - x0, y1 - y0, QImage::Format_ARGB32_Premultiplied);
    buffer.fill(Qt::transparent);
    {
        // The inner scope ends this painter before the loop below writes to the pixels directly.
        QPainter bp(&buffer);
        bp.setRenderHint(QPainter::SmoothPixmapTransform);
        bp.drawImage(device.translated(-x0, -y0), source, from);
    }
    QRectF cut(QPointF(), placement.cover_size);
    cut.moveCenter(placement.target.center());
    for (int y = 0; y < buffer.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(buffer.scanLine(y));
        for (int x = 0; x < buffer.width(); ++x) {
            // The middle of the device pixel, brought back to logical units, so radius and soft
            // edge look equally large at every pixel ratio.
            const QPointF centre((x0 + x + 0.5) / dpr, (y0 + y + 0.5) / dpr);
            const double k = corner_mask(centre - cut.center(), cut.size());
            if (k >= 1.0)
                continue;
            const QRgb c = row[x];
            // All four channels take the same factor because the colours are premultiplied;
            // lowering alpha alone would leave colours greater than their alpha. Adding 0.5 rounds
            // to the nearest value.
            row[x] = qRgba(int(qRed(c) * k + 0.5), int(qGreen(c) * k + 0.5), int(qBlue(c) * k + 0.5),
                           int(qAlpha(c) * k + 0.5));
        }
    }
    // Without the ratio the painter would take the buffer's device pixels for logical ones and
    // draw it too large.
    buffer.setDevicePixelRatio(dpr);
    p.drawImage(QPointF(x0 / dpr, y0 / dpr), buffer);
}

} // namespace GameArtImages

using namespace GameArtImages;

void GameArt::_draw_real_cover(QPainter &p, const CoverSpace &s, const QImage &image)
{
    draw(p, image, fill(image.size(), QSizeF(s.W, s.H)));
}

void GameArt::_draw_fitted_cover(QPainter &p, const CoverSpace &s, const QImage &image)
{
    draw(p, image, fit(image.size(), QSizeF(s.W, s.H)));
}

void GameArt::_draw_traffic_cover(QPainter &p, const CoverSpace &s)
{
    _draw_real_cover(p, s, image(cover_file(QStringLiteral("traffic"))));
}

void GameArt::_draw_nufets_cover(QPainter &p, const CoverSpace &s)
{
    _draw_fitted_cover(p, s, image(cover_file(QStringLiteral("nufets"))));
}

void GameArt::_draw_tower_cover(QPainter &p, const CoverSpace &s)
{
    _draw_fitted_cover(p, s, image(cover_file(QStringLiteral("tower"))));
}

void GameArt::_draw_nuts_cover(QPainter &p, const CoverSpace &s)
{
    // Fetched once and kept in a local, since both the placement and the drawing need it and a
    // second image() call would decode the file again.
    const QImage picture = image(cover_file(QStringLiteral("nuts")));
    draw(p, picture, fit_whole(picture.size(), QSizeF(s.W, s.H)));
}
