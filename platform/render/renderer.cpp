#include "platform/render/renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/device/device.h"
#include "platform/render/gl.h"
#include "platform/render/render.h"
#include "platform/render/shaders.h"

namespace engine::render {

namespace {

// ---------------------------------------------------------------------------------------------
// Types

struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
        return std::hash<std::string_view>{}(text);
    }
};

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    Color color;
    Vec2 uv;
};

struct SpriteVertex {
    Vec3 position;
    Color color;
    Vec2 uv;
};

struct GpuMesh {
    gl::VertexArray vao;
    gl::Buffer vertices;
    gl::Buffer indices;
    GLsizei indexCount = 0;
    std::uint64_t revision = 0;
    Vec3 centre{0.0f};
    float radius = 0.0f;
};

// One mesh renderer's draw in this camera.
struct DrawItem {
    GpuMesh* mesh;
    const Material* material;
    GLuint texture;
    Mat4 model;
    float distance;  // along the camera's forward axis, for back-to-front order
    bool mirrored;
    float gap = 0.0f;     // from the camera to the bounding sphere (0 inside it), for order
    float radius = 0.0f;  // of the bounding sphere in the world
};

// One instanced draw of the opaque pass: items [start, end) share mesh, texture and material.
struct DrawGroup {
    std::size_t start, end;
    float gap, radius;  // of the member nearest the camera
};

// Nearer first, so the depth test spares the pixels behind it from shading. With the camera
// inside both bounding spheres (the ground tiles, the runway) the smaller one comes first: the
// runway lies on the ground.
bool nearerFirst(float gapA, float radiusA, float gapB, float radiusB) {
    if (gapA != gapB) {
        return gapA < gapB;
    }
    return radiusA < radiusB;
}

struct MeshUniforms {
    GLint viewProjection, cameraPosition, cameraForward, color, uvTransform, sunDirection, sunColor,
        ambient, lit, texture, emission, fog, fogBlend, round;
};

struct SkyUniforms {
    GLint viewProjection, cameraPosition, zenith, horizon, ground, fogColor, fogged;
};

struct CameraFrame {
    Mat4 viewProjection;
    Vec3 position;
    Vec3 forward;
    Vec3 right;
    Vec3 up;
    std::array<Vec4, 6> planes;
    Vec4 fog;  // mode, start, end, density
    Vec3 fogColor;
};

MeshUniforms meshUniformsOf(const gl::Program& p) {
    return {p.uniform("uViewProjection"), p.uniform("uCameraPosition"), p.uniform("uCameraForward"),
            p.uniform("uColor"),          p.uniform("uUvTransform"),    p.uniform("uSunDirection"),
            p.uniform("uSunColor"),       p.uniform("uAmbient"),        p.uniform("uLit"),
            p.uniform("uTexture"),        p.uniform("uEmission"),       p.uniform("uFog"),
            p.uniform("uFogBlend"),       p.uniform("uRound")};
}

// What the surface shader's fog does to a surface (see the shader): additive surfaces fade
// out rather than take on the fog's colour.
Vec4 fogBlend(bool fogged, BlendMode blend, const Vec3& fogColor) {
    if (!fogged) {
        return Vec4(0.0f);
    }
    return blend == BlendMode::Additive ? Vec4(0.0f, 0.0f, 0.0f, 1.0f) : Vec4(fogColor, 1.0f);
}

// Planes of the view volume as (normal, offset) with the inside positive (Gribb and Hartmann,
// "Fast extraction of viewing frustum planes from the world-view-projection matrix", 2001).
std::array<Vec4, 6> frustumPlanes(const Mat4& m) {
    const Vec4 row0{m[0][0], m[1][0], m[2][0], m[3][0]};
    const Vec4 row1{m[0][1], m[1][1], m[2][1], m[3][1]};
    const Vec4 row2{m[0][2], m[1][2], m[2][2], m[3][2]};
    const Vec4 row3{m[0][3], m[1][3], m[2][3], m[3][3]};
    std::array<Vec4, 6> planes{row3 + row0, row3 - row0, row3 + row1,
                               row3 - row1, row3 + row2, row3 - row2};
    for (Vec4& plane : planes) {
        plane /= glm::length(Vec3(plane));
    }
    return planes;
}

bool sphereVisible(const std::array<Vec4, 6>& planes, const Vec3& centre, float radius) {
    for (const Vec4& plane : planes) {
        if (glm::dot(Vec3(plane), centre) + plane.w < -radius) {
            return false;
        }
    }
    return true;
}

bool sameMaterial(const Material& a, const Material& b) {
    return a.color == b.color && a.emissionColor == b.emissionColor &&
           a.textureScale == b.textureScale && a.textureOffset == b.textureOffset &&
           a.blend == b.blend && a.lit == b.lit && a.doubleSided == b.doubleSided &&
           a.fogged == b.fogged;
}

// A strict order that puts draws sharing mesh, texture and material next to each other.
bool opaqueOrder(const DrawItem& a, const DrawItem& b) {
    if (a.texture != b.texture) {
        return a.texture < b.texture;
    }
    if (a.mesh != b.mesh) {
        return a.mesh < b.mesh;
    }
    if (a.mirrored != b.mirrored) {
        return a.mirrored < b.mirrored;
    }
    const Material& x = *a.material;
    const Material& y = *b.material;
    const std::array<float, 12> kx{
        x.color.x,         x.color.y,
        x.color.z,         x.color.w,
        x.emissionColor.x, x.emissionColor.y,
        x.emissionColor.z, x.textureScale.x,
        x.textureScale.y,  x.textureOffset.x,
        x.textureOffset.y, static_cast<float>(x.lit * 4 + x.doubleSided * 2 + x.fogged)};
    const std::array<float, 12> ky{
        y.color.x,         y.color.y,
        y.color.z,         y.color.w,
        y.emissionColor.x, y.emissionColor.y,
        y.emissionColor.z, y.textureScale.x,
        y.textureScale.y,  y.textureOffset.x,
        y.textureOffset.y, static_cast<float>(y.lit * 4 + y.doubleSided * 2 + y.fogged)};
    return kx < ky;
}

