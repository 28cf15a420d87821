#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPair>
#include <QRectF>
#include <QSize>
#include <QSvgRenderer>

class QPainter;

// A picture of the card art kept as vector text and drawn at the size it
// lands on: a card 40 px wide gets a 40 px raster, never a shrunk large one,
// so small cards stay crisp. The last few sizes drawn are kept, since a board
// draws the same few card sizes frame after frame.
class CardTexture {
public:
    explicit CardTexture(const QByteArray &svg);
    CardTexture(const CardTexture &) = delete;
    CardTexture &operator=(const CardTexture &) = delete;

    bool valid() const { return renderer_.isValid(); }
    // Fills `target` with the picture, rasterised at the painter's device pixels.
    void draw(QPainter &painter, const QRectF &target) const;
    // The picture at exactly `pixels`, from the size cache.
    QImage image(const QSize &pixels) const;

private:
    static constexpr int kSizesKept = 12;
    mutable QSvgRenderer renderer_;
    mutable QList<QPair<QSize, QImage>> rasters_; // most recently used first
};
