/*
 * Paints the arena's ground without a stored map: tiles, variants and small details follow from
 * hashes of the cell coordinates. `render` works out which cells the view covers, asks `cell_data`
 * what lies in them and `scaled` for the images to paint. Three tables carry results from frame to
 * frame: cells by position and world size, tinted source images, and images at a given pixel size.
 * A reference from `scaled` is good only until its next call, which may clear or grow the table;
 * cells stay where they are once made.
 */
#include "games/survival/survival_terrain.h"

#include "foundation/app_paths.h"

#include <QPainter>

#include <cmath>

namespace {

const QString kFolder = QStringLiteral("survival/terrain-grass-void/");
// Multiplied into every ground image, so the figures stand out from the grass.
constexpr double TINT[3] = {0.85, 0.92, 0.96};

// Counts from zero in code but from 01 in file names: "grass" with 0 gives "grass-01.png".
QString numbered(const char *stem, int n)
{
    return QStringLiteral("%1-%2.png").arg(QLatin1String(stem)).arg(n + 1, 2, 10, QLatin1Char('0'));
}

QImage tint(QImage image)
{
    // Premultiplied colours stay valid because the factors are below 1, so no channel can rise
    // above its alpha. Opaque white becomes 216, 234, 244. A null image has no rows and comes back
    // null.
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = row[x];
            row[x] = qRgba(int(qRed(p) * TINT[0]), int(qGreen(p) * TINT[1]), int(qBlue(p) * TINT[2]), qAlpha(p));
        }
    }
    return image;
}

} // namespace

SurvivalTerrain::SurvivalTerrain() = default;

double SurvivalTerrain::roll(QPoint cell, std::int64_t salt)
{
    // The products need 64 bits. The mask keeps the low 31 and makes the result non-negative for
    // negative cells too, so the remainder at the end cannot fall below zero.
    std::int64_t n = (std::int64_t(cell.x()) * 73856093 + std::int64_t(cell.y()) * 19349663 + salt * 83492791)
                     & 2147483647;
    n = ((n ^ (n >> 13)) * 1274126177) & 2147483647;
    return double(n % 10000) / 10000.0;
}

QString SurvivalTerrain::border_id(QPoint cell, int last)
{
    const int x = cell.x(), y = cell.y();
    if (x < 0 || y < 0 || x > last || y > last)
        return QStringLiteral("void");
    // The corners are settled in the two row checks, so the column checks further down see plain
    // sides only. With `last` = 20, cell (20, 0) is "outer-ne", (20, 7) is "edge-e" and (21, 7) is
    // "void".
    if (y == 0)
        return x == 0 ? QStringLiteral("outer-nw") : x == last ? QStringLiteral("outer-ne") : QStringLiteral("edge-n");
    if (y == last)
        return x == 0 ? QStringLiteral("outer-sw") : x == last ? QStringLiteral("outer-se") : QStringLiteral("edge-s");
    if (x == 0)
        return QStringLiteral("edge-w");
    if (x == last)
        return QStringLiteral("edge-e");
    return {};
}

const SurvivalTerrain::Cell &SurvivalTerrain::cell_data(QPoint cell, int last)
{
    // `last` belongs to the key, since the same cell can be rim in a small world and grass in a
    // larger one.
    const auto key = std::make_tuple(cell.x(), cell.y(), last);
    if (const auto it = cache_.find(key); it != cache_.end())
        return it->second;
    Cell c;
    c.border = border_id(cell, last);
    if (c.border == QLatin1String("void")) {
        // Nothing is drawn: the background shows.
    } else if (!c.border.isEmpty()) {
        c.texture = QStringLiteral("tiles-256/") + c.border + QStringLiteral(".png");
    } else {
        // Floor division, so the blocks of 5 × 5 cells line up also left of the origin.
        const auto block = [](int v) { return v >= 0 ? v / 5 : -((-v + 4) / 5); };
        // One roll shared by a whole block, so stones gather in places: above 0.7 the chance of a
        // stony tile rises from 0.025 to 0.16.
        const double patch = roll(QPoint(block(cell.x()), block(cell.y())), 19);
        const bool stony = roll(cell, 3) < (patch > 0.7 ? 0.16 : 0.025);
        const int variant = int(std::floor(roll(cell, 7) * 4));
        c.texture = QStringLiteral("tiles-256/") + numbered(stony ? "grass-stones" : "grass", variant);
        // The second roll counts only when the first fails: with evenly spread rolls about 12% of
        // cells get two details, 28% one and 60% none.
        const int count = roll(cell, 11) < 0.12 ? 2 : roll(cell, 13) < 0.32 ? 1 : 0;
        for (int i = 0; i < count; ++i) {
            // Each property has its own salt, spaced for two details. With a third, 29 + 2 would
            // meet 31 + 0 and tie two sizes together.
            const bool rock = !stony && patch > 0.55 && roll(cell, 23 + i) < 0.2;
            Detail d;
            d.size = rock ? 25 + 21 * roll(cell, 29 + i) : 19 + 15 * roll(cell, 31 + i);
            d.offset = QPointF(-27 + 54 * roll(cell, 37 + i), -27 + 54 * roll(cell, 41 + i));
            d.texture = QStringLiteral("details-256/")
                        + numbered(rock ? "stones" : "tuft", int(std::floor(roll(cell, 47 + i) * 8)));
            c.details.push_back(d);
        }
    }
    return cache_.emplace(key, std::move(c)).first->second;
}

