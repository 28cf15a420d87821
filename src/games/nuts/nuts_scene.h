#pragma once

#include <QMatrix4x4>
#include <QPointF>
#include <QRectF>
#include <QVector3D>

#include <array>

// Where things are in the nuts scene, without drawing anything: the camera,
// the grid of cells, the placing of the bolt roots and the path of a moving nut.
//
// World axes: y is up, x to the right, z toward the camera. The camera is
// orthographic (10 world units from the bottom of the picture to its top) at
// (0, 14, 18) looking at the origin. Viewport pixels run from the top left
// corner, x to the right and y downward, like the widget's own.
class NutsScene {
public:
    static constexpr int MAX_BOLTS = 12;
    static constexpr float TOP = 2.65f;
    static constexpr float VIEW_SIZE = 10.f;
    static constexpr double MAX_CELL = 205;
    static constexpr double LIFT = 0.11, TRAVEL = 0.125, LOWER = 0.12, TOTAL = 0.355, STAGGER = 0.03;

    struct Root {
        QVector3D position;
        float scale = 1;
    };
    struct Grid {
        int columns = 3, rows = 1;
        double cell_width = 0, cell_height = 0, top = 0;
    };
    struct Extent {
        double left = 0, right = 0, top = 0, bottom = 0;
        double width() const { return right - left; }
        double height() const { return bottom - top; }
    };

    static float place_height(int place) { return 0.39f + 0.45f * place; }
    static double smoothstep(double x);
    static Grid grid(int bolts, double width, double height);
    // The cell of bolt i in view pixels.
    static QRectF cell(const Grid &g, int index);
    static double render_scale(double width, double height);

    // Viewport size in pixels; sets the projection.
    void set_viewport(int width, int height);
    int viewport_width() const { return width_; }
    int viewport_height() const { return height_; }
    QMatrix4x4 view() const;
    QMatrix4x4 projection() const;
    QPointF project(const QVector3D &world) const;
    // The world point that projects onto `pixel` at `depth` in front of the camera.
    QVector3D unproject(const QPointF &pixel, float depth) const;
    // The screen box of a bolt at scale 1, relative to the projection of its foot.
    Extent extent() const;

    // Sizes the viewport for a view of `width` × `height` at `scale` and puts
    // every root into its cell.
    void layout(int bolts, double width, double height, double scale);
    QVector3D world(int bolt, const QVector3D &local) const;

    // Where nut `i` (0 the lowest) of a moving group of `count` is `elapsed`
    // seconds after the move began: lifted off place `from_height` + i of the
    // source, carried over and lowered onto place `to_height` + i of the target.
    QVector3D pose(int source, int target, int from_height, int to_height, int count, int i, double elapsed) const;
    static double landing_time(int count) { return TOTAL + (count - 1) * STAGGER; }

    std::array<Root, MAX_BOLTS> roots{};
    Grid last_grid;

private:
    int width_ = 1, height_ = 1;
};
