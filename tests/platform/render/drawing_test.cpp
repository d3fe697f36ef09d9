// The GL renderer on a real context: SDL's offscreen driver gives an EGL context with Mesa's
// software renderer, so these run without any display. Pictures are checked by pixel
// statistics of regions (sky rows, ground rows, the centre), never against golden images.
#include <gtest/gtest.h>

#include "support/offscreen_gl.h"

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/core/world.h"
#include "platform/device/device.h"
#include "platform/render/gl.h"
#include "platform/render/render.h"
#include "platform/render/renderer.h"

namespace engine::render {
namespace {

// The same size goes to the context, the device and the region arithmetic. It is small to keep the
// software renderer quick, yet leaves enough pixels for averages.
constexpr int kWidth = 160;
constexpr int kHeight = 96;

using GlContext = engine::testing::OffscreenGl;

// Mean colour of a rectangle of a top-down image, in 0..1.
Color meanColor(const ImageData& image, int x0, int y0, int x1, int y1) {
    Color sum(0.0f);
    int count = 0;
    // The upper bounds are exclusive, so (0, 0, width, 8) covers the first eight rows.
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            sum += image.pixel(x, y);
            ++count;
        }
    }
    // An empty rectangle gives the zero colour instead of dividing by zero.
    return count > 0 ? sum / static_cast<float>(count) : sum;
}

// Averages a 6 × 6 patch around the middle, so that one odd pixel can't decide a test.
Color centre(const ImageData& image) {
    return meanColor(image, image.width / 2 - 3, image.height / 2 - 3, image.width / 2 + 3,
                     image.height / 2 + 3);
}

// Blue must be strong and also clearly ahead of red, so white or grey fog doesn't pass as sky. The
// other two predicates compare channels in the same way, which tolerates changes in lighting.
bool isSky(const Color& c) {
    return c.z > 0.6f && c.z > c.x + 0.1f;
}
bool isGreen(const Color& c) {
    return c.y > c.x + 0.2f && c.y > c.z + 0.2f;
}
bool isRed(const Color& c) {
    return c.x > 0.5f && c.x > c.y + 0.3f && c.x > c.z + 0.3f;
}

std::string show(const Color& c) {
    return "(" + std::to_string(c.x) + ", " + std::to_string(c.y) + ", " + std::to_string(c.z) +
           ")";
}

// The tiny scene: a big green ground below, the sky above, a red cube straight ahead.
class Drawing : public ::testing::Test {
  protected:
    // The scene opens on a desktop context by default; a test that wants ES calls open again.
    void SetUp() override { open(false); }

    // Tears down whatever is open and builds the context, meshes, world, renderer and scene
    // afresh, in that order: the renderer needs a live context, and the objects need the world. It
    // can be called again within a test. A skip or failed assertion in here returns from this
    // function only, so a caller in a test body has to check for it.
    void open(bool es) {
        // GL objects die with their own context, so the renderer goes before it.
        renderer_.reset();
        world_.reset();
        context_.reset();
        resetDevice();
        device().setScreenSize({kWidth, kHeight});
        registerComponents();
        std::string whyNot;
        context_ = GlContext::make(kWidth, kHeight, es, whyNot);
        if (!context_) {
            // A machine that can't supply a context skips the test with the reason rather than
            // failing it.
            GTEST_SKIP() << "no GL context here (" << whyNot << ")";
        }
        ASSERT_TRUE(
            meshes().add("ground", planeMesh(Vec2(4000.0f), Color(0.1f, 0.7f, 0.1f, 1.0f))));
        ASSERT_TRUE(meshes().add("cube", boxMesh(Vec3(1.0f), Color(1.0f))));
        world_ = std::make_unique<World>();
        renderer_ = std::make_unique<Renderer>();
        ASSERT_TRUE(renderer_->ready());
        renderer_->install(*world_);

        // Looking a little up, so the centre shows sky once the cube is gone.
        auto camera = world_->createObject("Main Camera");
        camera->setTag("MainCamera");
        camera->placement().setPosition(Vec3(0.0f, 2.0f, 0.0f));
        // A pitch of 350 degrees is 10 degrees upwards, since positive pitch looks down.
        camera->placement().setEulerAngles(Vec3(350.0f, 0.0f, 0.0f));
        camera_ = camera->addComponent<Camera>();
        ground_ = addMesh("Ground", "ground", Vec3(0.0f), Color(1.0f));
        // ahead() reads camera_, so the camera has to be in place before the cube.
        cube_ = addMesh("Cube", "cube", ahead(4.0f), Color(1.0f, 0.0f, 0.0f, 1.0f));
    }

