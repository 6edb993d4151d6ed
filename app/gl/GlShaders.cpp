/*
 * Holds the GLSL for the instanced mesh, atlas quad and sky passes as string constants. The macro
 * carries the fog, desaturation and hash helpers with their uniforms, and literal concatenation
 * pastes it in front of the three fragment shaders. Attribute locations must agree with the vertex
 * layouts set up in C++, and the varyings of a vertex shader with those of its fragment shader, so
 * change both sides together. Mesh and glyph colours leave with rgb already scaled by alpha, and
 * blend mode 2 writes zero alpha.
 */
#include "app/gl/GlShaders.h"

namespace app::shaders {

// Fog and the background desaturation are shared by every scene shader.
#define BLASTLANE_SCENE_EFFECTS                                                    \
    "uniform int u_fogMode;\n"                                                     \
    "uniform vec3 u_fogColor;\n"                                                   \
    "uniform vec3 u_fogParams;\n"                                                  \
    "uniform float u_desaturation;\n"                                              \
    "float FogFactor(float dist) {\n"                                              \
    "    if (u_fogMode == 1) {\n"                                                  \
    "        float span = u_fogParams.y - u_fogParams.x;\n"                        \
    "        if (span <= 0.0) return dist >= u_fogParams.x ? 1.0 : 0.0;\n"         \
    "        return clamp((dist - u_fogParams.x) / span, 0.0, 1.0);\n"             \
    "    }\n"                                                                      \
    "    if (u_fogMode == 2) return 1.0 - exp(-u_fogParams.z * max(dist, 0.0));\n" \
    "    if (u_fogMode == 3) { float x = u_fogParams.z * max(dist, 0.0);\n"        \
    "        return 1.0 - exp(-x * x); }\n"                                        \
    "    return 0.0;\n"                                                            \
    "}\n"                                                                          \
    "vec3 Desaturate(vec3 c) {\n"                                                  \
    "    float l = dot(c, vec3(0.299, 0.587, 0.114));\n"                           \
    "    return mix(c, vec3(l), clamp(u_desaturation, 0.0, 1.0));\n"               \
    "}\n"                                                                          \
    "float Hash(vec3 p) {\n"                                                       \
    "    p = fract(p * 0.3183099 + vec3(0.1, 0.2, 0.3));\n"                        \
    "    p *= 17.0;\n"                                                             \
    "    return fract(p.x * p.y * p.z * (p.x + p.y + p.z));\n"                     \
    "}\n"

// Locations 4 to 7 hold the four columns of the instance's world matrix, since a mat4 attribute
// takes four slots, and location 8 its colour. In both ST uniforms xy scales the uv and zw shifts
// it, the form GlTextures::Resolve rewrites for atlas sprites.
const char* const kMeshVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
layout(location = 4) in vec4 a_world0;
layout(location = 5) in vec4 a_world1;
layout(location = 6) in vec4 a_world2;
layout(location = 7) in vec4 a_world3;
layout(location = 8) in vec4 a_instanceColor;
uniform mat4 u_viewProj;
uniform vec4 u_mainST;
uniform vec4 u_doubleST;
out vec3 v_worldPos;
out vec2 v_uv;
out vec2 v_uv2;
out vec4 v_color;
void main() {
    mat4 world = mat4(a_world0, a_world1, a_world2, a_world3);
    vec4 wp = world * vec4(a_position, 1.0);
    v_worldPos = wp.xyz;
    v_uv = a_uv * u_mainST.xy + u_mainST.zw;
    v_uv2 = a_uv * u_doubleST.xy + u_doubleST.zw;
    v_color = a_color * a_instanceColor;
    gl_Position = u_viewProj * wp;
}
)";

// Shading 2 blends two colours by the red of u_doubleMap: 1 keeps the instance colour, 0 gives
// u_secondColor. Shading 1 skips the lighting. Dissolve hashes world cells 0.1 units wide and
// drops those above the threshold, so 1 keeps the whole mesh. The derivative normal has no
// dependable sign, hence the flip towards the camera. A face pointing straight up gets 1.2 times
// the ambient, one pointing down 0.7. Blend 2 fades to black in fog, because adding the fog colour
// would brighten what lies behind.
const char* const kMeshFragment = BLASTLANE_SCENE_EFFECTS R"(
in vec3 v_worldPos;
in vec2 v_uv;
in vec2 v_uv2;
in vec4 v_color;
uniform sampler2D u_mainTex;
uniform sampler2D u_doubleMap;
uniform int u_shading;
uniform int u_blend;
uniform vec4 u_secondColor;
uniform vec3 u_emission;
uniform float u_dissolve;
uniform vec3 u_cameraPos;
uniform vec3 u_sunDir;
uniform vec3 u_sunColor;
uniform vec3 u_ambient;
out vec4 o_color;
void main() {
    vec4 tex = texture(u_mainTex, v_uv);
    vec4 base = v_color * tex;
    if (u_shading == 2) {
        float m = texture(u_doubleMap, v_uv2).r;
        base = mix(u_secondColor * tex, base, m);
    }
    if (u_dissolve < 1.0 && Hash(floor(v_worldPos * 10.0)) > u_dissolve) discard;
    vec3 toCamera = u_cameraPos - v_worldPos;
    vec3 color = base.rgb;
    if (u_shading != 1) {
        // Facet normals from screen derivatives: every mesh reads as clean low-poly faces.
        vec3 n = normalize(cross(dFdx(v_worldPos), dFdy(v_worldPos)));
        if (dot(n, toCamera) < 0.0) n = -n;
        float sun = max(dot(n, -u_sunDir), 0.0);
        float sky = 0.5 + 0.5 * n.y;
        color *= u_ambient * (0.7 + 0.5 * sky) + u_sunColor * sun;
    }
    color += u_emission;
    float fog = FogFactor(length(toCamera));
    color = u_blend == 2 ? color * (1.0 - fog) : mix(color, u_fogColor, fog);
    color = Desaturate(color);
    float a = u_blend == 0 ? 1.0 : clamp(base.a, 0.0, 1.0);
    o_color = vec4(color * a, u_blend == 2 ? 0.0 : a);
}
)";

