#include "games/survival/survival_sprites.h"

#include "app/store/app_paths.h"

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
    for (const PosedPart &p : pose) {
        if (p.alpha <= 0 || p.name == hidden)
            continue;
        auto image = images.constFind(p.name);
        if (image == images.constEnd() || p.rect.isEmpty())
            continue;
        const QTransform full = SpriterPose::part_transform(p) * p.alignment * root;
        painter.setTransform(full);
        painter.setOpacity(std::min(1.0, p.alpha));
        // How wide the part lands on the device, whatever its turn.
        const double scale = std::sqrt(std::abs(full.determinant())) * painter.device()->devicePixelRatioF();
        const QImage &source = level_for(*image, p.rect.width() * scale);
        if (plain) {
            painter.drawImage(p.rect, source);
            continue;
        }
        // The few tints in use (offline, fallen) are made once per image, not every frame.
        static QHash<QPair<qint64, QRgb>, QImage> cache;
        const QPair<qint64, QRgb> key(source.cacheKey(), tint.rgba());
        auto found = cache.constFind(key);
        if (found == cache.constEnd()) {
            if (cache.size() > 512)
                cache.clear();
            found = cache.insert(key, tinted(source, tint));
        }
        painter.drawImage(p.rect, *found);
    }
    painter.setOpacity(1);
    painter.resetTransform();
}

} // namespace SurvivalSprites