    // Releases things in the same order as open does, while the context still exists.
    void TearDown() override {
        renderer_.reset();
        world_.reset();
        context_.reset();
    }

    Ref<MeshRenderer> addMesh(const char* name, const char* mesh, const Vec3& at,
                              const Color& color) {
        auto object = world_->createObject(name);
        object->placement().setPosition(at);
        Ref<MeshRenderer> renderer = object->addComponent<MeshRenderer>();
        // The renderer component holds only the mesh's name, so the mesh must be in the library
        // under that name by the time a frame is drawn.
        renderer->mesh = mesh;
        renderer->setColor("_Color", color);
        return renderer;
    }

    // Measures along the line of sight, so the point stays in the middle of the picture whatever
    // the camera's pitch.
    Vec3 ahead(float distance) const {
        const Placement& at = camera_->object().placement();
        return at.position() + at.forward() * distance;
    }

    // Runs one frame and reads the result back. Each call advances the world, so tests that need
    // the last picture again use readPixels directly.
    ImageData frame() {
        world_->runFrame(1.0f / 60.0f);
        return renderer_->readPixels();
    }

    // Members are destroyed in reverse order of declaration, so even without TearDown the renderer
    // would go before the world and the context.
    std::unique_ptr<GlContext> context_;
    std::unique_ptr<World> world_;
    std::unique_ptr<Renderer> renderer_;
    Ref<Camera> camera_;
    Ref<MeshRenderer> ground_;
    Ref<MeshRenderer> cube_;
};

void expectTinyScene(const ImageData& image) {
    // The size is asserted before any region is read. A failure leaves only this helper, not the
    // calling test.
    ASSERT_EQ(image.width, kWidth);
    ASSERT_EQ(image.height, kHeight);
    const Color top = meanColor(image, 0, 0, kWidth, 8);
    const Color bottom = meanColor(image, 0, kHeight - 8, kWidth, kHeight);
    EXPECT_TRUE(isSky(top)) << show(top);
    EXPECT_TRUE(isGreen(bottom)) << show(bottom);
    EXPECT_TRUE(isRed(centre(image))) << show(centre(image));
}

TEST_F(Drawing, TinySceneShowsSkyGroundAndTheCube) {
    expectTinyScene(frame());
    EXPECT_EQ(renderer_->stats().cameras, 1);
    EXPECT_GE(renderer_->stats().drawCalls, 3);
}

TEST_F(Drawing, EsContextRendersTheSameScene) {
    open(true);
    // The skip inside open() has only ended that function; without this check the test would go on
    // with no renderer.
    if (IsSkipped()) {
        return;
    }
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // A driver may answer a request for ES with another kind of context. ES version strings begin
    // with this prefix, and rfind from position 0 tests for just that.
    if (version == nullptr || std::string(version).rfind("OpenGL ES", 0) != 0) {
        GTEST_SKIP() << "asked for ES 3.0, got " << (version ? version : "nothing");
    }
    EXPECT_EQ(renderer_->dialect(), gl::Dialect::Es);
    expectTinyScene(frame());
}

TEST_F(Drawing, ShaderErrorsNameTheProgramAndStage) {
    // The vertex stage is valid and the fragment stage uses an undeclared name, so the error has
    // to single out the fragment shader of this program.
    auto broken =
        gl::buildProgram("broken", "void main() { gl_Position = vec4(0.0); }",
                         "out vec4 c; void main() { c = undefinedThing; }", renderer_->dialect());
    ASSERT_FALSE(broken);
    EXPECT_NE(broken.error().find("broken: fragment shader"), std::string::npos) << broken.error();
}