// A dome of unit directions around the camera for the sky, with rings close together near the
// horizon where its colours change fastest; below -10 degrees it is all one colour. Around it,
// few segments: a software rasteriser pays for every edge that crosses the screen, and 24 made
// Ultra's frames 5 % slower. With 8, a flat facet between two corners of a ring looks a little
// above the ring, which shifts the colours there by a few steps of 255. Drawn without culling, so
// the winding is free.
std::vector<Vec3> skyDome() {
    constexpr float kElevations[] = {-90, -10, -3, 0, 1.5f, 3, 6, 10, 15, 22, 30, 40, 55, 70, 90};
    constexpr int kSegments = 8;
    std::vector<Vec3> triangles;
    auto at = [](float elevation, int segment) {
        const float e = glm::radians(elevation);
        const float a = glm::two_pi<float>() * static_cast<float>(segment) / kSegments;
        return Vec3(std::cos(e) * std::cos(a), std::sin(e), std::cos(e) * std::sin(a));
    };
    for (std::size_t ring = 0; ring + 1 < std::size(kElevations); ++ring) {
        for (int segment = 0; segment < kSegments; ++segment) {
            const Vec3 a = at(kElevations[ring], segment), b = at(kElevations[ring], segment + 1);
            const Vec3 c = at(kElevations[ring + 1], segment + 1);
            const Vec3 d = at(kElevations[ring + 1], segment);
            triangles.insert(triangles.end(), {a, b, c, a, c, d});
        }
    }
    return triangles;
}

// Meshes no bigger than this (bounding radius) stop at the preset's draw distance; bigger ones
// stay in view proportionally longer, so a hangar outlasts a car and the ground and the sea reach
// the far clip, where the fog has already hidden them.
constexpr float kDetailRadius = 25.0f;

// Default sun: high, from behind the left shoulder of a camera looking north.
const Vec3 kDefaultSunDirection = glm::normalize(Vec3(0.35f, -0.8f, 0.45f));
const Color kDefaultSunColor{0.85f, 0.82f, 0.75f, 1.0f};

}  // namespace

// ---------------------------------------------------------------------------------------------
// State

struct Renderer::State {
    RendererDef def;
    FrameStats stats;
    gl::Dialect dialect = gl::Dialect::Desktop;
    std::function<void()> interfaceDrawer;
    bool ready = false;

    // Meshes whose texture is plain white draw with a program that has no texture lookup: a
    // software rasteriser runs a lookup even inside a branch that every pixel skips.
    gl::Program meshProgram, plainMeshProgram, spriteProgram, skyProgram;
    MeshUniforms meshU{}, plainMeshU{}, spriteU{};
    SkyUniforms skyU{};
    gl::VertexArray skyVao;
    gl::Buffer skyBuffer;
    GLsizei skyVertices = 0;
    gl::TextureCache textures;
    std::unordered_map<std::string, GpuMesh, StringHash, std::equal_to<>> meshes;

    // Instance matrices of one camera's draws, uploaded once per camera.
    gl::Buffer instanceBuffer;
    std::size_t instanceCapacity = 0;
    std::vector<Mat4> instances;

    // Particles and lines, rebuilt each camera into one dynamic buffer.
    gl::VertexArray spriteVao;
    gl::Buffer spriteBuffer;
    std::size_t spriteCapacity = 0;
    gl::Buffer quadIndices;
    std::size_t quadIndexCount = 0;
    std::vector<SpriteVertex> sprites;

    // Offscreen targets: multisampled (when asked) and single-sampled, at the scaled size.
    QualityPreset preset;
    ListenerId qualityListener = 0;
    glm::ivec2 targetSize{0, 0};
    int targetSamples = -1;
    bool targetStencil = false;
    gl::Framebuffer msaaFbo, resolveFbo;
    gl::Renderbuffer msaaColor, msaaDepth, resolveDepth;
    // The single-sampled picture is a texture, so it reaches the output as a drawn rectangle
    // (see presentPicture), not a blit.
    gl::Texture resolveColor;
    GLint presentFilter = 0;
    gl::Program presentProgram;
    gl::VertexArray presentVao;
    int maxSamples = 0;
    // The output has depth and stencil (a framebuffer of our own; the window's surface has
    // neither, see its context request), so an unscaled picture can be drawn straight into it.
    bool outputTakesDrawing = false;

    std::vector<Camera*> cameras;
    std::vector<DrawItem> opaque, blended, shadowCasters, ordered;
    std::vector<DrawGroup> groups;
    std::vector<const ParticleEffect*> effects;

    glm::ivec2 outputSize() const {
        const glm::ivec2 size = def.framebufferSize.x > 0 && def.framebufferSize.y > 0
                                    ? def.framebufferSize
                                    : device().screenSize();
        return glm::max(size, glm::ivec2(1));
    }

