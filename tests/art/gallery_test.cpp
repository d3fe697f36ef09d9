// The gallery: the five aircraft and the scenery drawn by the real renderer on an offscreen
// context (Mesa's software renderer, no display). Checks that the pictures are bright and
// colourful; with CONTRAIL_ART_SHOTS=DIR set it also writes them as PNG files for a person
// to look at.
#include <gtest/gtest.h>

#include "support/offscreen_gl.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "art/aircraft.h"
#include "art/art.h"
#include "art/scenery.h"
#include "platform/core/world.h"
#include "platform/device/device.h"
#include "platform/render/gl.h"
#include "platform/render/render.h"
#include "platform/render/renderer.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace contrail::art {
namespace {

using namespace engine;
using namespace engine::render;

// Builds scenes out of named meshes, renders one frame per view and judges the pixels by rough
// numbers, with no stored pictures to compare against. A test fills the world with place() and
// aircraft(), aims the one camera with look(), then calls shot(), whose image goes to palette()
// for a count of hues and a mean brightness. The fixture owns the GL context, the world and the
// renderer, made in that order and released in reverse. Objects stay in the world until the test
// ends, so a second view still contains what was placed for the first.
constexpr int kWidth = 640;
constexpr int kHeight = 360;

using GlContext = engine::testing::OffscreenGl;

class Gallery : public ::testing::Test {
  protected:
    // The context comes before the renderer, and a machine that cannot make one skips the test
    // with the reason in whyNot. Skipping returns from here at once, so world_, renderer_ and
    // camera_ are then still empty.
    void SetUp() override {
        resetDevice();
        device().setScreenSize({kWidth, kHeight});
        device().setQualityIndex(5);
        registerComponents();
        std::string whyNot;
        context_ = GlContext::make(kWidth, kHeight, false, whyNot);
        if (!context_) {
            GTEST_SKIP() << "no GL context here (" << whyNot << ")";
        }
        // A fatal failure in SetUp keeps the test body from running, so art that fails to register
        // is reported here and not as a dull picture later.
        ASSERT_TRUE(registerAll().errors.empty());
        world_ = std::make_unique<World>();
        renderer_ = std::make_unique<Renderer>();
        renderer_->install(*world_);
        auto camera = world_->createObject("Main Camera");
        camera->setTag("MainCamera");
        camera_ = camera->addComponent<Camera>();
        camera_->farClip = 6000.0f;
        auto environment = world_->createObject("Environment");
        Ref<Environment> env = environment->addComponent<Environment>();
        env->fogStart = 1500.0f;
        // Equal to the camera's farClip, so distant geometry reaches the end of the fog where the
        // clip plane cuts it off. Change the two together.
        env->fogEnd = 6000.0f;
        // Below the horizon, past the far clip, the sea goes on.
        env->groundColor = Color(0.16f, 0.42f, 0.72f, 1.0f);
    }

    // GoogleTest calls this even after a skip or a failed SetUp, when some pointers are null;
    // reset() on a null unique_ptr does nothing. The context goes last so that it outlives the
    // renderer and the world that were used with it.
    void TearDown() override {
        renderer_.reset();
        world_.reset();
        context_.reset();
    }

    // Position and angles are local, so they are world values only when parent is null. The
    // returned object can be the parent of further calls, which is how the gun is stacked.
    Ref<SceneObject> place(const std::string& mesh, const Vec3& at, const Vec3& euler = Vec3(0.0f),
                           SceneObject* parent = nullptr, BlendMode blend = BlendMode::Opaque,
                           const std::string& texture = "") {
        auto object = world_->createObject(mesh, parent);
        object->placement().setLocalPosition(at);
        object->placement().setLocalEulerAngles(euler);
        Ref<MeshRenderer> renderer = object->addComponent<MeshRenderer>();
        renderer->mesh = mesh;
        renderer->blend = blend;
        renderer->mainTexture = texture;
        // Blended meshes are drawn from both sides; opaque ones keep single-sided drawing.
        renderer->doubleSided = blend != BlendMode::Opaque;
        return object;
    }