TEST_F(Drawing, HiddenOrDisabledMeshesAreNotDrawn) {
    struct Case {
        const char* what;
        // Plain function pointers suffice because the lambdas below capture nothing.
        void (*hide)(MeshRenderer&);
        void (*restore)(MeshRenderer&);
    };
    const Case cases[] = {
        {"renderer disabled", [](MeshRenderer& r) { r.setEnabled(false); },
         [](MeshRenderer& r) { r.setEnabled(true); }},
        {"object hidden", [](MeshRenderer& r) { r.object().hide(); },
         [](MeshRenderer& r) { r.object().show(); }},
    };
    for (const Case& c : cases) {
        c.hide(*cube_);
        // The message is evaluated only on failure, so its extra frame isn't run when the check
        // passes.
        EXPECT_TRUE(isSky(centre(frame()))) << c.what << ": " << show(centre(frame()));
        // The cube has to come back before the next case, and the red centre proves that it was
        // the hiding that removed it.
        c.restore(*cube_);
        EXPECT_TRUE(isRed(centre(frame()))) << c.what;
    }
}

TEST_F(Drawing, FogTintsFarObjectsTowardsTheFogColour) {
    device().setQualityIndex(static_cast<int>(device().qualityPresets().size()) - 1);
    auto environment = world_->createObject("Environment")->addComponent<Environment>();
    environment->fogMode = FogMode::Linear;
    environment->fogColor = Color(0.9f, 0.9f, 0.9f, 1.0f);
    environment->fogStart = 20.0f;
    environment->fogEnd = 400.0f;
    // The cube is moved 300 units away, so the far clip must lie well beyond that.
    camera_->farClip = 1000.0f;

    const Color near = centre(frame());
    cube_->object().placement().setPosition(ahead(300.0f));
    // At 300 units a cube 80 wide looks about as large as the unit cube did at 4 (80/300 against
    // 1/4), so it still fills the sampled centre.
    cube_->object().placement().setLocalScale(Vec3(80.0f));
    const Color far = centre(frame());
    EXPECT_TRUE(isRed(near)) << show(near);
    const Vec3 fog(environment->fogColor);
    // The near cube lies before the fog's start and gets none. At 300 the linear fog is (300 - 20)
    // / 380, about 0.74, and still about 0.63 at the cube's front face, so the colour's distance
    // to the fog shrinks by more than half.
    EXPECT_LT(glm::distance(Vec3(far), fog), glm::distance(Vec3(near), fog) * 0.5f)
        << show(near) << " " << show(far);
    EXPECT_GT(far.x, far.y);  // tinted, not replaced
}

TEST_F(Drawing, TransparentSurfaceBlendsWithWhatIsBehind) {
    Ref<MeshRenderer> glass = addMesh("Glass", "cube", ahead(2.0f), Color(0.0f, 0.0f, 1.0f, 0.5f));
    glass->material().blend = BlendMode::Transparent;
    // Without lighting, the blue that reaches the picture depends on the blending alone.
    glass->material().lit = false;
    // Half the size at half the distance covers about the same part of the picture as the cube
    // behind it.
    glass->object().placement().setLocalScale(Vec3(0.5f));
    const Color mixed = centre(frame());
    // Half of the red must show through and half of the blue must be added. The upper bound on red
    // fails if the glass isn't drawn over the cube.
    EXPECT_GT(mixed.x, 0.2f) << show(mixed);
    EXPECT_GT(mixed.z, 0.3f) << show(mixed);
    EXPECT_LT(mixed.x, 0.8f) << show(mixed);
}

TEST_F(Drawing, HigherDepthCameraDrawsOnTopInItsViewport) {
    auto overlay = world_->createObject("Gear Camera");
    overlay->placement().setPosition(Vec3(0.0f, 50.0f, 0.0f));
    Ref<Camera> second = overlay->addComponent<Camera>();
    // A solid clear fills the viewport with magenta, whatever this camera happens to see.
    second->clearMode = ClearMode::SolidColor;
    second->backgroundColor = Color(1.0f, 0.0f, 1.0f, 1.0f);
    second->viewport = Vec4(0.5f, 0.5f, 0.5f, 0.5f);  // top-right quarter

    struct Case {
        float depth;
        bool overlayOnTop;
    };
    // The depths lie on either side of the main camera's: the higher one is drawn later and stays
    // visible, the lower one is painted over by the full-screen view.
    for (const Case c : {Case{1.0f, true}, Case{-1.0f, false}}) {
        second->depth = c.depth;
        const ImageData image = frame();
        // Image rows start at the top, so small y values are the top of the picture. This patch
        // lies within the overlay's quarter, with a few pixels to spare at the outer edges.
        const Color corner = meanColor(image, kWidth * 3 / 4, 4, kWidth - 4, kHeight / 4);
        const bool magenta = corner.x > 0.9f && corner.z > 0.9f && corner.y < 0.1f;
        EXPECT_EQ(magenta, c.overlayOnTop) << "depth " << c.depth << ": " << show(corner);
        EXPECT_TRUE(isGreen(meanColor(image, 0, kHeight - 8, kWidth / 2, kHeight)));
        EXPECT_EQ(renderer_->stats().cameras, 2);
    }
}

