/*
 * Turns bolt numbers and view sizes into world positions. layout() sets the viewport, splits the
 * view into cells, measures a bolt on screen with extent() and stores a position and scale for
 * each root. world() and pose() then read those roots, so layout() has to run first and again
 * after a change of size or bolt count. project() and unproject() convert between world and
 * viewport pixels and must stay each other's inverse.
 */
#include "games/nuts/nuts_scene.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

const QVector3D kEye(0, 14, 18);

} // namespace

double NutsScene::smoothstep(double x)
{
    x = std::clamp(x, 0.0, 1.0);
    // A cubic with zero slope at both ends, so motion starts and stops gently: 0.25 gives about
    // 0.156, 0.5 gives 0.5.
    return x * x * (3 - 2 * x);
}

NutsScene::Grid NutsScene::grid(int bolts, double width, double height)
{
    Grid g;
    g.columns = bolts <= 6 ? 3 : 4;
    // Division rounded up: 7 bolts in 4 columns give (7 + 3) / 4 = 2 rows. The minimum of 1 keeps
    // the height division below valid for 0 bolts.
    g.rows = std::max(1, (bolts + g.columns - 1) / g.columns);
    g.cell_width = width / g.columns;
    // Height left over by the cap is split above and below. Two rows in a height of 600 get 205
    // each, and the grid starts at (600 - 410) / 2 = 95.
    g.cell_height = std::min(MAX_CELL, height / g.rows);
    g.top = (height - g.cell_height * g.rows) / 2;
    return g;
}

QRectF NutsScene::cell(const Grid &g, int index)
{
    const int col = index % g.columns, row = index / g.columns;
    return QRectF(col * g.cell_width, g.top + row * g.cell_height, g.cell_width, g.cell_height);
}

double NutsScene::render_scale(double width, double height)
{
    // Small views are drawn at up to twice their size, large ones at their own: 500 by 500 gives
    // 2, 800 by 800 gives 1.25, and a million pixels or more gives 1.
    return std::clamp(std::sqrt(1000000.0 / std::max(1.0, width * height)), 1.0, 2.0);
}

void NutsScene::set_viewport(int width, int height)
{
    // Both sizes are divisors in the projection or in unproject(), so neither may be 0.
    width_ = std::max(1, width);
    height_ = std::max(1, height);
}

QMatrix4x4 NutsScene::view() const
{
    QMatrix4x4 m;
    m.lookAt(kEye, QVector3D(0, 0, 0), QVector3D(0, 1, 0));
    return m;
}

QMatrix4x4 NutsScene::projection() const
{
    // The height is fixed at 10 units and the width follows the aspect ratio, so 800 by 400 shows
    // 20 units across and nothing is stretched.
    const float half_h = VIEW_SIZE / 2, half_w = half_h * float(width_) / float(height_);
    QMatrix4x4 m;
    m.ortho(-half_w, half_w, -half_h, half_h, 0.05f, 200.f);
    return m;
}

QPointF NutsScene::project(const QVector3D &world) const
{
    const QVector3D ndc = (projection() * view()).map(world);
    return QPointF((ndc.x() + 1) / 2 * width_, (1 - ndc.y()) / 2 * height_);
}

QVector3D NutsScene::unproject(const QPointF &pixel, float depth) const
{
    const float half_h = VIEW_SIZE / 2, half_w = half_h * float(width_) / float(height_);
    const float x = float(pixel.x() / width_ * 2 - 1) * half_w;
    // Undoes the y flip of project(). The camera looks along its negative z axis, hence the minus
    // before the depth.
    const float y = float(1 - pixel.y() / height_ * 2) * half_h;
    return view().inverted().map(QVector3D(x, y, -depth));
}

NutsScene::Extent NutsScene::extent() const
{
    const QPointF origin = project(QVector3D(0, 0, 0));
    // The limits start inside out, so the first projected corner replaces them all.
    Extent e{1e9, -1e9, 1e9, -1e9};
    for (int sx : {-1, 1})
        for (int sz : {-1, 1})
            for (const QVector3D &p : {QVector3D(sx, 0, sz), QVector3D(0.68f * sx, TOP + 0.35f, 0.68f * sz)}) {
                const QPointF q = project(p) - origin;
                e.left = std::min(e.left, q.x());
                e.right = std::max(e.right, q.x());
                e.top = std::min(e.top, q.y());
                e.bottom = std::max(e.bottom, q.y());
            }
    return e;
}

void NutsScene::layout(int bolts, double width, double height, double scale)
{
    // Must come before extent() and unproject(), which both read the viewport size.
    set_viewport(int(std::ceil(width * scale)), int(std::ceil(height * scale)));
    last_grid = grid(bolts, width, height);
    const Extent e = extent();
    for (int i = 0; i < MAX_BOLTS; ++i) {
        const QRectF c = cell(last_grid, i);
        // Takes the tighter fit of height and width, after margins of 16 and 12 view pixels. Under
        // an orthographic camera the box grows in proportion to the scale, so one measurement at
        // scale 1 serves all roots.
        const double factor = std::max(0.01, std::min((c.height() - 16) * scale / std::max(1e-6, e.height()),
                                                      (c.width() - 12) * scale / std::max(1e-6, e.width())));
        // e.bottom is how far the box reaches below the foot, so the foot is raised by that much
        // and the box ends 8 view pixels above the cell's lower edge.
        const QPointF anchor(c.center().x() * scale, (c.bottom() - 8) * scale - e.bottom * factor);
        // Without perspective the depth does not alter the place on screen; one shared value puts
        // all roots in a plane facing the camera.
        roots[i].position = unproject(anchor, 20);
        roots[i].scale = float(factor);
    }
}

QVector3D NutsScene::world(int bolt, const QVector3D &local) const
{
    const Root &r = roots[std::clamp(bolt, 0, MAX_BOLTS - 1)];
    return r.position + local * r.scale;
}

QVector3D NutsScene::pose(int source, int target, int from_height, int to_height, int count, int i,
                          double elapsed) const
{
    // The top nut leaves first and each one below it 0.03 s later. In a group of three the lowest
    // waits 0.06 s and lands at 0.415 s, which is landing_time(3). The clamp holds a nut at its
    // start before its turn and at its end afterwards.
    const double t = std::clamp(elapsed - (count - 1 - i) * STAGGER, 0.0, TOTAL);
    const QVector3D start = world(source, QVector3D(0, place_height(from_height + i), 0));
    const QVector3D over_source = world(source, QVector3D(0, TOP, 0));
    const QVector3D over_target = world(target, QVector3D(0, TOP, 0));
    const QVector3D end = world(target, QVector3D(0, place_height(to_height + i), 0));
    if (t < LIFT)
        return start + (over_source - start) * float(smoothstep(t / LIFT));
    if (t < LIFT + TRAVEL) {
        const double s = smoothstep((t - LIFT) / TRAVEL);
        // The sine is 0 at both ends of the crossing, so the arc joins the lift and the lowering
        // without a jump.
        const float arc = float(std::sin(s * std::numbers::pi) * roots[std::clamp(source, 0, MAX_BOLTS - 1)].scale * 0.15);
        return over_source + (over_target - over_source) * float(s) + QVector3D(0, arc, 0);
    }
    return over_target + (end - over_target) * float(smoothstep((t - LIFT - TRAVEL) / LOWER));
}