    // An aircraft from its part table, gear down, standing on the ground at `at`.
    void aircraft(const std::string& kind, const Vec3& at, float heading, bool spinning = false) {
        const AircraftInfo* info = findAircraft(kind);
        ASSERT_NE(info, nullptr);
        auto root = world_->createObject(kind);
        // Callers give the point on the ground; the root is lifted by groundHeight above it, for
        // airborne aircraft too.
        root->placement().setPosition(at + Vec3(0.0f, info->groundHeight, 0.0f));
        root->placement().setEulerAngles(Vec3(0.0f, heading, 0.0f));
        for (const AircraftPart& part : info->parts) {
            if (part.object == "ExplodedBody") {
                continue;
            }
            // A part counts as blur if the word occurs anywhere in its name, while the blade test
            // below needs the name to start with "Propeller". A name such as "PropellerBlur" would
            // pass both, hence the !blur there. The result is blades or blur discs, never both:
            // spinning shows the blur, standing shows the blades.
            const bool blur = part.object.find("PropellerBlur") != std::string::npos;
            if (blur && !spinning) {
                continue;
            }
            if (part.object.rfind("Propeller", 0) == 0 && !blur && spinning) {
                continue;
            }
            const bool glow = part.object == "Afterburner";
            const bool spray = part.object == "SeaSplash";
            // Part positions and rotations are relative to the root, so heading and lift carry
            // over to them. Only blur parts get a texture name here; the others pass an empty one.
            place(part.mesh, part.position, part.rotation, root.get(),
                  blur || spray ? BlendMode::Transparent
                  : glow        ? BlendMode::Additive
                                : BlendMode::Opaque,
                  blur ? "fx/propeller_blur_2" : "");
        }
    }

    // The two points must differ: normalizing a zero vector gives no usable direction.
    void look(const Vec3& from, const Vec3& to) {
        camera_->object().placement().setPosition(from);
        camera_->object().placement().setRotation(lookRotation(glm::normalize(to - from)));
    }

    ImageData shot(const std::string& name) {
        // The frame has to run before the read, since it draws what was placed and aimed since the
        // last shot. It also moves world time on by a sixtieth of a second.
        world_->runFrame(1.0f / 60.0f);
        ImageData image = renderer_->readPixels();
        if (const char* dir = std::getenv("CONTRAIL_ART_SHOTS")) {
            const std::string path = (std::filesystem::path(dir) / (name + ".png")).string();
            // Four channels per pixel and a row stride of width * 4 bytes: the rows are taken as
            // tightly packed.
            stbi_write_png(path.c_str(), image.width, image.height, 4, image.pixels.data(),
                           image.width * 4);
        }
        return image;
    }

