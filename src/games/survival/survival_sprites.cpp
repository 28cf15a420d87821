#include "games/survival/survival_sprites.h"

#include "app/store/app_paths.h"

#include <QPainter>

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

} // namespace

namespace SurvivalSprites {

QHash<QString, QImage> load(const QString &folder, const QStringList &names)
{
    QHash<QString, QImage> images;
    for (const QString &name : names) {
        QImage image(AppPaths::asset(folder + QLatin1Char('/') + name));
        if (!image.isNull())
            images.insert(name, image);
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
        painter.setTransform(SpriterPose::part_transform(p) * p.alignment * root);
        painter.setOpacity(std::min(1.0, p.alpha));
        painter.drawImage(p.rect, plain ? *image : tinted(*image, tint));
    }
    painter.setOpacity(1);
    painter.resetTransform();
}

} // namespace SurvivalSprites