TEST_F(Drawing, ParticlesAppearWhereEmitted) {
    // With a black background and both meshes off, any light in the picture comes from the
    // particles.
    camera_->clearMode = ClearMode::SolidColor;
    camera_->backgroundColor = Color(0.0f, 0.0f, 0.0f, 1.0f);
    ground_->setEnabled(false);
    cube_->setEnabled(false);
    auto emitter = world_->createObject("Smoke");
    emitter->placement().setPosition(Vec3(-3.0f, 2.0f, 8.0f));  // left of centre
    Ref<ParticleEffect> smoke = emitter->addComponent<ParticleEffect>();
    smoke->shape = EmitterShape::Sphere;
    smoke->startSpeed = 0.5f;
    smoke->emissionRate = 200.0f;
    smoke->startColor = Color(1.0f);
    smoke->endColor = Color(1.0f);
    // The highest preset keeps the lower ones from thinning the smoke.
    device().setQualityIndex(static_cast<int>(device().qualityPresets().size()) - 1);
    // Ten frames are a sixth of a second, enough for some 33 particles, which at speed 0.5 have
    // drifted less than 0.1 from the emitter.
    for (int i = 0; i < 10; ++i) {
        world_->runFrame(1.0f / 60.0f);
    }
    const ImageData image = renderer_->readPixels();
    // Bright around the emitter's point on screen (image rows run top first), dark at its
    // mirror image across the centre.
    const Vec3 at = camera_->worldToScreenPoint(emitter->placement().position());
    const int x = static_cast<int>(at.x);
    const int y = kHeight - 1 - static_cast<int>(at.y);
    const Color there = meanColor(image, x - 2, y - 2, x + 3, y + 3);
    // Column x mirrors to 159 - x, so the five columns x - 2 to x + 2 become 157 - x to 161 - x,
    // and the exclusive end is 162 - x.
    const Color mirror = meanColor(image, kWidth - x - 3, y - 2, kWidth - x + 2, y + 3);
    EXPECT_GT(there.x, 0.5f) << show(there);
    EXPECT_LT(mirror.x, 0.01f) << show(mirror);
    EXPECT_GT(renderer_->stats().particles, 0);
}

// A mesh that casts shadows (the flown aircraft) throws one along the sun onto the ground plane
// in presets with shadows, and none in the others; the ground itself casts none.
TEST_F(Drawing, ShadowFallsAlongTheSunWhenThePresetHasShadows) {
    camera_->object().placement().setPosition(Vec3(0.0f, 20.0f, 0.0f));
    camera_->object().placement().setEulerAngles(Vec3(90.0f, 0.0f, 0.0f));  // straight down
    cube_->object().placement().setPosition(Vec3(-3.0f, 5.0f, 0.0f));
    cube_->castShadows = true;
    auto sun = world_->createObject("Sun");
    // The light falls at 45 degrees towards +x, so a shadow lands as far along x as its caster is
    // high.
    sun->placement().setRotation(lookRotation(glm::normalize(Vec3(1.0f, -1.0f, 0.0f))));
    Ref<Light> light = sun->addComponent<Light>();
    light->shadowStrength = 0.6f;

    const auto& presets = device().qualityPresets();
    for (int index = 0; index < static_cast<int>(presets.size()); ++index) {
        device().setQualityIndex(index);
        frame();
        const ImageData image = frame();
        // Samples a 3 × 3 patch where a world point appears. Screen y grows upwards and image rows
        // downwards, hence the flip.
        auto groundAt = [&](const Vec3& world) {
            const Vec3 at = camera_->worldToScreenPoint(world);
            const int x = static_cast<int>(at.x);
            const int y = kHeight - 1 - static_cast<int>(at.y);
            return meanColor(image, x - 1, y - 1, x + 2, y + 2);
        };
        const Color shadow = groundAt(Vec3(2.0f, 0.0f, 0.0f));  // 5 up, so 5 along +x
        // Same x but six units aside, well clear of the unit cube's shadow, so it shows the ground
        // in full light.
        const Color open = groundAt(Vec3(2.0f, 0.0f, 6.0f));
        if (presets[index].shadows) {
            EXPECT_LT(shadow.y, open.y * 0.6f) << presets[index].name << show(shadow);
        } else {
            // Without shadows the two spots must match, which also shows that they are otherwise
            // lit alike.
            EXPECT_NEAR(shadow.y, open.y, 0.05f) << presets[index].name << show(shadow);
        }
    }
}

