#include "games/nufets/nufets_art.h"

#include "app/store/app_paths.h"

#include <QImageReader>
#include <QPainter>

#include <cmath>

const QString NufetsArt::FOREST = QStringLiteral("nufets/forest.webp");
const QString NufetsArt::SHEET = QStringLiteral("nufets/nufs.png");
const QString NufetsArt::LIMB = QStringLiteral("nufets/branch.png");
const QString NufetsArt::PLAQUE = QStringLiteral("nufets/load-plaque.png");
const QRect NufetsArt::TRAY_STRIP(630, 1250, 350, 286);
const std::array<QRect, 4> NufetsArt::SPRITE_REGIONS{
    QRect(110, 84, 470, 501), QRect(658, 98, 490, 487), QRect(93, 651, 510, 520), QRect(637, 620, 552, 552)};
const QRect NufetsArt::BRANCH_REGION(44, 177, 2091, 465);
const QRect NufetsArt::PLAQUE_REGION(45, 172, 1966, 401);

namespace {

struct Textures {
    bool loaded = false;
    QImage forest, strip, branch, plaque;
    std::array<QImage, 4> sprites;
    QHash<QString, QImage> reductions;
};

Textures &textures()
{
    static Textures t;
    return t;
}

QImage read(const QString &relative)
{
    QImageReader reader(AppPaths::asset(relative));
    return reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// A region copied out on its own, so sampling at its edges never reaches a neighbour.
QImage cut(const QImage &picture, const QRect &region)
{
    return picture.isNull() ? QImage() : picture.copy(region.intersected(picture.rect()));
}

} // namespace

void NufetsArt::prepare()
{
    Textures &t = textures();
    if (t.loaded)
        return;
    t.loaded = true;
    t.forest = read(FOREST);
    t.strip = cut(t.forest, TRAY_STRIP);
    const QImage sheet = read(SHEET);
    for (size_t i = 0; i < SPRITE_REGIONS.size(); ++i)
        t.sprites[i] = cut(sheet, SPRITE_REGIONS[i]);
    t.branch = cut(read(LIMB), BRANCH_REGION);
    t.plaque = cut(read(PLAQUE), PLAQUE_REGION);
}

bool NufetsArt::ready()
{
    prepare();
    const Textures &t = textures();
    return !t.forest.isNull() && !t.branch.isNull() && !t.plaque.isNull() && !t.sprites[0].isNull();
}

const QImage &NufetsArt::forest() { prepare(); return textures().forest; }
const QImage &NufetsArt::tray_strip() { prepare(); return textures().strip; }
const std::array<QImage, 4> &NufetsArt::sprites() { prepare(); return textures().sprites; }
const QImage &NufetsArt::branch() { prepare(); return textures().branch; }
const QImage &NufetsArt::plaque() { prepare(); return textures().plaque; }

QImage NufetsArt::scaled(const QImage &image, QSize size)
{
    if (image.isNull() || size.isEmpty())
        return QImage();
    // Reductions only: a size at or above the picture draws the picture itself.
    if (size.width() >= image.width() && size.height() >= image.height())
        return image;
    QHash<QString, QImage> &cache = textures().reductions;
    const QString key = QStringLiteral("%1:%2x%3").arg(image.cacheKey()).arg(size.width()).arg(size.height());
    auto it = cache.find(key);
    if (it != cache.end())
        return *it;
    // A window being resized asks for many sizes; keep the cache from growing without end.
    if (cache.size() > 160)
        cache.clear();
    // Halving first, as mipmaps do, keeps thin lines of the large pictures from breaking up.
    QImage step = image;
    while (step.width() > size.width() * 2 && step.height() > size.height() * 2)
        step = step.scaled(step.size() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage out = step.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    cache.insert(key, out);
    return out;
}

void NufetsArt::draw(QPainter &canvas, const QImage &image, const QRectF &target)
{
    draw(canvas, image, target, QRectF(image.rect()));
}

void NufetsArt::draw(QPainter &canvas, const QImage &image, const QRectF &target, const QRectF &source)
{
    if (image.isNull() || target.isEmpty() || source.isEmpty())
        return;
    const qreal dpr = canvas.device() ? canvas.device()->devicePixelRatioF() : 1.0;
    // The scale the painter's transform applies, so rotated and scaled frames stay sharp too.
    const QTransform &m = canvas.worldTransform();
    const double zoom = std::sqrt(std::abs(m.determinant())) * dpr;
    const double kx = target.width() * zoom / source.width(), ky = target.height() * zoom / source.height();
    const QSize whole(std::max(1, int(std::ceil(image.width() * kx))), std::max(1, int(std::ceil(image.height() * ky))));
    const QImage reduced = scaled(image, whole);
    const double rx = double(reduced.width()) / image.width(), ry = double(reduced.height()) / image.height();
    canvas.save();
    canvas.setRenderHint(QPainter::SmoothPixmapTransform);
    canvas.drawImage(target, reduced,
                     QRectF(source.x() * rx, source.y() * ry, source.width() * rx, source.height() * ry));
    canvas.restore();
}

void NufetsArt::nuf(QPainter &canvas, int type, QPointF feet, double width, double opacity, double tilt)
{
    const std::array<QImage, 4> &all = sprites();
    if (type < 0 || type >= int(all.size()) || all[type].isNull() || width <= 0)
        return;
    const QImage &sprite = all[type];
    const double height = width * sprite.height() / sprite.width();
    canvas.save();
    canvas.translate(feet);
    canvas.rotate(tilt * 180.0 / M_PI);
    canvas.setOpacity(canvas.opacity() * opacity);
    draw(canvas, sprite, QRectF(-width / 2, -height, width, height));
    canvas.restore();
}
