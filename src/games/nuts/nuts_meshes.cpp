/*
 * Builds the scene's meshes and material presets in memory, without touching the graphics API.
 * Each mesh function writes vertices through push() and then indexes them by the order in which
 * they were written, so a loop that adds vertices and the index arithmetic after it must change
 * together. The functions share no state and return their results by value.
 */
#include "games/nuts/nuts_meshes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace nuts {

namespace {

// The eight values must keep the order and count that Mesh::STRIDE and the renderer's attribute
// offsets assume.
void push(Mesh &m, float x, float y, float z, float nx, float ny, float nz, float u, float v)
{
    m.vertices.insert(m.vertices.end(), {x, y, z, nx, ny, nz, u, v});
}

} // namespace

Mesh Shapes::nut(int steps)
{
    // Fewer than three steps would enclose no area.
    steps = std::max(3, steps);
    struct Point {
        float r, y, nr, ny;
    };
    // Corner arcs in order outer top, inner top, inner bottom, outer bottom;
    // each arc's points carry their own radial normal, so the flat faces between
    // arcs shade with the end normals, which agree.
    const float centres[4][2] = {{0.605f, 0.125f}, {0.355f, 0.125f}, {0.355f, -0.125f}, {0.605f, -0.125f}};
    // Four arcs of four points give 16 entries, which must equal NUT_PROFILE because the loop
    // below indexes by that constant. Arc 0 ends at (0.605, 0.2) and arc 1 starts at (0.355, 0.2),
    // both with normal (0, 1): the flat top.
    std::vector<Point> profile;
    for (int k = 0; k < 4; ++k)
        for (int step = 0; step < 4; ++step) {
            const double theta = (k * 90 + step * 30) * std::numbers::pi / 180;
            const float c = float(std::cos(theta)), s = float(std::sin(theta));
            profile.push_back({centres[k][0] + 0.075f * c, centres[k][1] + 0.075f * s, c, s});
        }
    Mesh m;
    for (int s = 0; s < steps; ++s) {
        const double a = 2 * std::numbers::pi * s / steps;
        const float ca = float(std::cos(a)), sa = float(std::sin(a));
        for (int j = 0; j < NUT_PROFILE; ++j) {
            const Point &p = profile[j];
            push(m, ca * p.r, p.y, sa * p.r, ca * p.nr, p.ny, sa * p.nr, float(s) / steps, float(j) / NUT_PROFILE);
        }
    }
    // Both indices wrap, so the last ring joins the first and the last profile point joins point
    // 0. With 64 steps, at(16, 64) is vertex 0.
    auto at = [steps](int j, int s) { return std::uint32_t((s % steps) * NUT_PROFILE + (j % NUT_PROFILE)); };
    for (int j = 0; j < NUT_PROFILE; ++j)
        for (int s = 0; s < steps; ++s)
            m.indices.insert(m.indices.end(), {at(j, s), at(j + 1, s + 1), at(j + 1, s),
                                               at(j, s), at(j, s + 1), at(j + 1, s + 1)});
    return m;
}

Mesh Shapes::cylinder(float top_radius, float bottom_radius, float height, int segments)
{
    Mesh m;
    const float half = height / 2;
    // The side's normal leans by the taper.
    const float slope = (bottom_radius - top_radius) / height;
    // Brings the normal (1, slope) to unit length. For radii 0.76 and 0.79 and height 0.14 the
    // slope is 0.214 and the length 1.023.
    const float len = std::sqrt(1 + slope * slope);
    // One column more than there are segments: the seam is stored twice, so the texture runs on to
    // 1 instead of jumping back.
    for (int s = 0; s <= segments; ++s) {
        const double a = 2 * std::numbers::pi * s / segments;
        const float c = float(std::cos(a)), n = float(std::sin(a));
        push(m, c * top_radius, half, n * top_radius, c / len, slope / len, n / len, float(s) / segments, 1);
        push(m, c * bottom_radius, -half, n * bottom_radius, c / len, slope / len, n / len, float(s) / segments, 0);
    }
    for (int s = 0; s < segments; ++s) {
        const std::uint32_t t0 = 2 * s, b0 = t0 + 1, t1 = t0 + 2, b1 = t0 + 3;
        m.indices.insert(m.indices.end(), {t0, t1, b0, b0, t1, b1});
    }
    // The caps have vertices of their own, since their normals point along y. With 48 segments the
    // side takes 98 vertices, so the centres are 98 and 148.
    for (int cap = 0; cap < 2; ++cap) {
        const float y = cap == 0 ? half : -half, ny = cap == 0 ? 1.f : -1.f;
        const float r = cap == 0 ? top_radius : bottom_radius;
        const std::uint32_t centre = std::uint32_t(m.vertex_count());
        push(m, 0, y, 0, 0, ny, 0, 0.5f, 0.5f);
        for (int s = 0; s <= segments; ++s) {
            const double a = 2 * std::numbers::pi * s / segments;
            const float c = float(std::cos(a)), n = float(std::sin(a));
            push(m, c * r, y, n * r, 0, ny, 0, 0.5f + c / 2, 0.5f + n / 2);
        }
        for (int s = 0; s < segments; ++s)
            m.indices.insert(m.indices.end(), {centre, centre + 1 + s, centre + 2 + s});
    }
    return m;
}

Mesh Shapes::plane()
{
    Mesh m;
    push(m, -1, 0, -1, 0, 1, 0, 0, 0);
    push(m, 1, 0, -1, 0, 1, 0, 1, 0);
    push(m, 1, 0, 1, 0, 1, 0, 1, 1);
    push(m, -1, 0, 1, 0, 1, 0, 0, 1);
    m.indices = {0, 2, 1, 0, 3, 2};
    return m;
}

Material Shapes::material(const QColor &colour, float metal)
{
    return Material{colour, metal, 0.32f, false, false};
}

// The last two fields send the item to the renderer's surface program and set its steel switch.
Material Shapes::surface(const QColor &colour, bool steel)
{
    return Material{colour, steel ? 0.8f : 0.25f, steel ? 0.38f : 0.3f, true, steel};
}

} // namespace nuts
