#pragma once

#include <QHash>
#include <QImage>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QString>

#include <array>
#include <utility>
#include <vector>

class QPainter;

// The puzzle's pictures, cut into their regions once, and the drawing of one
// bird. The pictures are much larger than they are shown, so each region keeps
// smooth reductions by the size it is drawn at: a painter's bilinear filter on
// the full picture would skip pixels and shimmer, and be slow besides.
class NufetsArt {
public:
    static const QString FOREST, SHEET, LIMB, PLAQUE;
    static const QRect TRAY_STRIP;
    static const std::array<QRect, 4> SPRITE_REGIONS;
    static const QRect BRANCH_REGION, PLAQUE_REGION;

    // Loads, cuts and halves the pictures on the first call, or takes them
    // from the load started ahead; later calls return at once.
    static void prepare();
    // Starts that load on another thread, for a board that is likely to open soon.
    static void prepare_ahead();
    static bool ready();
    // Whether the pictures are in, or the load under way has finished: never
    // waits, so a frame can draw its loading look instead.
    static bool arrived();

    static const QImage &forest();
    // The forest's size, without waiting for a load under way: read from the
    // file's header until the picture is there.
    static QSize forest_size();
    static const QImage &tray_strip();
    static const std::array<QImage, 4> &sprites();
    static const QImage &branch();
    static const QImage &plaque();

    // `image` smoothly reduced to `size` device pixels, kept for later frames.
    static QImage scaled(const QImage &image, QSize size);
    // While `into` is set, draw() notes the picture and the size it would
    // reduce it to there and draws nothing. reduce_all() then makes the ones
    // not kept yet side by side, each exactly as scaled() would.
    static void collect(std::vector<std::pair<QImage, QSize>> *into);
    static void reduce_all(const std::vector<std::pair<QImage, QSize>> &wanted);
    // While one lives, draw() on its thread reduces afresh and keeps nothing,
    // so it may draw on another thread; the pictures come out the same.
    class Uncached {
    public:
        Uncached();
        ~Uncached();
        Uncached(const Uncached &) = delete;
        Uncached &operator=(const Uncached &) = delete;

    private:
        bool was_;
    };

    // A bird of `type` standing on `feet`, `width` pixels wide, its height from
    // the sprite's aspect, rotated by `tilt` radians about its feet.
    static void nuf(QPainter &canvas, int type, QPointF feet, double width, double opacity = 1.0, double tilt = 0.0);

    // Draws `image` into `target` through the cache, at the painter's pixel ratio.
    static void draw(QPainter &canvas, const QImage &image, const QRectF &target);
    static void draw(QPainter &canvas, const QImage &image, const QRectF &target, const QRectF &source);
};