const QImage &SurvivalTerrain::scaled(const QString &texture, int pixels)
{
    const QString key = texture + QLatin1Char('@') + QString::number(pixels);
    auto it = sized_.find(key);
    if (it != sized_.end())
        return *it;
    // A file that cannot be loaded is kept as a null image, so it is tried once. This table
    // survives the clearing below, so a zoom change costs scaling but no reading.
    auto full = tinted_.find(texture);
    if (full == tinted_.end())
        full = tinted_.insert(texture, tint(QImage(AppPaths::asset(kFolder + texture))));
    // Scaling once per size keeps the frame to plain copies; a zoom change makes new sizes,
    // so the table is cleared when it grows past a few zoom steps' worth.
    if (sized_.size() > 400)
        sized_.clear();
    QImage image = full->isNull() ? QImage()
                                  : full->scaled(pixels, pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Whole grass tiles have no transparency: drawn without blending they are plain copies.
    bool opaque = !image.isNull();
    // One translucent pixel is enough to keep the alpha format, and both loops end there.
    for (int y = 0; opaque && y < image.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(row[x]) != 255) {
                opaque = false;
                break;
            }
    }
    if (opaque)
        image = image.convertToFormat(QImage::Format_RGB32);
    return *sized_.insert(key, image);
}

void SurvivalTerrain::render(QPainter &canvas, QPointF camera, const QRectF &field, double scale_world,
                             double world_size)
{
    if (scale_world <= 0 || field.isEmpty())
        return;
    const int last = int(std::lround(world_size / TILE_SIZE));
    const QPointF half(field.width() / (2 * scale_world), field.height() / (2 * scale_world));
    const QPointF low = camera - half, high = camera + half;
    // Cells are centred on multiples of the tile size, hence the 0.5: coordinate 149 falls in cell
    // 1, 150 in cell 2. The limits stop one cell past the rim, so a camera far outside gives an
    // empty range.
    const int x0 = std::max(-1, int(std::floor(low.x() / TILE_SIZE + 0.5)));
    const int x1 = std::min(last + 1, int(std::floor(high.x() / TILE_SIZE + 0.5)));
    const int y0 = std::max(-1, int(std::floor(low.y() / TILE_SIZE + 0.5)));
    const int y1 = std::min(last + 1, int(std::floor(high.y() / TILE_SIZE + 0.5)));
    const auto screen = [&](QPointF world) { return field.center() + (world - camera) * scale_world; };
    // Whole pixels with one pixel of overlap, so no seam shows between tiles.
    const int tile = int(std::ceil(TILE_SIZE * scale_world)) + 1;
    for (int j = y0; j <= y1; ++j)
        for (int i = x0; i <= x1; ++i) {
            const Cell &c = cell_data(QPoint(i, j), last);
            if (c.texture.isEmpty())
                continue;
            const QPointF at = screen(QPointF(i * TILE_SIZE, j * TILE_SIZE));
            const QImage &image = scaled(c.texture, tile);
            canvas.drawImage(QPointF(std::floor(at.x() - tile / 2.0), std::floor(at.y() - tile / 2.0)), image);
        }
    // Details last, so they may lie over a neighbouring tile and are never covered by one.
    for (int j = y0; j <= y1; ++j)
        for (int i = x0; i <= x1; ++i)
            for (const Detail &d : cell_data(QPoint(i, j), last).details) {
                // At least one pixel, so a far zoom never asks for an image of size zero.
                const int pixels = std::max(1, int(std::lround(d.size * scale_world)));
                const QPointF at = screen(QPointF(i * TILE_SIZE, j * TILE_SIZE) + d.offset);
                canvas.drawImage(QPointF(at.x() - pixels / 2.0, at.y() - pixels / 2.0), scaled(d.texture, pixels));
            }
}
