// The renderer's shader bodies, without the version line: gl::prelude puts "#version 330 core"
// or "#version 300 es" in front, so one source serves desktop and phones. Lighting and fog are
// per vertex, so a fragment only interpolates, which is what a software rasteriser and a phone
// GPU do cheaply. Linear fog over the depth along the view is affine in world space, so its
// unclamped coordinate interpolates exactly and is clamped per fragment.
#pragma once

namespace engine::render::shaders {

// Instanced meshes: the model matrix comes per instance (locations 4..7).
inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
uniform mat4 uViewProjection;
uniform vec4 uColor;
uniform vec4 uUvTransform;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform float uLit;
out vec4 vColor;
out vec2 vUv;
out float vFog;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    // For a rotation-and-scale basis the inverse transpose is the basis divided twice by each
    // axis scale: stretched meshes (a long runway, a flattened island) keep their true normals.
    mat3 basis = mat3(model);
    vec3 inverseScaleSquared = 1.0 / vec3(dot(basis[0], basis[0]), dot(basis[1], basis[1]),
                                          dot(basis[2], basis[2]));
    vec3 n = normalize(basis * (aNormal * inverseScaleSquared));
    float diffuse = max(dot(n, -uSunDirection), 0.0);
    // Sky light from above, less from the ground: a cheap hemisphere ambient.
    vec3 ambient = uAmbient * (0.8 + 0.2 * n.y);
    vec3 light = mix(vec3(1.0), ambient + uSunColor * diffuse, uLit);
    vColor = vec4(aColor.rgb * uColor.rgb * light, aColor.a * uColor.a);
    vUv = aUv * uUvTransform.xy + uUvTransform.zw;
    vFog = fogCoordinate(world.xyz);
    gl_Position = uViewProjection * world;
}
)";

// Particles and lines: already in world space, colour per vertex.
inline constexpr const char* kSpriteVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProjection;
out vec4 vColor;
out vec2 vUv;
out float vFog;
void main() {
    vColor = aColor;
    vUv = aUv;
    vFog = fogCoordinate(aPosition);
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// uFogBlend: the fog's pull on the colour, rgb the colour it leads to times the amount and a
// how far the surface's own colour gives way: (fog colour, 1) for fogged surfaces, (0, 1) for
// additive ones (they fade out instead of glowing grey), (0, 0) for surfaces without fog. One
// multiply-add per channel instead of branches, since a software rasteriser runs every branch
// of a shader for every pixel.
// With kRoundSpotsDefine in front, uRound 1 turns a quad into a soft round spot (untextured
// particles); meshes are built without it.
// With kPlainSurfaceDefine in front the texture lookup is left out: for surfaces whose texture
// is plain white (most of the aircraft, the buildings), since a software rasteriser pays for a
// lookup even under a branch that skips it.
inline constexpr const char* kPlainSurfaceDefine = "#define PLAIN_SURFACE\n";
inline constexpr const char* kRoundSpotsDefine = "#define ROUND_SPOTS\n";

inline constexpr const char* kSurfaceFragment = R"(
in vec4 vColor;
in vec2 vUv;
in float vFog;
uniform sampler2D uTexture;
uniform vec3 uEmission;
uniform vec4 uFogBlend;
#ifdef ROUND_SPOTS
uniform float uRound;
#endif
out vec4 fragColor;
void main() {
    vec4 c = vColor;
#ifndef PLAIN_SURFACE
    c *= texture(uTexture, vUv);
#endif
#ifdef ROUND_SPOTS
    if (uRound > 0.5) {
        vec2 p = vUv * 2.0 - 1.0;
        c.a *= clamp(1.0 - dot(p, p), 0.0, 1.0);
    }
#endif
    c.rgb += uEmission;
    float f = clamp(vFog, 0.0, 1.0);
    c.rgb = c.rgb * (1.0 - f * uFogBlend.a) + uFogBlend.rgb * f;
    fragColor = c;
}
)";

// The sky: a dome of directions around the camera, coloured per vertex and put on the far plane,
// drawn after the opaque meshes so only the pixels they left are shaded. With fog the world ends
// in the fog colour, so below the horizon the sky is that colour and above it the sky rises out
// of it: the far ground meets the sky without an edge.
inline constexpr const char* kSkyVertex = R"(
layout(location = 0) in vec3 aDirection;
uniform mat4 uViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uFogColor;
uniform float uFogged;
out vec4 vColor;
void main() {
    float h = aDirection.y;
    vec3 c = h >= 0.0 ? mix(uHorizon, uZenith, sqrt(h)) : mix(uHorizon, uGround, sqrt(min(-h * 8.0, 1.0)));
    if (uFogged > 0.5) {
        c = h >= 0.0 ? mix(uFogColor, c, smoothstep(0.0, 0.12, h)) : uFogColor;
    }
    vColor = vec4(c, 1.0);
    vec4 p = uViewProjection * vec4(uCameraPosition + aDirection, 1.0);
    gl_Position = p.xyww;
}
)";

inline constexpr const char* kSkyFragment = R"(
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

// The finished picture over the whole output: a rectangle as two triangles from the vertex
// index alone, so no buffer is needed.
inline constexpr const char* kPresentVertex = R"(
out vec2 vUv;
const vec2 kCorners[6] = vec2[6](vec2(0.0, 0.0), vec2(1.0, 0.0), vec2(1.0, 1.0),
                                 vec2(0.0, 0.0), vec2(1.0, 1.0), vec2(0.0, 1.0));
void main() {
    vec2 p = kCorners[gl_VertexID];
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline constexpr const char* kPresentFragment = R"(
in vec2 vUv;
uniform sampler2D uPicture;
out vec4 fragColor;
void main() {
    fragColor = texture(uPicture, vUv);
}
)";

// Goes in front of the mesh and sprite vertex bodies. The fog coordinate of a world point:
// linear fog's unclamped fraction of the way from start to end along the view, or exponential
// fog's amount. uFog: mode (0 off, 1 linear, 2 exponential), start, end, density.
inline constexpr const char* kFogFunction = R"(
uniform vec3 uCameraPosition;
uniform vec3 uCameraForward;
uniform vec4 uFog;
float fogCoordinate(vec3 world) {
    float d = dot(world - uCameraPosition, uCameraForward);
    if (uFog.x > 1.5) {
        return 1.0 - exp(-uFog.w * max(d, 0.0));
    }
    if (uFog.x > 0.5) {
        return (d - uFog.y) / max(uFog.z - uFog.y, 0.001);
    }
    return 0.0;
}
)";

}  // namespace engine::render::shaders