    bool build();
    GpuMesh* gpuMesh(const std::string& name);
    void ensureTargets();
    bool pictureOnOutput(glm::ivec2 output) const;
    void presentPicture(glm::ivec2 output);
    void drawCamera(World& world, const Camera& camera, const glm::ivec4& rect);
    void drawSky(const CameraFrame& frame);
    void setFrameUniforms(const gl::Program& program, const MeshUniforms& u,
                          const CameraFrame& frame);
    void setMaterial(const MeshUniforms& u, const Material& material, const CameraFrame& frame,
                     BlendMode blend);
    void drawItems(const std::vector<DrawItem>& items, bool grouped, const CameraFrame& frame);
    void orderOpaque();
    void drawShadows(const CameraFrame& frame);
    void drawSprites(World& world, const CameraFrame& frame);
    void flushSprites(BlendMode blend, GLuint texture, bool round, const CameraFrame& frame);
    void bindInstances(std::size_t first);
};

bool Renderer::State::build() {
    const std::string meshVertex = std::string(shaders::kFogFunction) + shaders::kMeshVertex;
    const std::string spriteVertex = std::string(shaders::kFogFunction) + shaders::kSpriteVertex;
    auto mesh = gl::buildProgram("mesh", meshVertex, shaders::kSurfaceFragment, dialect);
    const std::string plainFragment =
        std::string(shaders::kPlainSurfaceDefine) + shaders::kSurfaceFragment;
    auto plainMesh = gl::buildProgram("plain mesh", meshVertex, plainFragment, dialect);
    const std::string spriteFragment =
        std::string(shaders::kRoundSpotsDefine) + shaders::kSurfaceFragment;
    auto sprite = gl::buildProgram("sprite", spriteVertex, spriteFragment, dialect);
    auto sky = gl::buildProgram("sky", shaders::kSkyVertex, shaders::kSkyFragment, dialect);
    auto present =
        gl::buildProgram("present", shaders::kPresentVertex, shaders::kPresentFragment, dialect);
    for (const auto* built : {&mesh, &plainMesh, &sprite, &sky, &present}) {
        if (!*built) {
            log::error("render", "cannot build shaders: {}", built->error());
            return false;
        }
    }
    meshProgram = std::move(mesh).value();
    plainMeshProgram = std::move(plainMesh).value();
    spriteProgram = std::move(sprite).value();
    skyProgram = std::move(sky).value();
    presentProgram = std::move(present).value();
    meshU = meshUniformsOf(meshProgram);
    plainMeshU = meshUniformsOf(plainMeshProgram);
    spriteU = meshUniformsOf(spriteProgram);
    skyU = {skyProgram.uniform("uViewProjection"), skyProgram.uniform("uCameraPosition"),
            skyProgram.uniform("uZenith"),         skyProgram.uniform("uHorizon"),
            skyProgram.uniform("uGround"),         skyProgram.uniform("uFogColor"),
            skyProgram.uniform("uFogged")};

    GLuint id = 0;
    glGenVertexArrays(1, &id);
    spriteVao = gl::VertexArray(id);
    glGenVertexArrays(1, &id);
    presentVao = gl::VertexArray(id);
    const std::vector<Vec3> dome = skyDome();
    glGenVertexArrays(1, &id);
    skyVao = gl::VertexArray(id);
    glBindVertexArray(id);
    skyBuffer = gl::makeStaticBuffer(GL_ARRAY_BUFFER, dome.data(), dome.size() * sizeof(Vec3));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vec3), nullptr);
    glBindVertexArray(0);
    skyVertices = static_cast<GLsizei>(dome.size());
    glGenBuffers(1, &id);
    instanceBuffer = gl::Buffer(id);
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    return !gl::checkErrors("renderer set-up");
}

GpuMesh* Renderer::State::gpuMesh(const std::string& name) {
    if (name.empty()) {
        return nullptr;
    }
    auto found = meshes.find(std::string_view(name));
    const std::uint64_t revision = render::meshes().revision(name);
    if (revision == 0) {
        return nullptr;
    }
    if (found != meshes.end() && found->second.revision == revision) {
        return &found->second;
    }
    std::shared_ptr<const MeshData> data = render::meshes().find(name);
    // Uploading is the one place that allocates: once per mesh and revision.
    std::vector<MeshVertex> vertices(data->positions.size());
    MeshData withNormals;
    const std::vector<Vec3>* normals = &data->normals;
    if (data->normals.size() != data->positions.size()) {
        withNormals.positions = data->positions;
        withNormals.indices = data->indices;
        withNormals.computeNormals();
        normals = &withNormals.normals;
    }
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        vertices[i] = {data->positions[i], (*normals)[i],
                       data->colors.empty() ? Color(1.0f) : data->colors[i],
                       data->uvs.empty() ? Vec2(0.0f) : data->uvs[i]};
    }
    GpuMesh& gpu = meshes[name];
    gpu = GpuMesh{};
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    gpu.vao = gl::VertexArray(vao);
    glBindVertexArray(vao);
    gpu.vertices = gl::makeStaticBuffer(GL_ARRAY_BUFFER, vertices.data(),
                                        vertices.size() * sizeof(MeshVertex));
    const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    for (GLuint column = 4; column < 8; ++column) {
        glEnableVertexAttribArray(column);
        glVertexAttribDivisor(column, 1);
    }
    gpu.indices = gl::makeStaticBuffer(GL_ELEMENT_ARRAY_BUFFER, data->indices.data(),
                                       data->indices.size() * sizeof(std::uint32_t));
    glBindVertexArray(0);
    gpu.indexCount = static_cast<GLsizei>(data->indices.size());
    gpu.revision = revision;
    const Vec3 low = data->boundsMin(), high = data->boundsMax();
    gpu.centre = (low + high) * 0.5f;
    gpu.radius = glm::length(high - low) * 0.5f;
    return &gpu;
}

