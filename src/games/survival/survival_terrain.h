#pragma once

#include <QHash>
#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVector>

#include <cstdint>
#include <map>
#include <tuple>

class QPainter;

// The arena's ground: 100-unit tiles chosen by a hash of the cell, so the same
// world always looks the same and no map is stored. Border cells straddle the
// world's edges; beyond them lies the bare background.
class SurvivalTerrain {
public:
    static constexpr double TILE_SIZE = 100;

    struct Detail {
        QString texture;
        QPointF offset;   // world units from the cell centre
        double size = 0;  // world units
    };
    struct Cell {
        QString texture;  // "" for a void cell
        QVector<Detail> details;
        QString border;   // border id, "" inside
    };

    SurvivalTerrain();

    // A value in [0, 1) in steps of 0.0001, from 64-bit integer arithmetic.
    static double roll(QPoint cell, std::int64_t salt);
    // "void" outside the world, an edge or outer-corner id on its rim, "" inside.
    static QString border_id(QPoint cell, int last);
    // The cell's images (cached; the cache lives as long as the terrain).
    const Cell &cell_data(QPoint cell, int last);
    void render(QPainter &canvas, QPointF camera, const QRectF &field, double scale_world, double world_size);

    std::size_t cached_cells() const { return cache_.size(); }

private:
    // The tinted image of `texture` at `pixels` square, made once per size.
    const QImage &scaled(const QString &texture, int pixels);

    QHash<QString, QImage> tinted_;   // texture → tinted full-size image
    QHash<QString, QImage> sized_;    // texture + size → image at that size
    std::map<std::tuple<int, int, int>, Cell> cache_;
};
