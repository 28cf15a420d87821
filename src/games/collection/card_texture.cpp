#include "games/collection/card_texture.h"

#include <QPaintDevice>
#include <QPainter>
#include <QtMath>

CardTexture::CardTexture(const QByteArray &svg) : renderer_(svg) {}

QImage CardTexture::image(const QSize &pixels) const
{
    for (int i = 0; i < rasters_.size(); ++i)
        if (rasters_[i].first == pixels) {
            if (i > 0)
                rasters_.move(i, 0);
            return rasters_.front().second;
        }
    QImage raster(pixels, QImage::Format_ARGB32_Premultiplied);
    raster.fill(Qt::transparent);
    {
        QPainter p(&raster);
        p.setRenderHint(QPainter::Antialiasing);
        renderer_.render(&p, QRectF(QPointF(0, 0), QSizeF(pixels)));
    }
    rasters_.prepend({pixels, raster});
    if (rasters_.size() > kSizesKept)
        rasters_.removeLast();
    return raster;
}

void CardTexture::draw(QPainter &painter, const QRectF &target) const
{
    if (!valid() || target.width() <= 0 || target.height() <= 0)
        return;
    const QTransform t = painter.deviceTransform();
    // Turned or sheared pictures are drawn straight from the vectors.
    if (!qFuzzyIsNull(t.m12()) || !qFuzzyIsNull(t.m21()) || t.m11() <= 0 || t.m22() <= 0) {
        renderer_.render(&painter, target);
        return;
    }
    const QRectF device = t.mapRect(target);
    const QSize pixels(qMax(1, qRound(device.width())), qMax(1, qRound(device.height())));
    if (pixels.width() > 4096 || pixels.height() > 4096) {
        renderer_.render(&painter, target);
        return;
    }
    QImage raster = image(pixels);
    // Placed on whole device pixels with an identity world transform, so the
    // raster is copied one to one and never resampled. What the device
    // transform keeps without a world transform (the offset of a child widget
    // in its window's backing store, the pixel ratio) is undone here, or the
    // picture would land that far off.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    if (raster.devicePixelRatio() != ratio)
        raster.setDevicePixelRatio(ratio);
    painter.save();
    painter.resetTransform();
    const QTransform base = painter.deviceTransform();
    painter.drawImage(base.inverted().map(QPointF(qRound(device.x()), qRound(device.y()))), raster);
    painter.restore();
}
