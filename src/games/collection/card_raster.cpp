#include "games/collection/card_raster.h"

#include <QHash>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QtMath>

namespace {

// About two boards of the largest cards in both decks.
constexpr qsizetype kBytesKept = 48 << 20;
qsizetype bytes_kept = 0;

QHash<QString, QImage> &cache()
{
    static QHash<QString, QImage> pictures;
    return pictures;
}

} // namespace

namespace CardRaster {

void draw(QPainter &painter, const QRectF &rect, const QString &face, double spill, const Paint &paint)
{
    const QTransform t = painter.deviceTransform();
    const bool straight = qFuzzyIsNull(t.m12()) && qFuzzyIsNull(t.m21()) && t.m11() > 0 && t.m22() > 0;
    // Under a group opacity each shape of a face blends on its own; a copied picture would blend once.
    if (!straight || painter.opacity() < 1 || rect.width() <= 0 || rect.height() <= 0 || rect.width() > 1024 ||
        rect.height() > 1024) {
        paint(painter, rect);
        return;
    }
    const QRectF device = t.mapRect(rect);
    const double fx = std::floor(device.x() * 4 + 0.5) / 4, fy = std::floor(device.y() * 4 + 0.5) / 4;
    const int left = int(std::floor(fx)), top = int(std::floor(fy));
    const int margin = int(std::ceil(spill * std::max(t.m11(), t.m22()))) + 1;
    const QString key = QStringLiteral("%1|%2x%3|%4,%5|%6,%7|%8")
                            .arg(face)
                            .arg(device.width())
                            .arg(device.height())
                            .arg(fx - left)
                            .arg(fy - top)
                            .arg(t.m11())
                            .arg(t.m22())
                            .arg(painter.font().key());
    QHash<QString, QImage> &pictures = cache();
    auto found = pictures.constFind(key);
    if (found == pictures.constEnd()) {
        if (bytes_kept >= kBytesKept) {
            pictures.clear();
            bytes_kept = 0;
        }
        const QSize pixels(int(std::ceil(device.width() + 1)) + 2 * margin,
                           int(std::ceil(device.height() + 1)) + 2 * margin);
        QImage picture(pixels, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        {
            QPainter p(&picture);
            p.setRenderHints(painter.renderHints());
            p.setFont(painter.font());
            p.setPen(painter.pen());
            p.setBrush(painter.brush());
            p.translate(margin + (fx - left), margin + (fy - top));
            p.scale(t.m11(), t.m22());
            p.translate(-rect.topLeft());
            paint(p, rect);
        }
        bytes_kept += picture.sizeInBytes();
        found = pictures.insert(key, picture);
    }
    // Copied one to one onto whole device pixels: the world transform is undone,
    // what the device keeps without it (a child widget's offset, the pixel
    // ratio) is mapped back.
    QImage picture = *found;
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    if (picture.devicePixelRatio() != ratio)
        picture.setDevicePixelRatio(ratio);
    painter.save();
    painter.resetTransform();
    const QTransform base = painter.deviceTransform();
    painter.drawImage(base.inverted().map(QPointF(left - margin, top - margin)), picture);
    painter.restore();
}

int size()
{
    return int(cache().size());
}

void clear()
{
    cache().clear();
    bytes_kept = 0;
}

} // namespace CardRaster
