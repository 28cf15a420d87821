#include "games/nuts/nuts_flat.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <cstring>

namespace nuts_flat {

namespace {

// The screen box of a local box (±rx, ±ry, ±rz) placed by `model`.
QRectF box(const NutsScene &scene, const QMatrix4x4 &model, float rx, float ry, float rz)
{
    double l = 1e9, r = -1e9, t = 1e9, b = -1e9;
    for (int sx : {-1, 1})
        for (int sy : {-1, 1})
            for (int sz : {-1, 1}) {
                const QPointF p = scene.project(model.map(QVector3D(sx * rx, sy * ry, sz * rz)));
                l = std::min(l, p.x());
                r = std::max(r, p.x());
                t = std::min(t, p.y());
                b = std::max(b, p.y());
            }
    return QRectF(QPointF(l, t), QPointF(r, b));
}

// The screen box of an item's shape; empty for an item drawn flat as nothing.
QRectF shape_box(const NutsRenderer::Instance &item, const NutsScene &scene)
{
    switch (item.mesh) {
    case NutsRenderer::SHADOW:
        return box(scene, item.model, 1, 0, 1);
    case NutsRenderer::FOOTING:
        return box(scene, item.model, 0.79f, 0.07f, 0.79f);
    case NutsRenderer::ROD:
        return box(scene, item.model, 0.185f, 0.92f, 0.0f);
    case NutsRenderer::NUT:
        return box(scene, item.model, 0.68f, 0.2f, 0.68f);
    default:
        return {};
    }
}

void draw(QPainter &p, const NutsRenderer::Instance &item, const QRectF &r)
{
    const QColor c = item.material.albedo;
    switch (item.mesh) {
    case NutsRenderer::SHADOW: {
        QRadialGradient g(r.center(), r.width() / 2);
        g.setColorAt(0.36, QColor(1, 4, 5, 82));
        g.setColorAt(1, QColor(1, 4, 5, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(r);
        break;
    }
    case NutsRenderer::FOOTING: {
        p.setPen(QPen(c.darker(140), 1.5));
        p.setBrush(c);
        p.drawEllipse(r);
        break;
    }
    case NutsRenderer::ROD: {
        QLinearGradient g(r.topLeft(), r.topRight());
        g.setColorAt(0, c.darker(125));
        g.setColorAt(0.4, c.lighter(115));
        g.setColorAt(1, c.darker(140));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(r, r.width() / 2, r.width() / 2);
        break;
    }
    case NutsRenderer::NUT: {
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, c.lighter(125));
        g.setColorAt(1, c.darker(135));
        p.setPen(QPen(c.darker(160), 1));
        p.setBrush(g);
        p.drawRoundedRect(r, r.height() / 3, r.height() / 3);
        break;
    }
    default:
        break;
    }
}

} // namespace

QImage render(const std::vector<NutsRenderer::Instance> &items, const NutsScene &scene, int bands, QImage reuse)
{
    const QSize size(scene.viewport_width(), scene.viewport_height());
    const QImage::Format format = QImage::Format_ARGB32_Premultiplied;
    QImage image = reuse.size() == size && reuse.format() == format && reuse.isDetached() ? std::move(reuse)
                                                                                          : QImage(size, format);
    if (image.isNull())
        return image;
    // Two halves take the picture from about 6 ms to under 4; more bands gain
    // nothing, each setting up every item that crosses it again.
    if (bands <= 0)
        bands = std::min(QThread::idealThreadCount(), 2);
    bands = std::clamp(bands, 1, std::max(1, image.height() / 64));
    std::vector<QRectF> shapes;
    shapes.reserve(items.size());
    for (const NutsRenderer::Instance &item : items)
        shapes.push_back(shape_box(item, scene));
    uchar *bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    // Each band of rows is painted on its own thread, every item that reaches it in
    // the same order. Each painter sees the whole picture, clipped to its rows: in
    // a picture of the band alone the gradients would round a little differently.
    auto paint_rows = [&](int top, int bottom) {
        // Cleared band by band too: a fresh picture's memory is first touched here,
        // which costs about as much as painting it.
        std::memset(bits + qsizetype(top) * stride, 0, size_t(stride) * size_t(bottom - top));
        QImage whole(bits, image.width(), image.height(), stride, image.format());
        QPainter p(&whole);
        p.setRenderHint(QPainter::Antialiasing);
        if (bands > 1)
            p.setClipRect(QRect(0, top, image.width(), bottom - top));
        for (std::size_t i = 0; i < items.size(); ++i) {
            // With room for the pen and the antialiased edge.
            const QRectF reach = shapes[i].adjusted(-2, -2, 2, 2);
            if (reach.bottom() >= top && reach.top() <= bottom)
                draw(p, items[i], shapes[i]);
        }
    };
    const int h = image.height();
    // Qt splits every large fill across its global thread pool and waits for the
    // pieces, unless the painting thread is one of the pool's own: for the shapes
    // of a band that hand-over costs more than the fill (some thirty of them in the
    // first frame of a board). So the bands are painted on the pool's threads.
    QThreadPool *pool = QThreadPool::globalInstance();
    if (pool->contains(QThread::currentThread())) {
        for (int k = 0; k < bands; ++k)
            paint_rows(h * k / bands, h * (k + 1) / bands);
        return image;
    }
    QSemaphore painted;
    for (int k = 0; k < bands; ++k)
        pool->start([&paint_rows, &painted, top = h * k / bands, bottom = h * (k + 1) / bands] {
            paint_rows(top, bottom);
            painted.release();
        });
    painted.acquire(bands);
    return image;
}

} // namespace nuts_flat
