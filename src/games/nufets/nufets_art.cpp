#include "games/nufets/nufets_art.h"

#include "foundation/app_paths.h"

#include <QCoreApplication>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <future>
#include <vector>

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

// The pictures as cut, with the halving chain of each: the picture halved,
// that halved again, and so on. Every reduction starts from the smallest link
// still at least twice its size, so sizes close to one another share the
// costly first halvings, and the chains are made with the pictures, off the
// first frame.
struct Textures {
    bool loaded = false;
    QImage forest, strip, branch, plaque;
    std::array<QImage, 4> sprites;
    QHash<qint64, std::vector<QImage>> halvings;
    QHash<QString, QImage> reductions;
};

Textures &textures()
{
    static Textures t;
    return t;
}

// The load started ahead, while the detail page shows.
std::future<Textures> &pending()
{
    static std::future<Textures> f;
    return f;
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

// Halvings of `image` down to about the smallest size a board draws it at.
std::vector<QImage> halve(const QImage &image)
{
    std::vector<QImage> chain;
    QImage step = image;
    while (!step.isNull() && step.width() >= 64 && step.height() >= 64) {
        step = step.scaled(step.size() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        chain.push_back(step);
    }
    return chain;
}

// A picture as cut, with its halving chain.
struct Piece {
    QImage image;
    std::vector<QImage> chain;
};

Piece piece(QImage image)
{
    Piece p{std::move(image), {}};
    p.chain = halve(p.image);
    return p;
}

// Reads, cuts and halves; touches nothing shared, so it may run on another
// thread. The four files are decoded side by side: one after another they take
// several times as long as the largest alone, and the board waits for them all.
Textures load()
{
    auto sheet = std::async(std::launch::async, [] {
        const QImage picture = read(NufetsArt::SHEET);
        std::array<Piece, 4> sprites;
        for (size_t i = 0; i < NufetsArt::SPRITE_REGIONS.size(); ++i)
            sprites[i] = piece(cut(picture, NufetsArt::SPRITE_REGIONS[i]));
        return sprites;
    });
    auto branch = std::async(std::launch::async, [] { return piece(cut(read(NufetsArt::LIMB), NufetsArt::BRANCH_REGION)); });
    auto plaque = std::async(std::launch::async, [] { return piece(cut(read(NufetsArt::PLAQUE), NufetsArt::PLAQUE_REGION)); });
    const QImage forest_picture = read(NufetsArt::FOREST);
    const Piece forest = piece(forest_picture);
    const Piece strip = piece(cut(forest_picture, NufetsArt::TRAY_STRIP));

    Textures t;
    t.loaded = true;
    auto keep = [&t](QImage &into, const Piece &p) {
        into = p.image;
        t.halvings.insert(into.cacheKey(), p.chain);
    };
    keep(t.forest, forest);
    keep(t.strip, strip);
    const std::array<Piece, 4> sprites = sheet.get();
    for (size_t i = 0; i < sprites.size(); ++i)
        keep(t.sprites[i], sprites[i]);
    keep(t.branch, branch.get());
    keep(t.plaque, plaque.get());
    return t;
}

} // namespace

void NufetsArt::prepare_ahead()
{
    if (textures().loaded || pending().valid())
        return;
    pending() = std::async(std::launch::async, load);
    // A program that quits at once waits for the load while Qt still stands.
    static bool waits = false;
    if (!waits) {
        waits = true;
        qAddPostRoutine([] {
            if (pending().valid())
                pending().wait();
        });
    }
}

void NufetsArt::prepare()
{
    Textures &t = textures();
    if (t.loaded)
        return;
    t = pending().valid() ? pending().get() : load();
}

bool NufetsArt::ready()
{
    prepare();
    const Textures &t = textures();
    return !t.forest.isNull() && !t.branch.isNull() && !t.plaque.isNull() && !t.sprites[0].isNull();
}

bool NufetsArt::arrived()
{
    return textures().loaded
        || (pending().valid() && pending().wait_for(std::chrono::seconds(0)) == std::future_status::ready);
}

const QImage &NufetsArt::forest() { prepare(); return textures().forest; }
QSize NufetsArt::forest_size()
{
    if (textures().loaded || !pending().valid())
        return forest().size();
    static const QSize header = QImageReader(AppPaths::asset(FOREST)).size();
    return header;
}

const QImage &NufetsArt::tray_strip() { prepare(); return textures().strip; }
const std::array<QImage, 4> &NufetsArt::sprites() { prepare(); return textures().sprites; }
const QImage &NufetsArt::branch() { prepare(); return textures().branch; }
const QImage &NufetsArt::plaque() { prepare(); return textures().plaque; }

namespace {

QString reduction_key(const QImage &image, QSize size)
{
    return QStringLiteral("%1:%2x%3").arg(image.cacheKey()).arg(size.width()).arg(size.height());
}

bool reduces(const QImage &image, QSize size)
{
    return !image.isNull() && !size.isEmpty() && (size.width() < image.width() || size.height() < image.height());
}

void keep_reduction(const QString &key, const QImage &reduced)
{
    QHash<QString, QImage> &cache = textures().reductions;
    // A window being resized asks for many sizes; keep the cache from growing without end.
    if (cache.size() > 160)
        cache.clear();
    cache.insert(key, reduced);
}

// Only reads the pictures and their chains, so several may run at once.
QImage reduce(const QImage &image, QSize size)
{
    // Halving first, as mipmaps do, keeps thin lines of the large pictures from breaking up.
    QImage step = image;
    const auto chain = textures().halvings.constFind(image.cacheKey());
    for (size_t k = 0; step.width() > size.width() * 2 && step.height() > size.height() * 2; ++k) {
        if (chain != textures().halvings.constEnd() && k < chain->size())
            step = (*chain)[k];
        else
            step = step.scaled(step.size() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return step.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Where draw() notes what it would reduce instead of drawing, or null; per thread.
std::vector<std::pair<QImage, QSize>> *&collecting()
{
    static thread_local std::vector<std::pair<QImage, QSize>> *into = nullptr;
    return into;
}

// Whether draw() on this thread reduces without the shared cache.
bool &uncached()
{
    static thread_local bool on = false;
    return on;
}

} // namespace

QImage NufetsArt::scaled(const QImage &image, QSize size)
{
    if (image.isNull() || size.isEmpty())
        return QImage();
    // Reductions only: a size at or above the picture draws the picture itself.
    if (!reduces(image, size))
        return image;
    const QString key = reduction_key(image, size);
    const QHash<QString, QImage> &cache = textures().reductions;
    auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;
    const QImage out = reduce(image, size);
    keep_reduction(key, out);
    return out;
}

NufetsArt::Uncached::Uncached() : was_(uncached())
{
    uncached() = true;
}

NufetsArt::Uncached::~Uncached()
{
    uncached() = was_;
}

void NufetsArt::collect(std::vector<std::pair<QImage, QSize>> *into)
{
    collecting() = into;
}

void NufetsArt::reduce_all(const std::vector<std::pair<QImage, QSize>> &wanted)
{
    std::vector<std::pair<QString, std::future<QImage>>> work;
    for (const auto &[image, size] : wanted) {
        if (!reduces(image, size))
            continue;
        QString key = reduction_key(image, size);
        if (textures().reductions.contains(key)
            || std::any_of(work.begin(), work.end(), [&key](const auto &w) { return w.first == key; }))
            continue;
        work.emplace_back(std::move(key), std::async(std::launch::async, reduce, image, size));
    }
    for (auto &[key, result] : work)
        keep_reduction(key, result.get());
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
    if (collecting()) {
        collecting()->emplace_back(image, whole);
        return;
    }
    const QImage reduced = !uncached() ? scaled(image, whole) : reduces(image, whole) ? reduce(image, whole) : image;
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