// Small meshes stop at the preset's draw distance while the ground reaches the far clip, and a
// mesh with levels of detail draws its coarser one once it is beyond that level's distance.
TEST_F(Drawing, DrawDistanceAndLevelsOfDetailFollowTheCamerasReach) {
    ASSERT_TRUE(meshes().add("ball", sphereMesh(0.5f, 24)));
    cube_->mesh = "ball";
    // The two lists run in parallel: entry i of lodMeshes takes over beyond entry i of
    // lodDistances. The box serves as the coarse level because its triangle count differs clearly
    // from the ball's.
    cube_->lodMeshes = {"cube"};
    cube_->lodDistances = {50.0f};
    const int ballTriangles = static_cast<int>(meshes().find("ball")->triangleCount());
    const int cubeTriangles = static_cast<int>(meshes().find("cube")->triangleCount());
    struct Case {
        int preset;
        float distance;
        int expected;  // the mesh's triangles in the frame
    };
    const int lowest = 0;
    const int highest = static_cast<int>(device().qualityPresets().size()) - 1;
    const float lowReach = device().qualityPresets()[lowest].drawDistance;
    // The same distance of lowReach + 100 appears under both presets: the highest still draws the
    // mesh, the lowest drops it. That pins the cut on the preset and not on the distance alone.
    const Case cases[] = {
        {highest, 10.0f, ballTriangles},
        {highest, 100.0f, cubeTriangles},
        {highest, lowReach + 100.0f, cubeTriangles},
        {lowest, lowReach - 10.0f, cubeTriangles},
        {lowest, lowReach + 100.0f, 0},
    };
    // The far clip is put far beyond the tested distances, so a mesh that goes missing was dropped
    // by the draw distance.
    camera_->farClip = lowReach * 4.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "preset " << c.preset << " at " << c.distance);
        device().setQualityIndex(c.preset);
        cube_->object().setActive(false);
        frame();
        frame();
        // The count without the mesh is taken under the same preset, so the difference after
        // showing it again is the mesh's own triangles.
        const int without = renderer_->stats().triangles;
        cube_->object().setActive(true);
        cube_->object().placement().setPosition(ahead(c.distance));
        frame();
        EXPECT_EQ(renderer_->stats().triangles - without, c.expected);
        // The ground, thousands of units across, is drawn at every preset.
        EXPECT_GE(without, static_cast<int>(meshes().find("ground")->triangleCount()));
    }
}

TEST_F(Drawing, QualityPresetChangesTheTargetOnTheNextFrame) {
    const auto& presets = device().qualityPresets();
    ASSERT_GE(presets.size(), 5u);
    device().setQualityIndex(0);
    frame();
    const glm::ivec2 low = renderer_->stats().targetSize;
    // The target is the screen size times the preset's scale, rounded to whole pixels on each
    // axis.
    EXPECT_EQ(low, glm::ivec2(glm::round(Vec2(kWidth, kHeight) * presets[0].renderScale)));
    // A scaled and a multisampled picture both still show the scene.
    expectTinyScene(renderer_->readPixels());

    device().setQualityIndex(static_cast<int>(presets.size()) - 1);
    EXPECT_EQ(renderer_->stats().targetSize, low);  // nothing changes before the next frame
    expectTinyScene(frame());
    // The highest preset renders at the full screen size, without scaling.
    EXPECT_EQ(renderer_->stats().targetSize, glm::ivec2(kWidth, kHeight));
}

