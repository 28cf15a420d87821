/*
 * Renders an SVG into a pyramid of images once, in the constructor; draw() then picks a level
 * through level_for() and lets QPainter scale it the rest of the way.
 */
#include "app/ui/nuf_texture.h"

#include <QPainter>
#include <QSvgRenderer>

#include <cmath>

NufTexture::NufTexture(const QByteArray &svg, QSize pixels)
{
    QSvgRenderer renderer(svg);
    // An unreadable drawing or an empty size leaves levels_ empty, which draw() checks before
    // indexing it.
    if (!renderer.isValid() || pixels.isEmpty())
        return;
    QImage full(pixels, QImage::Format_ARGB32_Premultiplied);
    full.fill(Qt::transparent);
    {
        QPainter p(&full);
        p.setRenderHint(QPainter::Antialiasing);
        renderer.render(&p, QRectF(QPointF(0, 0), QSizeF(pixels)));
    }
    levels_.push_back(full);
    // Stops once either side is 8 or less, so no side is halved to zero: 100x40 gives 50x20,
    // 25x10, 12x5.
    while (levels_.last().width() > 8 && levels_.last().height() > 8) {
        const QImage &last = levels_.last();
        levels_.push_back(last.scaled(last.width() / 2, last.height() / 2, Qt::IgnoreAspectRatio,
                                      Qt::SmoothTransformation));
    }
}

int NufTexture::level_for(double device_width) const
{
    int level = 0;
    // With widths 100, 50 and 25, a target of 30 takes 50; one of 200 stays at level 0.
    while (level + 1 < levels_.size() && levels_[level + 1].width() >= device_width)
        ++level;
    return level;
}

void NufTexture::draw(QPainter &p, const QRectF &target) const
{
    if (levels_.isEmpty() || target.isEmpty())
        return;
    // The width the target lands on in device pixels, whatever the rotation.
    const QTransform t = p.deviceTransform();
    const double scale = std::hypot(t.m11(), t.m12());
    const QImage &image = levels_[level_for(target.width() * scale)];
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, image);
    p.restore();
}
