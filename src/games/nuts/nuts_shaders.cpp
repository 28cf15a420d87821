/*
 * Supplies the GLSL source of the scene as byte arrays. None of the shader bodies carries a
 * version line, so header() has to be put in front of each, as GLSL wants #version before any
 * other code. The outputs of vertex() and the inputs declared by the fragment shaders must keep
 * the same names and types, or the programs will not link.
 */
#include "games/nuts/nuts_shaders.h"

#include <QFile>

namespace nuts_shaders {

// The precision line is needed on GLES, where fragment shaders have no default precision for
// floats.
QByteArray header(bool gles)
{
    return gles ? QByteArrayLiteral("#version 300 es\nprecision highp float;\n")
                : QByteArrayLiteral("#version 330 core\n");
}

// The attribute locations 0, 1 and 2 are fixed here, so vertex buffers must be bound to match.
// v_normal still carries the model's scale; shade() normalises it.
QByteArray vertex()
{
    return QByteArrayLiteral(R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
uniform mat4 u_model;
uniform mat4 u_view_projection;
out vec3 v_world;
out vec3 v_normal;
out vec3 v_local;
out vec2 v_uv;
void main() {
    vec4 world = u_model * vec4(a_position, 1.0);
    v_world = world.xyz;
    // Roots scale evenly, so the model matrix turns normals correctly.
    v_normal = mat3(u_model) * a_normal;
    v_local = a_position;
    v_uv = a_uv;
    gl_Position = u_view_projection * world;
}
)");
}

// Light directions point where the light travels. The ambient light is
// #c3dce9 at 0.95, the key light white at 1.8, the fill light #87c7e0 at 0.5;
// the energies are scaled to this simple model's range.
static const char *const kLighting = R"(
in vec3 v_world;
in vec3 v_normal;
in vec3 v_local;
in vec2 v_uv;
out vec4 frag_colour;
uniform vec3 u_key_dir;
uniform vec3 u_fill_dir;
uniform vec3 u_eye_dir;
const vec3 AMBIENT = vec3(0.549, 0.716, 0.815) * 0.95 * 0.55;
const vec3 KEY = vec3(1.0) * 1.8 * 0.55;
const vec3 FILL = vec3(0.242, 0.571, 0.745) * 0.5 * 0.8;

vec3 shade(vec3 paint_srgb, vec3 n, float metal, float roughness) {
    // Lighting adds up in linear light; the picture is written back as sRGB.
    vec3 albedo = pow(paint_srgb, vec3(2.2));
    n = normalize(n);
    if (!gl_FrontFacing) n = -n;
    vec3 v = normalize(-u_eye_dir);
    vec3 lk = normalize(-u_key_dir), lf = normalize(-u_fill_dir);
    float dk = max(dot(n, lk), 0.0), df = max(dot(n, lf), 0.0);
    vec3 diffuse = albedo * (1.0 - metal * 0.6) * (AMBIENT + KEY * dk + FILL * df);
    float shininess = 2.0 / max(0.02, roughness * roughness * roughness * roughness) - 2.0;
    vec3 hk = normalize(lk + v), hf = normalize(lf + v);
    vec3 spec_colour = mix(vec3(0.04), albedo, metal);
    float sk = pow(max(dot(n, hk), 0.0), shininess) * dk;
    float sf = pow(max(dot(n, hf), 0.0), shininess) * df;
    float fresnel = pow(1.0 - max(dot(n, v), 0.0), 5.0);
    vec3 specular = spec_colour * (KEY * sk + FILL * sf) * 1.6 + spec_colour * AMBIENT * fresnel * 0.8;
    vec3 linear = diffuse + specular + albedo * metal * AMBIENT * 0.35;
    return pow(clamp(linear, 0.0, 1.0), vec3(1.0 / 2.2));
}
)";

// kLighting already declares the inputs, frag_colour and shade(), so the text added here must not
// declare them again. In shade() a lower roughness gives a tighter highlight: 0.5 yields an
// exponent of 2 / 0.0625 - 2 = 30, and the floor of 0.02 caps it at 98. Back faces have their
// normal turned round, so open shapes are lit on the inside too.
QByteArray lit()
{
    return QByteArray(kLighting) + QByteArrayLiteral(R"(
uniform vec3 u_albedo;
uniform float u_metal;
uniform float u_roughness;
void main() {
    frag_colour = vec4(shade(u_albedo, v_normal, u_metal, u_roughness), 1.0);
}
)");
}

QByteArray surface()
{
    QFile file(QStringLiteral(":/nuts/nuts_surface.frag"));
    // An unreadable resource gives an empty array, not the lighting text alone, so a caller can
    // tell it apart from a real shader.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QByteArray(kLighting) + file.readAll();
}

// Stands without kLighting and so declares its own inputs. The alpha is 0.32 up to a distance of
// 0.18 from the middle of the UV square, 0.16 at 0.34 and 0 from 0.5 outward, which leaves the
// corners clear. It needs blending switched on to look soft.
QByteArray shadow()
{
    return QByteArrayLiteral(R"(
in vec3 v_world;
in vec3 v_normal;
in vec3 v_local;
in vec2 v_uv;
out vec4 frag_colour;
float smooth01(float x) { x = clamp(x, 0.0, 1.0); return x * x * (3.0 - 2.0 * x); }
void main() {
    float d = distance(v_uv, vec2(0.5));
    float alpha = 0.32 * (1.0 - smooth01((d - 0.18) / (0.5 - 0.18)));
    frag_colour = vec4(vec3(0.005, 0.015, 0.02), alpha);
}
)");
}

} // namespace nuts_shaders
