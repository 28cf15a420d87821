#pragma once

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QVector>

class QPainter;

// A vector drawing rasterised once at a fixed size, with a chain of halved
// copies beside it. Drawing picks the smallest copy still at least as large as
// the target on the device, so a bird shrunk to a few dozen pixels is filtered
// from a near size instead of sampled from the full one and stays smooth.
class NufTexture {
public:
    NufTexture() = default;
    NufTexture(const QByteArray &svg, QSize pixels);

    bool isNull() const { return levels_.isEmpty(); }
    QSize size() const { return levels_.isEmpty() ? QSize() : levels_.first().size(); }
    const QImage &image(int level = 0) const { return levels_.at(level); }
    int levels() const { return int(levels_.size()); }

    // The copy drawn for a target `device_width` pixels wide.
    int level_for(double device_width) const;
    // Fills `target` (in the painter's coordinates, any transform) with the picture.
    void draw(QPainter &p, const QRectF &target) const;

private:
    QVector<QImage> levels_;
};
