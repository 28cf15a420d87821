#include "games/collection/card_raster.h"

#include <QHash>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QtMath>

#include <algorithm>
#include <vector>

namespace {

// About two boards of the largest cards in both decks.
constexpr qsizetype kBytesKept = 48 << 20;
// Per thread, like the pictures: the catalogue's covers are drawn off the main thread too.
thread_local qsizetype bytes_kept = 0;
thread_local quint64 uses = 0;

struct Entry {
    QImage image;
    quint64 used = 0;   // when it was last copied, counted in draws
};

QHash<QString, Entry> &cache()
{
    thread_local QHash<QString, Entry> pictures;
    return pictures;
}

// A card in flight lands on a new fraction of a pixel every frame and leaves a
// picture behind each time; the pictures longest unused go first, so the faces
// a board shows frame after frame stay.
void trim()
{
    QHash<QString, Entry> &pictures = cache();
    std::vector<std::pair<quint64, QString>> ages;
    ages.reserve(size_t(pictures.size()));
    for (auto it = pictures.cbegin(); it != pictures.cend(); ++it)
        ages.emplace_back(it->used, it.key());
    std::sort(ages.begin(), ages.end());
    for (const auto &[used, key] : ages) {
        if (bytes_kept <= kBytesKept / 2)
            break;
        bytes_kept -= pictures[key].image.sizeInBytes();
        pictures.remove(key);
    }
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
    // The exact fraction: the icons inside a face snap to whole pixels, and a
    // corner a hair off would snap some of them the other way.
    const double fx = device.x(), fy = device.y();
    const int left = int(std::floor(fx)), top = int(std::floor(fy));
    const int margin = int(std::ceil(spill * std::max(t.m11(), t.m22()))) + 1;
    const QString key = QStringLiteral("%1|%2x%3|%4,%5|%6,%7|%8")
                            .arg(face)
                            .arg(device.width())
                            .arg(device.height())
                            .arg(fx - left, 0, 'g', 17)
                            .arg(fy - top, 0, 'g', 17)
                            .arg(t.m11())
                            .arg(t.m22())
                            .arg(painter.font().key());
    QHash<QString, Entry> &pictures = cache();
    auto found = pictures.find(key);
    if (found == pictures.end()) {
        if (bytes_kept >= kBytesKept)
            trim();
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
        found = pictures.insert(key, Entry{picture, 0});
    }
    found->used = ++uses;
    // Copied one to one onto whole device pixels: the world transform is undone,
    // what the device keeps without it (a child widget's offset, the pixel
    // ratio) is mapped back.
    QImage picture = found->image;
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
