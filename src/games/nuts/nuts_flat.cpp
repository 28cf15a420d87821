#include "games/nuts/nuts_flat.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>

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

} // namespace

QImage render(const std::vector<NutsRenderer::Instance> &items, const NutsScene &scene)
{
    QImage image(scene.viewport_width(), scene.viewport_height(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    for (const NutsRenderer::Instance &item : items) {
        const QColor c = item.material.albedo;
        switch (item.mesh) {
        case NutsRenderer::SHADOW: {
            const QRectF r = box(scene, item.model, 1, 0, 1);
            QRadialGradient g(r.center(), r.width() / 2);
            g.setColorAt(0.36, QColor(1, 4, 5, 82));
            g.setColorAt(1, QColor(1, 4, 5, 0));
            p.setPen(Qt::NoPen);
            p.setBrush(g);
            p.drawEllipse(r);
            break;
        }
        case NutsRenderer::FOOTING: {
            const QRectF r = box(scene, item.model, 0.79f, 0.07f, 0.79f);
            p.setPen(QPen(c.darker(140), 1.5));
            p.setBrush(c);
            p.drawEllipse(r);
            break;
        }
        case NutsRenderer::ROD: {
            const QRectF r = box(scene, item.model, 0.185f, 0.92f, 0.0f);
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
            const QRectF r = box(scene, item.model, 0.68f, 0.2f, 0.68f);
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
    return image;
}

} // namespace nuts_flat