void Renderer::State::ensureTargets() {
    const glm::ivec2 output = outputSize();
    const float scale = std::clamp(preset.renderScale, 0.1f, 1.0f);
    const glm::ivec2 size = glm::max(glm::ivec2(glm::round(Vec2(output) * scale)), glm::ivec2(1));
    const int samples = std::min(std::max(preset.antiAliasingSamples, 0), maxSamples);
    // Only the planar shadows need stencil. Without it every depth write is a plain store; a
    // software rasteriser otherwise keeps the stencil bits of each pixel it writes, which cost
    // the full-size presets 1 to 2 ms of CPU a frame on two cores.
    const bool withStencil = preset.shadows;
    if (size == targetSize && samples == targetSamples && withStencil == targetStencil &&
        resolveFbo) {
        return;
    }
    targetSize = size;
    targetSamples = samples;
    targetStencil = withStencil;
    {
        // The window's surface (framebuffer 0) names its attachments differently.
        const bool surface = def.outputFramebuffer == 0;
        glBindFramebuffer(GL_FRAMEBUFFER, def.outputFramebuffer);
        GLint depth = 0, stencil = 0;
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER,
                                              surface ? GL_DEPTH : GL_DEPTH_ATTACHMENT,
                                              GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depth);
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER,
                                              surface ? GL_STENCIL : GL_STENCIL_ATTACHMENT,
                                              GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE, &stencil);
        while (glGetError() != GL_NO_ERROR) {
        }
        outputTakesDrawing = depth > 0 && stencil > 0;
    }
    // The software rasteriser copies the picture to the screen on its fast path only from
    // blue-first texels, so desktop GL keeps it so (ES offers only red first). Multisampled
    // colour resolves only into its own layout, so with samples it stays red first.
    const bool blueFirst = dialect == gl::Dialect::Desktop && samples == 0;
    auto makeTarget = [&](gl::Framebuffer& fbo, gl::Renderbuffer& depth, int count) {
        GLuint id = 0;
        glGenFramebuffers(1, &id);
        fbo = gl::Framebuffer(id);
        glBindFramebuffer(GL_FRAMEBUFFER, id);
        if (count > 0) {
            glGenRenderbuffers(1, &id);
            msaaColor = gl::Renderbuffer(id);
            glBindRenderbuffer(GL_RENDERBUFFER, id);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, count, GL_RGBA8, size.x, size.y);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, id);
        } else {
            glGenTextures(1, &id);
            resolveColor = gl::Texture(id);
            glBindTexture(GL_TEXTURE_2D, id);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            presentFilter = GL_NEAREST;
            // An unsized format lets the driver store the texels in the order they come in.
            glTexImage2D(GL_TEXTURE_2D, 0, blueFirst ? GL_RGBA : GL_RGBA8, size.x, size.y, 0,
                         blueFirst ? gl::kBgra : GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, id, 0);
        }
        glGenRenderbuffers(1, &id);
        depth = gl::Renderbuffer(id);
        glBindRenderbuffer(GL_RENDERBUFFER, id);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, count,
                                         withStencil ? GL_DEPTH24_STENCIL8 : GL_DEPTH_COMPONENT24,
                                         size.x, size.y);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER,
                                  withStencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                                  GL_RENDERBUFFER, id);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            log::error("render", "offscreen target {}x{} with {} samples is incomplete", size.x,
                       size.y, count);
        }
    };
    makeTarget(resolveFbo, resolveDepth, 0);
    if (samples > 0) {
        makeTarget(msaaFbo, msaaDepth, samples);
    } else {
        msaaFbo.reset();
        msaaColor.reset();
        msaaDepth.reset();
    }
}

// Whether the finished picture lands on the output itself, which saves a full-size copy: drawn
// there when the output has depth and stencil, or resolved there from the samples. ES resolves
// only between identical formats, which a window's surface need not share with our samples.
bool Renderer::State::pictureOnOutput(glm::ivec2 output) const {
    const bool resolvesThere = targetSamples > 0 && dialect == gl::Dialect::Desktop;
    return targetSize == output && (outputTakesDrawing || resolvesThere);
}

// The picture reaches the bound output as one screen-sized rectangle of two triangles with a
// plain texture lookup and no depth or blending: the shape a software rasteriser draws on its
// fast path, where a blit of the same pixels costs several times as much. It finds the
// rectangle only in triangles (a, b, c), (a, c, d) around its corners, the order the present
// shader gives them.
void Renderer::State::presentPicture(glm::ivec2 output) {
    // A whole-number enlargement doubles pixels, with no filtering cost and no blur; smoothing is
    // kept for fractional scales, where doubling would leave uneven rows.
    const glm::ivec2 factor = output / targetSize;
    const bool whole = factor.x == factor.y && factor * targetSize == output;
    const GLint filter = whole ? GL_NEAREST : GL_LINEAR;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, resolveColor.id());
    if (filter != presentFilter) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        presentFilter = filter;
    }
    glViewport(0, 0, output.x, output.y);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_FALSE);
    presentProgram.use();
    glBindVertexArray(presentVao.id());
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
}