// Positions arrive already transformed by the batcher, so one draw can mix quads of many objects
// with only u_viewProj applied. The params are equal at the corners of a quad, so interpolation
// leaves them unchanged.
const char* const kQuadVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec4 a_params;
uniform mat4 u_viewProj;
out vec3 v_worldPos;
out vec2 v_uv;
out vec4 v_color;
out vec4 v_params;
void main() {
    v_worldPos = a_position;
    v_uv = a_uv;
    v_color = a_color;
    v_params = a_params;
    gl_Position = u_viewProj * vec4(a_position, 1.0);
}
)";

const char* const kQuadFragment = BLASTLANE_SCENE_EFFECTS R"(
in vec3 v_worldPos;
in vec2 v_uv;
in vec4 v_color;
in vec4 v_params;
uniform sampler2D u_atlas;
uniform int u_sceneEffects;
uniform int u_blend;
uniform vec3 u_cameraPos;
out vec4 o_color;
void main() {
    vec4 t = texture(u_atlas, v_uv);
    vec4 c;
    if (v_params.x > 0.5) {
        // Distance-field glyph: 0.5 is the outline; bold lowers the threshold.
        float d = t.a;
        float w = max(fwidth(d) * 0.7, 0.004);
        float edge = 0.5 - v_params.y;
        float fill = smoothstep(edge - w, edge + w, d);
        vec3 rgb = v_color.rgb;
        float a = fill;
        if (v_params.z > 0.0) {
            float outlineEdge = edge - v_params.z;
            float outline = smoothstep(outlineEdge - w, outlineEdge + w, d);
            rgb = mix(vec3(0.07, 0.08, 0.13), v_color.rgb, fill / max(outline, 0.0001));
            a = outline;
        }
        a *= v_color.a;
        c = vec4(rgb * a, a);
    } else {
        c = t * vec4(v_color.rgb * v_color.a, v_color.a);
    }
    if (v_params.w < 1.0 && Hash(vec3(floor(v_uv * 256.0), 0.0)) > v_params.w) discard;
    if (c.a <= 0.001 && u_blend != 2) discard;
    if (u_sceneEffects == 1) {
        float fog = FogFactor(length(u_cameraPos - v_worldPos));
        c.rgb = u_blend == 2 ? c.rgb * (1.0 - fog) : mix(c.rgb, u_fogColor * c.a, fog);
        c.rgb = Desaturate(c.rgb);
    }
    if (u_blend == 2) c.a = 0.0;
    o_color = c;
}
)";

// Needs no vertex buffer: vertex ids 0, 1 and 2 give (-1,-1), (3,-1) and (-1,3), one triangle that
// covers the whole view. Its depth is exactly 1, so over a depth buffer cleared to 1 the test must
// accept equal values.
const char* const kSkyVertex = R"(
out vec2 v_ndc;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    v_ndc = p;
    gl_Position = vec4(p, 1.0, 1.0);  // on the far plane
}
)";

// Unprojects the pixel's far-plane point and takes the direction from the camera to it. Above the
// horizon the blend reaches the full zenith colour at dir.y 0.7 and is half way at 0.35. The sky
// is desaturated like the scene but takes no fog.
const char* const kSkyFragment = BLASTLANE_SCENE_EFFECTS R"(
in vec2 v_ndc;
uniform mat4 u_invViewProj;
uniform vec3 u_cameraPos;
uniform vec3 u_zenith;
uniform vec3 u_horizon;
uniform vec3 u_ground;
out vec4 o_color;
void main() {
    vec4 far = u_invViewProj * vec4(v_ndc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - u_cameraPos);
    vec3 c = dir.y >= 0.0 ? mix(u_horizon, u_zenith, smoothstep(0.0, 0.7, dir.y))
                          : mix(u_horizon, u_ground, smoothstep(0.0, -0.25, dir.y));
    o_color = vec4(Desaturate(c), 1.0);
}
)";

}  // namespace app::shaders
