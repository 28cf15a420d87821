#pragma once

#include <QColor>

#include <cstdint>
#include <vector>

namespace nuts {

// Interleaved vertices: position (x, y, z), normal (x, y, z), texture (u, v).
struct Mesh {
    static constexpr int STRIDE = 8;
    std::vector<float> vertices;
    std::vector<std::uint32_t> indices;
    int vertex_count() const { return int(vertices.size()) / STRIDE; }
    int triangle_count() const { return int(indices.size()) / 3; }
};

// A lit material: the plain one (`surface` false) is a standard metal-rough
// look; a surface one runs the shader file of the nuts with `paint` and `steel`.
struct Material {
    QColor albedo;
    float metal = 0.25f;
    float roughness = 0.32f;
    bool surface = false;
    bool steel = false;
};

// The scene's meshes and materials. The vertical axis is y; meshes stand on
// their own origin (a cylinder is centred on it, a nut's profile too).
struct Shapes {
    // A ring turned from a rounded-rectangle profile (radius 0.28..0.68,
    // height -0.2..0.2, corners of 0.075) through `steps` steps round.
    static Mesh nut(int steps = 64);
    static constexpr int NUT_PROFILE = 16;
    static constexpr int NUT_STEPS = 64;
    // The coarser ring a slow renderer gets.
    static constexpr int NUT_STEPS_LOW = 32;
    // A closed cylinder centred on the origin, with flat caps.
    static Mesh cylinder(float top_radius, float bottom_radius, float height, int segments);
    // A 2 × 2 square in the xz plane facing up, texture 0..1.
    static Mesh plane();

    static Material material(const QColor &colour, float metal = 0.25f);
    static Material surface(const QColor &colour, bool steel = false);
};

} // namespace nuts