void Renderer::State::setFrameUniforms(const gl::Program& program, const MeshUniforms& u,
                                       const CameraFrame& frame) {
    program.use();
    glUniformMatrix4fv(u.viewProjection, 1, GL_FALSE, glm::value_ptr(frame.viewProjection));
    glUniform3fv(u.cameraPosition, 1, glm::value_ptr(frame.position));
    glUniform3fv(u.cameraForward, 1, glm::value_ptr(frame.forward));
    glUniform4fv(u.fog, 1, glm::value_ptr(frame.fog));
    glUniform1i(u.texture, 0);
    const Light* sun = Light::sun();
    const Vec3 direction = sun != nullptr ? sun->direction() : kDefaultSunDirection;
    const Vec3 sunColor =
        sun != nullptr ? Vec3(sun->color) * sun->intensity : Vec3(kDefaultSunColor);
    const Environment* env = Environment::current();
    const Environment& e = env != nullptr ? *env : Environment::defaults();
    glUniform3fv(u.sunDirection, 1, glm::value_ptr(direction));
    glUniform3fv(u.sunColor, 1, glm::value_ptr(sunColor));
    const Vec3 ambient(e.ambientColor);
    glUniform3fv(u.ambient, 1, glm::value_ptr(ambient));
}

void Renderer::State::setMaterial(const MeshUniforms& u, const Material& material,
                                  const CameraFrame& frame, BlendMode blend) {
    glUniform4fv(u.color, 1, glm::value_ptr(material.color));
    const Vec4 uv(material.textureScale, material.textureOffset);
    glUniform4fv(u.uvTransform, 1, glm::value_ptr(uv));
    glUniform1f(u.lit, material.lit ? 1.0f : 0.0f);
    const Vec3 emission(material.emissionColor);
    glUniform3fv(u.emission, 1, glm::value_ptr(emission));
    const Vec4 fog = fogBlend(material.fogged, blend, frame.fogColor);
    glUniform4fv(u.fogBlend, 1, glm::value_ptr(fog));
    if (material.doubleSided) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
    }
}

void Renderer::State::bindInstances(std::size_t first) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer.id());
    for (GLuint column = 0; column < 4; ++column) {
        glVertexAttribPointer(
            4 + column, 4, GL_FLOAT, GL_FALSE, sizeof(Mat4),
            reinterpret_cast<void*>(first * sizeof(Mat4) + column * sizeof(Vec4)));
    }
}

void Renderer::State::drawItems(const std::vector<DrawItem>& items, bool grouped,
                                const CameraFrame& frame) {
    if (items.empty()) {
        return;
    }
    instances.clear();
    for (const DrawItem& item : items) {
        instances.push_back(item.model);
    }
    gl::uploadDynamic(instanceBuffer, instanceCapacity, GL_ARRAY_BUFFER, instances.data(),
                      instances.size() * sizeof(Mat4));
    setFrameUniforms(plainMeshProgram, plainMeshU, frame);
    setFrameUniforms(meshProgram, meshU, frame);
    const gl::Program* current = &meshProgram;
    glActiveTexture(GL_TEXTURE0);
    std::size_t start = 0;
    while (start < items.size()) {
        const DrawItem& first = items[start];
        std::size_t end = start + 1;
        if (grouped) {
            while (end < items.size() && items[end].mesh == first.mesh &&
                   items[end].texture == first.texture && items[end].mirrored == first.mirrored &&
                   sameMaterial(*items[end].material, *first.material)) {
                ++end;
            }
        }
        const Material& material = *first.material;
        if (material.blend == BlendMode::Opaque) {
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
        } else {
            glEnable(GL_BLEND);
            glDepthMask(GL_FALSE);
            glBlendFunc(GL_SRC_ALPHA,
                        material.blend == BlendMode::Additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        }
        const bool plain = first.texture == textures.white();
        const gl::Program& program = plain ? plainMeshProgram : meshProgram;
        if (&program != current) {
            program.use();
            current = &program;
        }
        setMaterial(plain ? plainMeshU : meshU, material, frame, material.blend);
        glFrontFace(first.mirrored ? GL_CCW : GL_CW);
        glBindTexture(GL_TEXTURE_2D, first.texture);
        glBindVertexArray(first.mesh->vao.id());
        bindInstances(start);
        const auto count = static_cast<GLsizei>(end - start);
        glDrawElementsInstanced(GL_TRIANGLES, first.mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                                count);
        ++stats.drawCalls;
        stats.triangles += first.mesh->indexCount / 3 * count;
        start = end;
    }
    glFrontFace(GL_CW);
    glBindVertexArray(0);
}

void Renderer::State::orderOpaque() {
    std::sort(opaque.begin(), opaque.end(), [](const DrawItem& a, const DrawItem& b) {
        if (opaqueOrder(a, b) || opaqueOrder(b, a)) {
            return opaqueOrder(a, b);
        }
        return nearerFirst(a.gap, a.radius, b.gap, b.radius);
    });
    groups.clear();
    for (std::size_t start = 0; start < opaque.size();) {
        std::size_t end = start + 1;
        while (end < opaque.size() && !opaqueOrder(opaque[start], opaque[end])) {
            ++end;
        }
        groups.push_back({start, end, opaque[start].gap, opaque[start].radius});
        start = end;
    }
    std::sort(groups.begin(), groups.end(), [](const DrawGroup& a, const DrawGroup& b) {
        return nearerFirst(a.gap, a.radius, b.gap, b.radius);
    });
    ordered.clear();
    for (const DrawGroup& group : groups) {
        ordered.insert(ordered.end(), opaque.begin() + static_cast<std::ptrdiff_t>(group.start),
                       opaque.begin() + static_cast<std::ptrdiff_t>(group.end));
    }
}

void Renderer::State::drawShadows(const CameraFrame& frame) {
    if (shadowCasters.empty()) {
        return;
    }
    const Light* sun = Light::sun();
    Vec3 l = sun != nullptr ? sun->direction() : kDefaultSunDirection;
    if (l.y > -0.1f) {
        l.y = -0.1f;  // a sun at the horizon would throw the shadow to infinity
    }
    const float height = (sun != nullptr ? sun->shadowHeight : 0.0f) + 0.02f;
    const float strength = sun != nullptr ? sun->shadowStrength : 0.5f;
    // Flattens points onto the plane y = height along the light: p - l * (p.y - height) / l.y.
    Mat4 flatten(1.0f);
    flatten[1] = Vec4(-l.x / l.y, 0.0f, -l.z / l.y, 0.0f);
    flatten[3] = Vec4(l.x / l.y * height, height, l.z / l.y * height, 1.0f);
    for (DrawItem& item : shadowCasters) {
        item.model = flatten * item.model;
    }
    static const Material shadowMaterial = [] {
        Material m;
        m.color = Color(0.0f, 0.0f, 0.0f, 1.0f);
        m.lit = false;
        m.doubleSided = true;
        m.blend = BlendMode::Transparent;
        return m;
    }();
    Material tinted = shadowMaterial;
    tinted.color.w = std::clamp(strength, 0.0f, 1.0f);
    for (DrawItem& item : shadowCasters) {
        item.material = &tinted;
        item.texture = textures.white();
    }
    // The stencil lets each pixel darken once where the aircraft's parts overlap.
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_EQUAL, 0, 0xff);
    glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -1.0f);
    drawItems(shadowCasters, false, frame);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_STENCIL_TEST);
}

