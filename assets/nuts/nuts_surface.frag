// Surface of the nuts and rods. `paint` is the base colour; with `steel` the
// surface is brushed metal with a fine thread along the rod, otherwise glossy
// enamel whose nut faces carry six soft facets so the rings read as nuts.
uniform vec3 paint;
uniform bool steel;
uniform float u_metal;
uniform float u_roughness;

void main() {
    vec3 n = normalize(v_normal);
    vec3 colour = paint;
    if (steel) {
        // A thread: the normal rocks up and down along the height.
        float thread = sin(v_local.y * 52.0);
        n = normalize(n + vec3(0.0, thread * 0.22, 0.0));
        float brush = 0.92 + 0.08 * sin(v_local.y * 310.0 + sin(v_uv.x * 40.0) * 2.0);
        colour *= brush;
    } else {
        // Six flats around the ring: a gentle tilt of the sideways normal.
        float angle = atan(v_local.z, v_local.x);
        float facet = cos(angle * 6.0);
        float side = length(v_local.xz);
        if (side > 0.6) n = normalize(n + vec3(0.0, 0.0, 0.0) + facet * 0.12 * normalize(vec3(-v_local.z, 0.0, v_local.x)));
        colour *= 0.96 + 0.04 * facet;
    }
    frag_colour = vec4(shade(colour, n, u_metal, u_roughness), 1.0);
}
