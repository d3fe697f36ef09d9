// The rendering components without any GL: mesh and texture libraries, camera mapping,
// materials, animators and pose drivers, particles, simple animations and the null renderer.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/world.h"
#include "platform/device/device.h"
#include "platform/render/render.h"
#include "platform/render/renderer.h"

namespace engine::render {
namespace {

// The one frame length used here, 0.02 seconds, so times in the tests turn into whole numbers of
// frames.
constexpr float kStep = 1.0f / 50.0f;

void runSeconds(World& world, float seconds) {
    // The margin absorbs the rounding that builds up in t. Without it, a sum that lands just below
    // the target, such as 0.1999999 for 0.2, would run one frame too many.
    for (float t = 0.0f; t < seconds - 1e-4f; t += kStep) {
        world.runFrame(kStep);
    }
}

// Gives each test a fresh world, since googletest constructs the fixture anew for each one, and
// puts the shared device and component registry into a known state before the body runs.
class RenderComponents : public ::testing::Test {
  protected:
    void SetUp() override {
        // The device outlives a single test, and several tests change its quality index; the reset
        // keeps one test's preset from leaking into the next.
        resetDevice();
        registerComponents();
    }
    World world;
};

// --- Meshes and textures

TEST(MeshLibrary, RejectsInconsistentMeshesAndKeepsTheOldEntry) {
    MeshLibrary library("mesh");
    ASSERT_TRUE(library.add("box", boxMesh(Vec3(1.0f))));
    // The revision is remembered so that the refused additions below can be shown to leave the
    // entry untouched.
    const std::uint64_t first = library.revision("box");

    struct Case {
        const char* what;
        MeshData mesh;
    };
    MeshData badIndex = boxMesh(Vec3(1.0f));
    // The box has far fewer vertices than 999, so this index points past the end of the positions.
    badIndex.indices[5] = 999;
    MeshData partial = boxMesh(Vec3(1.0f));
    // A box has 12 triangles and thus 36 indices; 35 no longer divide by three.
    partial.indices.pop_back();
    MeshData fewColours = boxMesh(Vec3(1.0f));
    // Colours go with vertices one to one, so a list that is one short can't be matched up. The
    // same goes for the three texture coordinates below.
    fewColours.colors.pop_back();
    MeshData fewUvs = boxMesh(Vec3(1.0f));
    fewUvs.uvs.resize(3);
    for (Case& bad : std::vector<Case>{{"index past the end", badIndex},
                                       {"partial triangle", partial},
                                       {"colour count", fewColours},
                                       {"uv count", fewUvs}}) {
        // Each broken mesh is offered under the name already in use, so a library that stored
        // before validating would lose the good box.
        auto added = library.add("box", bad.mesh);
        EXPECT_FALSE(added) << bad.what;
        // The error is read only when the addition failed, because a successful result holds none.
        // The message has to quote the mesh's name so that the culprit can be found.
        if (!added) {
            EXPECT_NE(added.error().find("\"box\""), std::string::npos) << added.error();
        }
    }
    EXPECT_EQ(library.revision("box"), first);
    EXPECT_EQ(library.find("box")->triangleCount(), 12u);

    ASSERT_TRUE(library.add("box", boxMesh(Vec3(2.0f))));
    // A successful replacement raises the revision, which lets a holder of the old number notice
    // that the mesh has changed.
    EXPECT_GT(library.revision("box"), first);
    EXPECT_EQ(library.revision("missing"), 0u);
}

// Culling keeps the faces whose cross(b - a, c - a) points out: every built-in shape and every
// appended (also mirrored) copy must wind that way.
TEST(MeshShapes, FacesWindOutwards) {
    MeshData mirrored;
    // A scale of -1 along one axis turns triangles inside out, so append has to reverse their
    // winding for such a matrix.
    mirrored.append(boxMesh(Vec3(1.0f)), glm::scale(Mat4(1.0f), Vec3(-1.0f, 1.0f, 1.0f)));
    const std::pair<const char*, MeshData> shapes[] = {
        {"box", boxMesh(Vec3(1.0f, 2.0f, 3.0f))},
        {"sphere", sphereMesh(1.0f, 12)},
        {"cylinder", cylinderMesh(1.0f, 2.0f, 12)},
        {"mirrored box", mirrored},
    };
    for (const auto& [name, mesh] : shapes) {
        ASSERT_TRUE(mesh.validate()) << name;
        for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
            const Vec3 a = mesh.positions[mesh.indices[i]];
            const Vec3 b = mesh.positions[mesh.indices[i + 1]];
            const Vec3 c = mesh.positions[mesh.indices[i + 2]];
            const Vec3 face = glm::cross(b - a, c - a);
            // A triangle with two equal corners has no area, so its cross product has no direction
            // to test.
            if (glm::length(face) < 1e-6f) {
                continue;  // sphere poles
            }
            // These shapes are convex and centred on the origin, so the line from the origin to a
            // triangle's middle points outwards. A shape that was off centre or hollow would need
            // another test.
            EXPECT_GT(glm::dot(face, (a + b + c) / 3.0f), 0.0f) << name << " triangle " << i / 3;
        }
    }
    // A flat sheet encloses nothing, so the outward test doesn't apply; its face is expected to
    // look up instead.
    MeshData plane = planeMesh(Vec2(2.0f));
    const Vec3 face = glm::cross(plane.positions[1] - plane.positions[0],
                                 plane.positions[2] - plane.positions[0]);
    EXPECT_GT(face.y, 0.0f);
}

TEST(Textures, PixelsRoundTripAndBadImagesAreRefused) {
    ImageData image = ImageData::filled(4, 2, Color(1.0f, 0.0f, 0.0f, 1.0f));
    image.setPixel(3, 1, Color(0.0f, 0.0f, 1.0f, 0.5f));
    EXPECT_EQ(image.at(3, 1)[2], 255);
    // Half of 255 is 127.5, which is stored rounded up to 128.
    EXPECT_EQ(image.at(3, 1)[3], 128);
    // Reading outside the 4 × 2 image gives a zero colour instead of failing.
    EXPECT_EQ(image.pixel(9, 9), Color(0.0f));

    TextureLibrary library("texture");
    EXPECT_TRUE(library.add("red", image));
    ImageData broken = image;
    // The pixel data is now one element short of what the width and height call for.
    broken.pixels.pop_back();
    EXPECT_FALSE(library.add("broken", broken));
    EXPECT_FALSE(library.add("empty", ImageData{}));
    EXPECT_TRUE(library.contains("red"));
    // A refused image leaves no entry behind, not even an empty one.
    EXPECT_FALSE(library.contains("broken"));
}

// --- Cameras

TEST_F(RenderComponents, CameraMapsWorldToScreenAndBack) {
    auto object = world.createObject("Camera");
    object->placement().setPosition(Vec3(10.0f, 5.0f, 0.0f));
    object->placement().setEulerAngles(Vec3(0.0f, 90.0f, 0.0f));  // looking along +x
    Ref<Camera> camera = object->addComponent<Camera>();
    const glm::ivec2 screen{1280, 720};

    const Vec3 ahead = camera->worldToScreenPoint(Vec3(30.0f, 5.0f, 0.0f), screen);
    EXPECT_NEAR(ahead.x, 640.0f, 0.5f);
    EXPECT_NEAR(ahead.y, 360.0f, 0.5f);
    // The z of a screen point is the distance in front of the camera in world units: from x = 10
    // to x = 30 is 20.
    EXPECT_NEAR(ahead.z, 20.0f, 1e-3f);
    // Turned right by 90 degrees, world -z is on the camera's right and +y is up.
    const Vec3 rightUp = camera->worldToScreenPoint(Vec3(30.0f, 8.0f, -4.0f), screen);
    EXPECT_GT(rightUp.x, 640.0f);
    EXPECT_GT(rightUp.y, 360.0f);
    // This point lies 10 units behind the camera. A negative z is how callers can tell it apart
    // from a visible point, since x and y alone don't show it.
    EXPECT_LT(camera->worldToScreenPoint(Vec3(0.0f, 5.0f, 0.0f), screen).z, 0.0f);

    for (const Vec2 pixel : {Vec2(100.0f, 600.0f), Vec2(1200.0f, 20.0f), Vec2(640.0f, 360.0f)}) {
        const Ray ray = camera->screenPointToRay(pixel, screen);
        // Any point along the ray must land on the pixel it came from; 50 units is just a
        // convenient distance. The pixels are off centre on both axes, so a swapped or flipped
        // axis would show.
        const Vec3 back = camera->worldToScreenPoint(ray.point(50.0f), screen);
        EXPECT_NEAR(back.x, pixel.x, 0.05f);
        EXPECT_NEAR(back.y, pixel.y, 0.05f);
    }
}

TEST_F(RenderComponents, MainCameraIsTheTaggedOneElseTheFirstEnabled) {
    EXPECT_FALSE(Camera::main());
    auto first = world.createObject("First");
    Ref<Camera> a = first->addComponent<Camera>();
    auto second = world.createObject("Second");
    Ref<Camera> b = second->addComponent<Camera>();
    // With no tag set, the camera created first wins.
    EXPECT_EQ(Camera::main().get(), a.get());

    second->setTag("MainCamera");
    EXPECT_EQ(Camera::main().get(), b.get());
    // A hidden object's camera no longer counts, even with the tag, so the choice falls back to
    // the first one.
    second->hide();
    EXPECT_EQ(Camera::main().get(), a.get());
    // Disabling the component has the same effect as hiding its object, and with both cameras out
    // there is no main camera at all.
    a->setEnabled(false);
    EXPECT_FALSE(Camera::main());
}

// The ground must reach the horizon at every preset: the draw distance limits small meshes
// (see the drawing tests), never the far clip.
TEST_F(RenderComponents, FarClipIsTheCamerasOwnAtEveryPreset) {
    Ref<Camera> camera = world.createObject("Camera")->addComponent<Camera>();
    camera->farClip = 5000.0f;
    // The lowest preset would be the first to shorten the view if presets had a say in it.
    device().setQualityIndex(0);
    EXPECT_FLOAT_EQ(camera->effectiveFarClip(), 5000.0f);
    camera->farClip = 0.1f;  // never in front of the near plane
    EXPECT_GT(camera->effectiveFarClip(), camera->nearClip);
}

// --- Materials and scene fields

TEST_F(RenderComponents, MaterialColoursByPropertyName) {
    Ref<MeshRenderer> renderer = world.createObject("Disc")->addComponent<MeshRenderer>();
    renderer->setColor("_Color", Color(1.0f, 0.0f, 0.0f, 0.5f));
    renderer->setColor("_EmissionColor", Color(0.0f, 1.0f, 0.0f, 1.0f));
    renderer->setColor("_TintColor", Color(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_EQ(renderer->material().color, Color(1.0f, 0.0f, 0.0f, 0.5f));
    EXPECT_EQ(renderer->material().emissionColor, Color(0.0f, 1.0f, 0.0f, 1.0f));
    EXPECT_EQ(renderer->color("_TintColor"), Color(0.0f, 0.0f, 1.0f, 1.0f));
    // An unknown name reads as a zero colour rather than an error, so hasColorProperty is the way
    // to tell it from a real black.
    EXPECT_EQ(renderer->color("_Unknown"), Color(0.0f));
    EXPECT_FALSE(renderer->material().hasColorProperty("_Unknown"));

    renderer->setTexture("_MainTex", "blur");
    // Only the main texture has a slot; writing another property must not overwrite it.
    renderer->setTexture("_BumpMap", "ignored");
    EXPECT_EQ(renderer->texture(), "blur");
}

TEST_F(RenderComponents, SceneFieldsReachTheMaterial) {
    const ComponentType* type = componentRegistry().find("MeshRenderer");
    ASSERT_NE(type, nullptr);
    auto object = SceneObject::create("Prop");
    // The cast is unchecked. It holds because the type was looked up under the name of this very
    // class.
    auto renderer = std::static_pointer_cast<MeshRenderer>(type->create());
    ASSERT_TRUE(type->field("color")->set(*renderer, FieldValue{Vec4(0.1f, 0.2f, 0.3f, 0.4f)}));
    // Scene data gives the blend mode as a plain integer, and 2 stands for Additive. Reordering
    // the enum would change what stored scenes mean.
    ASSERT_TRUE(type->field("blend")->set(*renderer, FieldValue{2}));
    ASSERT_TRUE(type->field("mesh")->set(*renderer, FieldValue{std::string("ring")}));
    EXPECT_EQ(renderer->color("_Color"), Color(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(renderer->material().blend, BlendMode::Additive);
    EXPECT_EQ(renderer->mesh, "ring");

    // Scenes refer to components by these names, so each has to be in the registry.
    for (const char* name : {"Camera", "ParticleEffect", "Animator", "PoseDriver",
                             "LegacyAnimation", "LineRenderer", "Light", "Environment"}) {
        EXPECT_NE(componentRegistry().find(name), nullptr) << name;
    }
}

// --- Animator and PoseDriver

TEST_F(RenderComponents, AnimatorParametersByNameWithZeroForUnknown) {
    Ref<Animator> animator = world.createObject("Gear")->addComponent<Animator>();
    EXPECT_EQ(animator->integer("GearState"), 0);
    EXPECT_FALSE(animator->boolean("Open"));
    EXPECT_EQ(animator->floatValue("Blend"), 0.0f);

    animator->setInteger("GearState", -1);
    // Setting a parameter creates it, with no declaration beforehand; a later set replaces the
    // value.
    animator->setBool("Open", true);
    animator->setFloat("Blend", 0.25f);
    EXPECT_EQ(animator->integer("GearState"), -1);
    EXPECT_TRUE(animator->boolean("Open"));
    EXPECT_FLOAT_EQ(animator->floatValue("Blend"), 0.25f);
    animator->setInteger("GearState", 1);
    EXPECT_EQ(animator->integer("GearState"), 1);
    EXPECT_TRUE(animator->hasParameter("GearState"));
}

// A gear leg: GearState 1 swings it down over 1 / speed seconds and calls the "on" event once
// at the end; -1 swings it back and calls the "off" event.
TEST_F(RenderComponents, PoseDriverSwingsByParameterAndReportsTheEnd) {
    auto gear = world.createObject("Gear");
    Ref<Animator> animator = gear->addComponent<Animator>();
    // The leg has no animator of its own; its driver takes the parameter from the one on the
    // parent.
    auto leg = world.createObject("Leg", gear.get());
    Ref<PoseDriver> driver = leg->addComponent<PoseDriver>();
    driver->offRotation = Vec3(0.0f);
    driver->onRotation = Vec3(90.0f, 0.0f, 0.0f);
    driver->onPosition = Vec3(0.0f, -1.0f, 0.0f);
    // A speed of 2 makes the full swing last half a second.
    driver->speed = 2.0f;
    int opened = 0;
    int closed = 0;
    driver->reachedOn.addListener([&](const FieldValue&) { ++opened; });
    driver->reachedOff.addListener([&](const FieldValue&) { ++closed; });

    animator->setInteger("GearState", -1);
    runSeconds(world, 0.2f);
    EXPECT_EQ(driver->progress(), 0.0f);
    // The driver starts in its off pose, so asking for off moves nothing and must not report an
    // arrival.
    EXPECT_EQ(opened + closed, 0);

    animator->setInteger("GearState", 1);
    runSeconds(world, 0.24f);
    EXPECT_TRUE(driver->moving());
    // Twelve frames of 0.02 seconds at speed 2 bring it to about 0.48. The wide bounds leave room
    // for a frame of delay or an eased curve.
    EXPECT_GT(driver->progress(), 0.3f);
    EXPECT_LT(driver->progress(), 0.7f);
    EXPECT_EQ(opened, 0);
    runSeconds(world, 0.5f);
    // The swing ends well before these extra frames are over, so a driver that fired on each frame
    // at the end would count more than one.
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(driver->moving());
    EXPECT_NEAR(leg->placement().localPosition().y, -1.0f, 1e-5f);
    EXPECT_NEAR(leg->placement().localEulerAngles().x, 90.0f, 0.01f);

    animator->setInteger("GearState", -1);
    runSeconds(world, 1.0f);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(closed, 1);
    EXPECT_NEAR(leg->placement().localPosition().y, 0.0f, 1e-5f);
}

// --- Particles

TEST_F(RenderComponents, ParticlesAreSeededAndFollowTheEmissionRateAndDensity) {
    // The last preset is the highest; the expected 50 particles rely on its emitting the full
    // rate.
    device().setQualityIndex(static_cast<int>(device().qualityPresets().size()) - 1);
    auto makeEffect = [&](const char* name) {
        auto object = world.createObject(name);
        Ref<ParticleEffect> effect = object->addComponent<ParticleEffect>();
        effect->emissionRate = 100.0f;
        // No particle grows old enough to vanish during this test, so the counts below depend on
        // emission alone.
        effect->lifetime = 10.0f;
        effect->shape = EmitterShape::Sphere;
        effect->play();
        return effect;
    };
    Ref<ParticleEffect> a = makeEffect("A");
    Ref<ParticleEffect> b = makeEffect("B");
    runSeconds(world, 0.5f);
    // The sizes are asserted first because the loop below indexes both lists with the length of
    // one.
    ASSERT_EQ(a->particles().size(), b->particles().size());
    EXPECT_NEAR(static_cast<float>(a->particles().size()), 50.0f, 2.0f);
    for (std::size_t i = 0; i < a->particles().size(); ++i) {
        // Exact equality is intended: the two effects have the same settings, the same seed and
        // the same steps, so even the rounding agrees.
        EXPECT_EQ(a->particles()[i].position, b->particles()[i].position);
    }

    // The lowest preset emits a quarter of that; stopping ends emission but not the particles.
    device().setQualityIndex(0);
    const float density = device().quality().particleDensity;
    Ref<ParticleEffect> low = makeEffect("Low");
    runSeconds(world, 1.0f);
    EXPECT_NEAR(static_cast<float>(low->particles().size()), 100.0f * density, 2.0f);
    low->stop();
    const std::size_t left = low->particles().size();
    runSeconds(world, 0.5f);
    EXPECT_EQ(low->particles().size(), left);
    // A stopped effect counts as playing for as long as some of its particles live.
    EXPECT_TRUE(low->isPlaying());

    // Rate written at run time, as the aircraft's smoke does.
    a->setEmissionRate(0.0f);
    const std::size_t before = a->particles().size();
    runSeconds(world, 0.5f);
    EXPECT_EQ(a->particles().size(), before);
}

TEST_F(RenderComponents, ParticleLifecycle) {
    auto object = world.createObject("Burst");
    // The object is hidden before the effect is added, so that the effect can be set up before it
    // starts.
    object->hide();
    Ref<ParticleEffect> effect = object->addComponent<ParticleEffect>();
    effect->looping = false;
    effect->duration = 0.5f;
    // Emission lasts 0.5 seconds and a particle 0.3, so the effect ends at about 0.8. The checks
    // fall at 0.2 (emitting), 0.6 (only particles left) and 1.0 (over).
    effect->lifetime = 0.3f;
    effect->emissionRate = 40.0f;
    effect->startSpeed = 10.0f;
    EXPECT_FALSE(effect->isPlaying());

    object->show();  // plays on awake
    runSeconds(world, 0.2f);
    ASSERT_FALSE(effect->particles().empty());
    // World simulation along the emitter's forward axis (+z) within the cone.
    for (const Particle& p : effect->particles()) {
        EXPECT_GT(p.velocity.z, 0.0f);
    }
    runSeconds(world, 0.4f);
    EXPECT_FALSE(effect->isEmitting());
    runSeconds(world, 0.4f);
    EXPECT_FALSE(effect->isPlaying());

    // A finished effect that doesn't loop can be played again from the start.
    effect->play();
    runSeconds(world, 0.2f);
    EXPECT_FALSE(effect->particles().empty());
    object->hide();
    // Hiding clears the particles at once, without waiting for a frame, so none reappear when the
    // object is shown again.
    EXPECT_TRUE(effect->particles().empty());
}

// --- Simple animation and headless drawing

TEST_F(RenderComponents, LegacySpinTurnsWhileEnabledAndStopsWhereItIs) {
    auto ring = world.createObject("Ring");
    Ref<LegacyAnimation> spin = ring->addComponent<LegacyAnimation>();
    spin->speed = 90.0f;
    runSeconds(world, 1.0f);
    EXPECT_NEAR(ring->placement().eulerAngles().y, 90.0f, 0.5f);
    // Disabling leaves the rotation where it was; it neither snaps back nor goes on.
    spin->setEnabled(false);
    runSeconds(world, 1.0f);
    EXPECT_NEAR(ring->placement().eulerAngles().y, 90.0f, 0.5f);
}

// Counts how often the world asks for the interface pass, which is the only trace a renderer
// without pictures leaves.
class InterfaceCounter : public Behaviour {
  public:
    int passes = 0;

  protected:
    void onInterfacePass() override { ++passes; }
};

TEST_F(RenderComponents, NullRendererRunsOnlyTheInterfacePass) {
    NullRenderer renderer;
    renderer.install(world);
    Ref<InterfaceCounter> counter = world.createObject("Hud")->addComponent<InterfaceCounter>();
    // A camera is present so that there would be a view to draw; the renderer must cope with it
    // without any GL.
    world.createObject("Camera")->addComponent<Camera>();
    world.runFrame(kStep);
    world.runFrame(kStep);
    EXPECT_EQ(counter->passes, 2);
}

}  // namespace
}  // namespace engine::render