void Renderer::State::drawSky(const CameraFrame& frame) {
    const Environment* env = Environment::current();
    const Environment& e = env != nullptr ? *env : Environment::defaults();
    skyProgram.use();
    glUniformMatrix4fv(skyU.viewProjection, 1, GL_FALSE, glm::value_ptr(frame.viewProjection));
    glUniform3fv(skyU.cameraPosition, 1, glm::value_ptr(frame.position));
    const Vec3 zenith(e.zenithColor), horizon(e.horizonColor), ground(e.groundColor);
    glUniform3fv(skyU.zenith, 1, glm::value_ptr(zenith));
    glUniform3fv(skyU.horizon, 1, glm::value_ptr(horizon));
    glUniform3fv(skyU.ground, 1, glm::value_ptr(ground));
    glUniform3fv(skyU.fogColor, 1, glm::value_ptr(frame.fogColor));
    glUniform1f(skyU.fogged, frame.fog.x > 0.5f ? 1.0f : 0.0f);
    // On the far plane behind everything drawn: only the pixels the meshes left are shaded.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(skyVao.id());
    glDrawArrays(GL_TRIANGLES, 0, skyVertices);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    ++stats.drawCalls;
    stats.triangles += skyVertices / 3;
}

void Renderer::State::flushSprites(BlendMode blend, GLuint texture, bool round,
                                   const CameraFrame& frame) {
    if (sprites.empty()) {
        return;
    }
    const std::size_t quads = sprites.size() / 4;
    if (quadIndexCount < quads * 6) {
        // Grows by doubling, so steady frames never rebuild it.
        std::size_t capacity = std::max<std::size_t>(quadIndexCount / 6 * 2, 256);
        while (capacity < quads) {
            capacity *= 2;
        }
        std::vector<std::uint32_t> indices(capacity * 6);
        for (std::size_t q = 0; q < capacity; ++q) {
            const auto base = static_cast<std::uint32_t>(q * 4);
            const std::uint32_t pattern[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
            std::memcpy(&indices[q * 6], pattern, sizeof(pattern));
        }
        glBindVertexArray(spriteVao.id());
        quadIndices = gl::makeStaticBuffer(GL_ELEMENT_ARRAY_BUFFER, indices.data(),
                                           indices.size() * sizeof(std::uint32_t));
        quadIndexCount = indices.size();
    }
    glBindVertexArray(spriteVao.id());
    gl::uploadDynamic(spriteBuffer, spriteCapacity, GL_ARRAY_BUFFER, sprites.data(),
                      sprites.size() * sizeof(SpriteVertex));
    const auto stride = static_cast<GLsizei>(sizeof(SpriteVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(SpriteVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(SpriteVertex, color)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(SpriteVertex, uv)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndices.id());
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBlendFunc(GL_SRC_ALPHA, blend == BlendMode::Additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    const Vec4 fog = fogBlend(true, blend, frame.fogColor);
    glUniform4fv(spriteU.fogBlend, 1, glm::value_ptr(fog));
    glUniform1f(spriteU.round, round ? 1.0f : 0.0f);
    glUniform3f(spriteU.emission, 0.0f, 0.0f, 0.0f);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
    ++stats.drawCalls;
    stats.triangles += static_cast<int>(quads * 2);
    glBindVertexArray(0);
    sprites.clear();
}

void Renderer::State::drawSprites(World& world, const CameraFrame& frame) {
    effects.clear();
    for (const ParticleEffect* effect : ParticleEffect::all()) {
        if (effect->object().world() == &world && !effect->particles().empty()) {
            effects.push_back(effect);
        }
    }
    bool anyLines = false;
    for (const LineRenderer* line : LineRenderer::all()) {
        anyLines = anyLines || (line->object().world() == &world && line->positionCount() > 1);
    }
    if (effects.empty() && !anyLines) {
        return;
    }
    setFrameUniforms(spriteProgram, spriteU, frame);
    // Far effects first, so near smoke covers far smoke.
    std::sort(
        effects.begin(), effects.end(), [&](const ParticleEffect* a, const ParticleEffect* b) {
            return glm::dot(a->object().placement().position() - frame.position, frame.forward) >
                   glm::dot(b->object().placement().position() - frame.position, frame.forward);
        });
    const Vec2 corners[4] = {{-0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}};
    const Vec2 uvs[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (const ParticleEffect* effect : effects) {
        for (const Particle& particle : effect->particles()) {
            const Vec3 centre = effect->worldPosition(particle);
            const Color color = effect->colorAt(particle);
            for (int i = 0; i < 4; ++i) {
                const Vec3 at =
                    centre + (frame.right * corners[i].x + frame.up * corners[i].y) * particle.size;
                sprites.push_back({at, color, uvs[i]});
            }
        }
        stats.particles += static_cast<int>(effect->particles().size());
        const BlendMode blend =
            effect->blend == BlendMode::Additive ? BlendMode::Additive : BlendMode::Transparent;
        const bool round = effect->texture.empty();
        flushSprites(blend, textures.get(effect->texture), round, frame);
    }
    for (const LineRenderer* line : LineRenderer::all()) {
        if (line->object().world() != &world || line->positionCount() < 2) {
            continue;
        }
        const int count = line->positionCount();
        const int segments = line->loop ? count : count - 1;
        for (int s = 0; s < segments; ++s) {
            const Vec3 a = line->worldPoint(s);
            const Vec3 b = line->worldPoint((s + 1) % count);
            // A ribbon turned to face the camera: its side is across both the segment and the
            // line of sight.
            Vec3 side = glm::cross(b - a, (a + b) * 0.5f - frame.position);
            const float length = glm::length(side);
            side = length > 1e-6f ? side / length * (line->width * 0.5f)
                                  : frame.up * (line->width * 0.5f);
            sprites.push_back({a - side, line->color, {0, 0}});
            sprites.push_back({b - side, line->color, {0, 1}});
            sprites.push_back({b + side, line->color, {1, 1}});
            sprites.push_back({a + side, line->color, {1, 0}});
        }
        const BlendMode blend =
            line->blend == BlendMode::Additive ? BlendMode::Additive : BlendMode::Transparent;
        flushSprites(blend, textures.white(), false, frame);
    }
}

void Renderer::State::drawCamera(World& world, const Camera& camera, const glm::ivec4& rect) {
    glViewport(rect.x, rect.y, rect.z, rect.w);
    glScissor(rect.x, rect.y, rect.z, rect.w);
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glStencilMask(0xff);
    glClearStencil(0);
    glClearDepthf(1.0f);
    switch (camera.clearMode) {
        case ClearMode::SolidColor:
            glClearColor(camera.backgroundColor.x, camera.backgroundColor.y,
                         camera.backgroundColor.z, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            break;
        case ClearMode::Sky:
        case ClearMode::DepthOnly:
            glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            break;
    }

    const float aspect = static_cast<float>(rect.z) / static_cast<float>(std::max(rect.w, 1));
    CameraFrame frame;
    const Placement& at = camera.object().placement();
    frame.position = at.position();
    frame.forward = at.forward();
    frame.right = at.right();
    frame.up = at.up();
    frame.viewProjection = camera.projectionMatrix(aspect) * camera.viewMatrix();
    frame.planes = frustumPlanes(frame.viewProjection);
    const Environment* env = Environment::current();
    const Environment& e = env != nullptr ? *env : Environment::defaults();
    const float reach = camera.effectiveFarClip();
    const float detailReach = preset.drawDistance > 0.0f ? preset.drawDistance : reach;
    const float fogEnd = std::min(e.fogEnd, reach);
    frame.fog = Vec4(static_cast<float>(e.fogMode), std::min(e.fogStart, fogEnd * 0.9f), fogEnd,
                     e.fogDensity);
    frame.fogColor = Vec3(e.fogColor);

    opaque.clear();
    blended.clear();
    shadowCasters.clear();
    for (const MeshRenderer* renderer : MeshRenderer::all()) {
        const SceneObject& object = renderer->object();
        if (object.world() != &world) {
            continue;
        }
        GpuMesh* mesh = gpuMesh(renderer->mesh);
        if (mesh == nullptr || mesh->indexCount == 0) {
            continue;
        }
        const Mat4 model = object.placement().localToWorld();
        const Vec3 centre = Vec3(model * Vec4(mesh->centre, 1.0f));
        const float scale = std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])),
                                      glm::length(Vec3(model[2]))});
        const float radius = mesh->radius * scale;
        const float gap = std::max(glm::length(centre - frame.position) - radius, 0.0f);
        const bool inReach = gap <= detailReach * std::max(1.0f, radius / kDetailRadius);
        const bool casts =
            preset.shadows && renderer->castShadows && renderer->blend == BlendMode::Opaque;
        const bool mirrored = glm::determinant(glm::mat3(model)) < 0.0f;
        if (casts) {
            // Shadows may fall in view from a caster outside it; the plane is tested instead.
            shadowCasters.push_back({mesh, &renderer->material(), 0, model, 0.0f, mirrored});
        }
        if (!inReach || !sphereVisible(frame.planes, centre, radius)) {
            continue;
        }
        // The coarsest level whose distance the mesh's nearest point is beyond.
        const std::size_t levels =
            std::min(renderer->lodMeshes.size(), renderer->lodDistances.size());
        for (std::size_t level = levels; level > 0; --level) {
            if (gap >= renderer->lodDistances[level - 1]) {
                if (GpuMesh* coarse = gpuMesh(renderer->lodMeshes[level - 1]);
                    coarse != nullptr && coarse->indexCount > 0) {
                    mesh = coarse;
                }
                break;
            }
        }
        // A mesh around the camera that reaches past the far clip (the sea) is the floor of the
        // whole view: everything else stands on it, so it goes after the rest.
        const float orderGap = gap == 0.0f && radius >= reach ? reach : gap;
        DrawItem item{mesh,
                      &renderer->material(),
                      textures.get(renderer->mainTexture),
                      model,
                      glm::dot(centre - frame.position, frame.forward),
                      mirrored,
                      orderGap,
                      radius};
        (renderer->blend == BlendMode::Opaque ? opaque : blended).push_back(item);
    }
    orderOpaque();
    std::sort(blended.begin(), blended.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    drawItems(ordered, true, frame);
    if (camera.clearMode == ClearMode::Sky) {
        drawSky(frame);
    }
    drawShadows(frame);
    drawItems(blended, false, frame);
    drawSprites(world, frame);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
}

// ---------------------------------------------------------------------------------------------
// Renderer

Renderer::Renderer(RendererDef def) : state_(std::make_unique<State>()) {
    state_->def = def;
    state_->dialect = gl::detectDialect();
    state_->preset = device().quality();
    State* state = state_.get();
    state_->qualityListener =
        device().addQualityListener([state](int, const QualityPreset& preset) {
            // Taken up by ensureTargets at the start of the next frame.
            state->preset = preset;
        });
    state_->ready = state_->build();
}

Renderer::~Renderer() {
    device().removeQualityListener(state_->qualityListener);
}

void Renderer::install(World& world) {
    world.addSystem({std::string(kRendererSystem), FrameStage::kDraw,
                     [this, &world](float) { drawCameras(world); }});
    world.addSystem({std::string(kInterfaceDrawSystem), FrameStage::kInterface, [this](float) {
                         if (state_->interfaceDrawer) {
                             state_->interfaceDrawer();
                         }
                     }});
}

void Renderer::uninstall(World& world) {
    world.removeSystem(kRendererSystem);
    world.removeSystem(kInterfaceDrawSystem);
}

void Renderer::setInterfaceDrawer(std::function<void()> drawer) {
    state_->interfaceDrawer = std::move(drawer);
}

void Renderer::drawCameras(World& world) {
    State& s = *state_;
    s.stats = FrameStats{};
    const glm::ivec2 output = s.outputSize();
    if (s.ready) {
        s.ensureTargets();
        s.textures.setMipmapBlend(s.preset.blendMipmaps ? gl::MipmapBlend::Blended
                                                        : gl::MipmapBlend::NearestLevel);
        s.stats.targetSize = s.targetSize;
        const bool onOutput = s.pictureOnOutput(output);
        const GLuint pictureTarget = onOutput ? s.def.outputFramebuffer : s.resolveFbo.id();
        const GLuint drawTarget = s.targetSamples > 0 ? s.msaaFbo.id() : pictureTarget;
        glBindFramebuffer(GL_FRAMEBUFFER, drawTarget);
        // A clear of every buffer of the whole target first, even when the first camera paints
        // every pixel: leaving the colour out made the software rasteriser slower, not faster.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

        s.cameras.clear();
        for (Camera* camera : Camera::all()) {
            if (camera->object().world() == &world) {
                s.cameras.push_back(camera);
            }
        }
        // Insertion order breaks ties, so equal depths draw in the order they were enabled.
        for (std::size_t i = 1; i < s.cameras.size(); ++i) {
            for (std::size_t j = i; j > 0 && s.cameras[j - 1]->depth > s.cameras[j]->depth; --j) {
                std::swap(s.cameras[j - 1], s.cameras[j]);
            }
        }
        for (Camera* camera : s.cameras) {
            const glm::ivec4 rect = camera->pixelRect(s.targetSize);
            if (rect.z <= 0 || rect.w <= 0) {
                continue;
            }
            s.drawCamera(world, *camera, rect);
            ++s.stats.cameras;
        }

        if (s.targetSamples > 0) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, s.msaaFbo.id());
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, pictureTarget);
            glBlitFramebuffer(0, 0, s.targetSize.x, s.targetSize.y, 0, 0, s.targetSize.x,
                              s.targetSize.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, s.def.outputFramebuffer);
        if (!onOutput) {
            s.presentPicture(output);
        }
        // The state the interface drawer starts from.
        glViewport(0, 0, output.x, output.y);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        gl::checkErrors("frame");
    }
}

