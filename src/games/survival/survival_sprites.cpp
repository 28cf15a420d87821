#include "games/survival/survival_sprites.h"

#include "foundation/app_paths.h"

#include <QHash>
#include <QPainter>
#include <QVector>

#include <cmath>

namespace {

QImage tinted(const QImage &source, const QColor &tint)
{
    QImage out = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&out);
    p.setCompositionMode(QPainter::CompositionMode_Multiply);
    p.fillRect(out.rect(), tint);
    p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    p.drawImage(0, 0, source);
    return out;
}

// Halvings of a part image, made on first use: a part is drawn from the smallest one
// still at least as large as it appears, so a frame samples few pixels and a far
// zoom does not shimmer.
const QImage &level_for(const QImage &image, double drawn_width)
{
    static QHash<qint64, QVector<QImage>> levels;
    QVector<QImage> &chain = levels[image.cacheKey()];
    if (chain.isEmpty())
        chain.push_back(image);
    int k = 0;
    while (true) {
        const QImage &current = chain[k];
        if (current.width() / 2.0 < drawn_width || current.width() < 8 || current.height() < 8)
            return chain[k];
        if (k + 1 >= chain.size())
            chain.push_back(current.scaled(std::max(1, current.width() / 2), std::max(1, current.height() / 2),
                                           Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        ++k;
    }
}

// A part as it lands on the device: its picture turned, scaled and tinted once,
// kept by the source picture, the tint and the linear part of its transform in
// steps of 1/64 (under a degree of turn for a part at its own size). A frame then
// copies each part straight onto whole device pixels instead of resampling it.
struct Placed {
    QImage image;
    QPointF offset;   // where the image's corner lies from the part's origin, device pixels
};

struct PlacedKey {
    qint64 source;
    QRgb tint;
    int m11, m12, m21, m22;
    bool operator==(const PlacedKey &o) const
    {
        return source == o.source && tint == o.tint && m11 == o.m11 && m12 == o.m12 && m21 == o.m21 && m22 == o.m22;
    }
};

size_t qHash(const PlacedKey &k, size_t seed = 0)
{
    return qHashMulti(seed, k.source, k.tint, k.m11, k.m12, k.m21, k.m22);
}

constexpr double kSteps = 64;
// A few hundred parts at a handful of zooms and turns; past this the table starts over.
constexpr qsizetype kBytesKept = 32 << 20;

const Placed &placed(const QImage &source, const QRectF &rect, const QTransform &linear, const QColor &tint,
                     bool plain)
{
    static QHash<PlacedKey, Placed> table;
    static qsizetype bytes = 0;
    const PlacedKey key{source.cacheKey(), plain ? 0u : tint.rgba(),       int(std::lround(linear.m11() * kSteps)),
                        int(std::lround(linear.m12() * kSteps)),           int(std::lround(linear.m21() * kSteps)),
                        int(std::lround(linear.m22() * kSteps))};
    auto found = table.constFind(key);
    if (found != table.constEnd())
        return *found;
    if (bytes > kBytesKept) {
        table.clear();
        bytes = 0;
    }
    const QTransform q(key.m11 / kSteps, key.m12 / kSteps, key.m21 / kSteps, key.m22 / kSteps, 0, 0);
    const QRectF box = q.mapRect(rect).adjusted(-1, -1, 1, 1);
    const QRect pixels(QPoint(int(std::floor(box.left())), int(std::floor(box.top()))),
                       QPoint(int(std::ceil(box.right())), int(std::ceil(box.bottom()))));
    Placed out;
    out.offset = pixels.topLeft();
    out.image = QImage(pixels.size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    out.image.fill(Qt::transparent);
    {
        QPainter p(&out.image);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setTransform(q * QTransform::fromTranslate(-pixels.left(), -pixels.top()));
        p.drawImage(rect, plain ? source : tinted(source, tint));
    }
    bytes += out.image.sizeInBytes();
    return *table.insert(key, out);
}

} // namespace

namespace SurvivalSprites {

QHash<QString, QImage> load(const QString &folder, const QStringList &names)
{
    QHash<QString, QImage> images;
    for (const QString &name : names) {
        QImage image(AppPaths::asset(folder + QLatin1Char('/') + name));
        // Premultiplied once here, so no draw converts the picture again.
        if (!image.isNull())
            images.insert(name, image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
    return images;
}

void draw(QPainter &painter, const Pose &pose, const QHash<QString, QImage> &images, const QTransform &root,
          const QColor &tint, const QString &hidden)
{
    const bool plain = tint == QColor(Qt::white);
    const qreal ratio = painter.device()->devicePixelRatioF();
    painter.resetTransform();
    // What the device adds under an identity world transform: the pixel ratio,
    // a child widget's offset in its window.
    const QTransform base = painter.deviceTransform();
    const QTransform from_device = base.inverted();
    const bool straight = qFuzzyIsNull(base.m12()) && qFuzzyIsNull(base.m21());
    for (const PosedPart &p : pose) {
        if (p.alpha <= 0 || p.name == hidden)
            continue;
        auto image = images.constFind(p.name);
        if (image == images.constEnd() || p.rect.isEmpty())
            continue;
        const QTransform full = SpriterPose::part_transform(p) * p.alignment * root;
        painter.setOpacity(std::min(1.0, p.alpha));
        // How wide the part lands on the device, whatever its turn.
        const double scale = std::sqrt(std::abs(full.determinant())) * ratio;
        const QImage &source = level_for(*image, p.rect.width() * scale);
        if (!straight) {
            painter.setTransform(full);
            painter.drawImage(p.rect, plain ? source : tinted(source, tint));
            painter.resetTransform();
            continue;
        }
        const QTransform device = full * base;
        const QTransform linear(device.m11(), device.m12(), device.m21(), device.m22(), 0, 0);
        const Placed &part = placed(source, p.rect, linear, tint, plain);
        const QPointF corner = QPointF(device.dx(), device.dy()) + part.offset;
        const QPointF at = from_device.map(QPointF(std::round(corner.x()), std::round(corner.y())));
        if (part.image.devicePixelRatio() == ratio) {
            painter.drawImage(at, part.image);
        } else {
            QImage picture = part.image;
            picture.setDevicePixelRatio(ratio);
            painter.drawImage(at, picture);
        }
    }
    painter.setOpacity(1);
    painter.resetTransform();
}

} // namespace SurvivalSprites