    std::unique_ptr<GlContext> context_;
    std::unique_ptr<World> world_;
    std::unique_ptr<Renderer> renderer_;
    Ref<Camera> camera_;
};

// Distinct saturated hues (in 30-degree bins) and the mean brightness of a picture.
struct Palette {
    // From 0 to 12, as there are twelve bins.
    int hues = 0;
    // Plain average of the three channels, with grey and dark samples included.
    float brightness = 0.0f;
};

Palette palette(const ImageData& image) {
    std::set<int> bins;
    double sum = 0.0;
    int saturatedInBin[12] = {};
    // Every second pixel in both directions is enough: 640 x 360 gives 320 x 180 = 57600 samples.
    for (int y = 0; y < image.height; y += 2) {
        for (int x = 0; x < image.width; x += 2) {
            const Color c = image.pixel(x, y);
            sum += (c.x + c.y + c.z) / 3.0;
            const float hi = std::max({c.x, c.y, c.z}), lo = std::min({c.x, c.y, c.z});
            // Greys and near-blacks have no dependable hue, so they add to the brightness only.
            // This also keeps hi - lo at 0.25 or more, so the divisions below cannot be by zero.
            if (hi - lo < 0.25f || hi < 0.3f) {
                continue;
            }
            float hue = 0.0f;
            // Comparing floats exactly is fine because hi is a copy of one of the channels. Hue
            // runs from 0 to 6, one unit per 60 degrees. In the red case the quotient can be
            // negative, so 6 is added and fmod wraps it: (0.9, 0.1, 0.3) gives -0.25, then 5.75.
            if (hi == c.x) {
                hue = std::fmod((c.y - c.z) / (hi - lo) + 6.0f, 6.0f);
            } else if (hi == c.y) {
                hue = (c.z - c.x) / (hi - lo) + 2.0f;
            } else {
                hue = (c.x - c.y) / (hi - lo) + 4.0f;
            }
            // Doubling turns 60-degree units into 30-degree bins: orange (1, 0.5, 0) has hue 0.5
            // and lands in bin 1, and the 5.75 above lands in bin 11.
            ++saturatedInBin[static_cast<int>(hue * 2.0f) % 12];
        }
    }
    Palette p;
    for (int count : saturatedInBin) {
        // A hue needs at least 13 samples, so a few stray edge pixels do not count as a colour.
        p.hues += count > 12 ? 1 : 0;
    }
    // Dividing by a quarter of the pixels matches the sample count only when width and height are
    // both even, as 640 and 360 are.
    p.brightness = static_cast<float>(sum / (image.width * image.height / 4));
    return p;
}

TEST_F(Gallery, TheFiveAircraftStandInARowInBrightColours) {
    place("scenery/apron", Vec3(0.0f, -0.2f, 0.0f), Vec3(0.0f, 90.0f, 0.0f));
    const char* kinds[] = {"trainer", "medic", "airliner", "jet", "seaplane"};
    for (int i = 0; i < 5; ++i) {
        // The aircraft stand at x = -60, -30, 0, 30 and 60. The airliner, i == 2, is set back 12
        // units from the camera's side, and the medic, i == 1, shows its propeller blur.
        aircraft(kinds[i],
                 Vec3(-60.0f + 30.0f * static_cast<float>(i), 0.0f, i == 2 ? 12.0f : 0.0f), 200.0f,
                 i == 1);
    }
    look(Vec3(0.0f, 22.0f, -55.0f), Vec3(0.0f, 2.0f, 5.0f));
    const Palette p = palette(shot("aircraft"));
    EXPECT_GE(p.hues, 4);
    EXPECT_GT(p.brightness, 0.35f);
    // Close-ups from the front quarter, for a person to judge each shape.
    for (int i = 0; i < 5; ++i) {
        const AircraftInfo* info = findAircraft(kinds[i]);
        // Repeats the placing formula of the loop above; a change to one must be made in both or
        // the close-up misses its aircraft.
        const Vec3 at(-60.0f + 30.0f * static_cast<float>(i), 0.0f, i == 2 ? 12.0f : 0.0f);
        // The camera backs off in proportion to the wingspan, so large and small aircraft fill a
        // similar part of the picture. A span of 10 gives d = 9 and an offset of (-4.05, 3.15,
        // -8.1).
        const float d = info->wingspan * 0.9f;
        look(at + Vec3(-0.45f * d, 0.35f * d, -0.9f * d),
             at + Vec3(0.0f, info->groundHeight, 0.0f));
        const Palette close = palette(shot(std::string("aircraft_") + kinds[i]));
        EXPECT_GE(close.hues, 2) << kinds[i];
    }
}

TEST_F(Gallery, WrecksLookBurnt) {
    place("scenery/apron", Vec3(0.0f, -0.2f, 0.0f));
    const char* kinds[] = {"trainer", "medic", "jet", "seaplane", "airliner"};
    for (int i = 0; i < 5; ++i) {
        const AircraftInfo* info = findAircraft(kinds[i]);
        // The mesh is taken by index, so this depends on the order of the part table and on it
        // having at least two parts. The part's own position and rotation are not applied, and
        // aircraft() is no help here because it leaves out "ExplodedBody".
        place(
            info->parts[1].mesh,
            Vec3(-48.0f + 24.0f * static_cast<float>(i), info->groundHeight, i == 4 ? 30.0f : 0.0f),
            Vec3(0.0f, 160.0f, 0.0f));
    }
    look(Vec3(0.0f, 25.0f, -50.0f), Vec3(0.0f, 0.0f, 5.0f));
    const Palette p = palette(shot("wrecks"));
    EXPECT_GT(p.brightness, 0.3f);
}

TEST_F(Gallery, TheAirfieldSitsOnTheIslandBySea) {
    place("scenery/terrain", terrainOrigin(), Vec3(0.0f), nullptr, BlendMode::Opaque,
          "ground/grass");
    place("scenery/sea", Vec3(0.0f, kSeaLevel, 0.0f), Vec3(0.0f), nullptr, BlendMode::Opaque,
          "ground/water");
    place("scenery/runway", Vec3(0.0f), Vec3(0.0f), nullptr, BlendMode::Opaque, "ground/runway");
    place("scenery/runway_lights", Vec3(0.0f));
    place("scenery/taxiway", Vec3(60.0f, 0.0f, 0.0f), Vec3(0.0f), nullptr, BlendMode::Opaque,
          "ground/taxiway");
    place("scenery/apron", Vec3(150.0f, 0.0f, 0.0f));
    place("scenery/terminal", Vec3(230.0f, 0.0f, 0.0f));
    place("scenery/tower", Vec3(220.0f, 0.0f, 120.0f));
    place("scenery/hangar", Vec3(200.0f, 0.0f, -150.0f), Vec3(0.0f, 270.0f, 0.0f));
    aircraft("trainer", Vec3(0.0f, kRunwayTop, -420.0f), 0.0f, true);
    for (const CityItem& item : cityBlock(Vec3(800.0f, 0.0f, -1800.0f), 5, 5, 7)) {
        place(item.mesh, item.position, Vec3(0.0f, item.heading, 0.0f));
    }
    place("scenery/cloud_1", Vec3(-300.0f, 260.0f, 600.0f));
    place("scenery/cloud_2", Vec3(400.0f, 300.0f, 900.0f));
    place("scenery/ring", Vec3(0.0f, 60.0f, -200.0f));
    place("scenery/ring_passed", Vec3(0.0f, 70.0f, -80.0f));
    // Round trees at even i, pines at odd i, in four columns from x = -60 to -87, with z rising by
    // 23 from -300 to -47.
    for (int i = 0; i < 12; ++i) {
        place(i % 2 ? "scenery/tree_pine" : "scenery/tree_round",
              Vec3(-60.0f - 9.0f * static_cast<float>(i % 4), 0.0f,
                   -300.0f + 23.0f * static_cast<float>(i)));
    }
    look(Vec3(-120.0f, 45.0f, -600.0f), Vec3(60.0f, 0.0f, 0.0f));
    const Palette p = palette(shot("airfield"));
    EXPECT_GE(p.hues, 3);
    EXPECT_GT(p.brightness, 0.35f);
    // A second view of the same scene. The aim point is about 2700 units away, beyond fogStart but
    // well within the far clip.
    look(Vec3(2300.0f, 420.0f, -1500.0f), Vec3(200.0f, 0.0f, 200.0f));
    const Palette island = palette(shot("island"));
    EXPECT_GE(island.hues, 3);
}

TEST_F(Gallery, TheFightingAndSeaPropsReadAtAGlance) {
    place("scenery/sea", Vec3(0.0f, kSeaLevel, 0.0f), Vec3(0.0f), nullptr, BlendMode::Opaque,
          "ground/water");
    place("scenery/carrier", Vec3(0.0f, kSeaLevel, 200.0f), Vec3(0.0f, 30.0f, 0.0f));
    // The deck is a separate mesh with its own texture and must keep the same position and heading
    // as the hull.
    place("scenery/carrier_deck", Vec3(0.0f, kSeaLevel, 200.0f), Vec3(0.0f, 30.0f, 0.0f), nullptr,
          BlendMode::Opaque, "ground/carrier_deck");
    aircraft("tanker", Vec3(-60.0f, 80.0f, 120.0f), 60.0f);
    aircraft("jet", Vec3(-30.0f, 90.0f, 40.0f), 300.0f);
    // 2.6 * 1.3 is 3.38, so the two terms cancel and the height passed is kSeaLevel, apart from
    // rounding; aircraft() then adds groundHeight.
    aircraft("seaplane", Vec3(60.0f, kSeaLevel - 2.6f * 1.3f + 3.38f, 20.0f), 250.0f, true);
    look(Vec3(-40.0f, 60.0f, -140.0f), Vec3(0.0f, 20.0f, 120.0f));
    const Palette sea = palette(shot("sea"));
    EXPECT_GT(sea.brightness, 0.3f);

    // The props hang from one parent so that they can be laid out near the origin and then lifted
    // together, clear of the sea scene that is still in the world.
    auto ground = world_->createObject("ground");
    place("scenery/apron", Vec3(0.0f, -0.2f, 0.0f), Vec3(0.0f), ground.get());
    place("vehicles/truck", Vec3(-6.0f, 0.0f, 0.0f), Vec3(0.0f, 30.0f, 0.0f), ground.get());
    place("vehicles/car_red", Vec3(0.0f, 0.0f, -4.0f), Vec3(0.0f, 300.0f, 0.0f), ground.get());
    place("vehicles/car_blue", Vec3(3.0f, 0.0f, 3.0f), Vec3(0.0f, 200.0f, 0.0f), ground.get());
    place("vehicles/car_yellow", Vec3(-2.0f, 0.0f, 6.0f), Vec3(0.0f, 120.0f, 0.0f), ground.get());
    auto gun = place("weapons/gun_base", Vec3(8.0f, 0.0f, 2.0f), Vec3(0.0f), ground.get());
    auto turret =
        place("weapons/gun_turret", Vec3(0.0f, 0.8f, 0.0f), Vec3(0.0f, 220.0f, 0.0f), gun.get());
    // Each gun piece is placed relative to the one below it. The barrel sits 0.8 + 1.25 = 2.05
    // above the gun base, and at 502.05 once the group is raised.
    place("weapons/gun_barrel", Vec3(0.0f, 1.25f, 0.2f), Vec3(340.0f, 0.0f, 0.0f), turret.get());
    place("weapons/missile", Vec3(2.0f, 3.0f, -6.0f), Vec3(0.0f, 90.0f, 0.0f), ground.get());
    ground->placement().setPosition(Vec3(0.0f, 500.0f, 0.0f));
    look(Vec3(-6.0f, 509.0f, -18.0f), Vec3(1.0f, 500.5f, 1.0f));
    const Palette props = palette(shot("props"));
    EXPECT_GE(props.hues, 3);
}

}  // namespace
}  // namespace contrail::art