void Renderer::setFramebufferSize(glm::ivec2 pixels) {
    state_->def.framebufferSize = pixels;
}

glm::ivec2 Renderer::framebufferSize() const {
    return state_->outputSize();
}

ImageData Renderer::readPixels() const {
    const glm::ivec2 size = state_->outputSize();
    ImageData image;
    image.width = size.x;
    image.height = size.y;
    image.pixels.resize(static_cast<std::size_t>(size.x) * size.y * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, state_->def.outputFramebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    // GL's first row is the bottom one; images are read top first.
    const std::size_t row = static_cast<std::size_t>(size.x) * 4;
    std::vector<std::uint8_t> swap(row);
    for (int y = 0; y < size.y / 2; ++y) {
        std::uint8_t* top = image.pixels.data() + static_cast<std::size_t>(y) * row;
        std::uint8_t* bottom = image.pixels.data() + static_cast<std::size_t>(size.y - 1 - y) * row;
        std::memcpy(swap.data(), top, row);
        std::memcpy(top, bottom, row);
        std::memcpy(bottom, swap.data(), row);
    }
    return image;
}

const FrameStats& Renderer::stats() const {
    return state_->stats;
}

gl::Dialect Renderer::dialect() const {
    return state_->dialect;
}

bool Renderer::ready() const {
    return state_->ready;
}

void NullRenderer::install(World& world) {
    Renderer::uninstall(world);
}

}  // namespace engine::render