// A cube turned 45 degrees about the line of sight shows diagonal edges: without multisampling
// every pixel there is either cube or sky, with it some pixels blend the two.
TEST_F(Drawing, DiagonalEdgesAreBlendedWherePresetsMultisample) {
    // The pitch matches the camera's, which makes the 45 degrees a roll about the line of sight.
    cube_->object().placement().setEulerAngles(Vec3(350.0f, 0.0f, 45.0f));
    const auto& presets = device().qualityPresets();
    for (int index = 0; index < static_cast<int>(presets.size()); ++index) {
        const QualityPreset& preset = presets[index];
        if (preset.renderScale < 1.0f) {
            continue;  // an enlarged picture blends its own pixels
        }
        SCOPED_TRACE(preset.name);
        device().setQualityIndex(index);
        const ImageData image = frame();
        const Color cube = centre(image);
        int blended = 0;
        // Nine rows around the middle, each crossing the cube's left and right edge.
        for (int y = kHeight / 2 - 4; y <= kHeight / 2 + 4; ++y) {
            // The sky is sampled in the same row because its colour may change with height.
            const Color sky = image.pixel(0, y);
            const Vec3 span = Vec3(cube - sky);
            for (int x = 0; x < kWidth; ++x) {
                // Places the pixel's colour on the line from sky to cube: 0 is pure sky, 1 pure
                // cube, and an edge pixel half covered comes out near 0.5. The bounds of 0.15 and
                // 0.85 ignore slight shading on either side.
                const float t =
                    glm::dot(Vec3(image.pixel(x, y) - sky), span) / glm::dot(span, span);
                blended += t > 0.15f && t < 0.85f ? 1 : 0;
            }
        }
        if (preset.antiAliasingSamples > 0) {
            // Nine rows give 18 edge crossings, and one blended pixel for every two of them is
            // enough.
            EXPECT_GE(blended, 9) << "blended pixels on 9 rows";
        } else {
            EXPECT_LE(blended, 2) << "blended pixels on 9 rows";
        }
    }
}

// The cheaper mipmap reading of the low presets must reach the textures uploaded before the
// change too (the ground's grass is uploaded once, at the first frame), and leave textures
// without mipmaps alone.
TEST_F(Drawing, MipmapBlendReachesTexturesAlreadyUploaded) {
    ImageData pixelated = ImageData::filled(4, 4, Color(1.0f));
    // This filter uses no mipmaps, so the texture must keep its nearest reading whatever the blend
    // is set to.
    pixelated.filter = TextureFilter::Pixelated;
    ASSERT_TRUE(textures().add("grass", ImageData::filled(8, 8, Color(0.2f, 0.8f, 0.2f, 1.0f))));
    ASSERT_TRUE(textures().add("pixelated", pixelated));
    ASSERT_TRUE(textures().add("later", ImageData::filled(8, 8, Color(1.0f))));
    gl::TextureCache cache;
    // Asks GL itself for the filter, so the test sees what was applied to the texture and not what
    // the cache remembers.
    auto shrinkFilter = [](GLuint texture) {
        GLint filter = 0;
        glBindTexture(GL_TEXTURE_2D, texture);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
        return filter;
    };
    // The first get uploads a texture. Two are fetched before the setting changes, while "later"
    // is left until afterwards, so both paths are covered.
    const GLuint grass = cache.get("grass");
    const GLuint flat = cache.get("pixelated");
    EXPECT_EQ(shrinkFilter(grass), GL_LINEAR_MIPMAP_LINEAR);

    cache.setMipmapBlend(gl::MipmapBlend::NearestLevel);
    EXPECT_EQ(shrinkFilter(grass), GL_LINEAR_MIPMAP_NEAREST);
    EXPECT_EQ(shrinkFilter(flat), GL_NEAREST);
    EXPECT_EQ(shrinkFilter(cache.get("later")), GL_LINEAR_MIPMAP_NEAREST);

    // Switching back must reach the uploaded textures too, as when a player raises the quality
    // again.
    cache.setMipmapBlend(gl::MipmapBlend::Blended);
    EXPECT_EQ(shrinkFilter(grass), GL_LINEAR_MIPMAP_LINEAR);
}

}  // namespace
}  // namespace engine::render
