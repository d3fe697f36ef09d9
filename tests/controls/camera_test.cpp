// Cameras: the follow rig's catch-up, spin limit and re-targeting, the orbit camera's drags
// armed by a rotate area, and the shake.
#include <cmath>
#include <string>

#include "controls/camera_ground_clearance.h"
#include "controls/camera_math.h"
#include "controls/camera_shake.h"
#include "controls/drag_camera.h"
#include "controls/plane_camera.h"
#include "controls_fixture.h"
#include "platform/physics/colliders.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/render.h"

namespace contrail::testing {
namespace {

// Runs the camera components inside the small controls world, one 0.02 s frame at a time, and
// checks where they end up. Each world test builds its objects, steps the frames and then reads
// placements and public fields back; only the angle clamp is called directly, without a world. The
// rig tests use a tagged marker under a moving parent, while the orbit and shake fixtures derive
// from this one and add their own objects. The static rotate flag and low-memory flag outlive a
// test, so the base fixture resets both before and after.
class CameraTest : public ControlsWorld {
  protected:
    // The base constructor has already registered the flight, controls, interface and physics
    // components, but not the render ones.
    CameraTest() { engine::render::registerComponents(); }

    /// A marker tagged "Followcam" on an aircraft-like parent.
    Ref<SceneObject> addMarker(const std::string& name, const Vec3& position) {
        // The parent carries the name and position, the child the tag. The child is returned, so
        // tests move, hide or destroy the aircraft through marker->parent().
        Ref<SceneObject> parent = world.createObject(name);
        parent->placement().setPosition(position);
        Ref<SceneObject> marker = world.createObject("Followcam", parent.get());
        marker->setTag("Followcam");
        return marker;
    }
    Ref<PlaneCamera> addRig() { return world.createObject("Rig")->addComponent<PlaneCamera>(); }

    static float heading(const engine::Placement& p) {
        // Measured from +z towards +x: forward (1, 0, 0) gives 90. The result jumps between 180
        // and -180, so compare only headings away from that seam.
        return std::atan2(p.forward().x, p.forward().z) * kDegreesPerRadian;
    }
};

TEST_F(CameraTest, RigCatchesUpAFixedShareOfTheGapEachTick) {
    Ref<SceneObject> marker = addMarker("Aircraft", {10, 0, 0});
    Ref<PlaneCamera> rig = addRig();
    step();
    EXPECT_EQ(rig->m_Target, marker);
    // 3 per second of a 0.02 s tick: 6 % of the way.
    EXPECT_NEAR(rig->placement().position().x, 0.6f, 1e-4f);
    // Each tick leaves 94 % of the gap, so 150 more ticks shrink it from 9.4 to about 0.001, well
    // inside the tolerance.
    runSeconds(3.0f);
    EXPECT_NEAR(rig->placement().position().x, 10.0f, 0.01f);
}

TEST_F(CameraTest, TurnAmountSettlesBySpinRate) {
    // Degrees per second the target turns → where the turn amount settles (1 below 67.5,
    // 0 above 90, in between a straight line).
    struct Case {
        float spin;
        float settled;
    };
    // The middle case falls on the line: (90 - 80) / (90 - 67.5) = 10 / 22.5, about 0.44. The two
    // limits themselves are cases too.
    for (const Case c :
         {Case{30, 1}, Case{67.5f, 1}, Case{80, 10.0f / 22.5f}, Case{90, 0}, Case{100, 0}}) {
        SCOPED_TRACE(::testing::Message() << c.spin << "°/s");
        Ref<SceneObject> marker = addMarker("Aircraft", {0, 0, 0});
        Ref<PlaneCamera> rig = addRig();
        float angle = 0;
        // 500 ticks are 10 s, long enough for the smoothed amount to settle. At 100°/s the target
        // turns 2° a tick and passes 360° more than once.
        for (int tick = 0; tick < 500; ++tick) {
            angle += c.spin * kStep;
            marker->placement().setEulerAngles({0, angle, 0});
            step();
        }
        EXPECT_NEAR(rig->m_CurrentTurnAmount, c.settled, 0.01f);
        // Both go before the next case, so that its rig can find only its own marker.
        world.destroyNow(*marker->parent());
        world.destroyNow(rig->object());
    }
}

TEST_F(CameraTest, FastSpinStopsTheRigTurningQuicklyAndItResumesSlowly) {
    Ref<SceneObject> marker = addMarker("Aircraft", {0, 0, 0});
    Ref<PlaneCamera> rig = addRig();
    runSeconds(5.0f);
    ASSERT_GT(rig->m_CurrentTurnAmount, 0.99f);

    auto turn = [&](float degreesPerSecond, float seconds) {
        // Adding 0.5 before the cast rounds to the nearest tick; a quotient of 9.9999 would
        // otherwise lose one. The heading is read back each tick, so successive calls carry on
        // from where the last one stopped.
        for (int tick = 0; tick < static_cast<int>(seconds / kStep + 0.5f); ++tick) {
            const float now = marker->placement().eulerAngles().y;
            marker->placement().setEulerAngles({0, now + degreesPerSecond * kStep, 0});
            step();
        }
    };
    turn(100, 0.2f);
    EXPECT_LT(rig->m_CurrentTurnAmount, 0.1f) << "within about 0.1 s";
    // Taken after the turn amount has dropped, because the rig may still turn during the first 0.2
    // s. The target then turns another 100° while the rig may drift by 1° at most.
    const float rigHeading = heading(rig->placement());
    turn(100, 1.0f);
    EXPECT_NEAR(heading(rig->placement()), rigHeading, 1.0f) << "the view no longer follows";

    // 60°/s lies below the 67.5 limit, so the amount heads back to 1. The upper bound would fail
    // if it recovered as quickly as it fell.
    turn(60, 1.0f);
    EXPECT_GT(rig->m_CurrentTurnAmount, 0.4f);
    EXPECT_LT(rig->m_CurrentTurnAmount, 0.8f) << "recovering with a 1 s smooth time";
}

TEST_F(CameraTest, RigMovesToTheVisibleMarkerOrKeepsFollowingTheHiddenOne) {
    Ref<SceneObject> first = addMarker("First", {10, 0, 0});
    Ref<PlaneCamera> rig = addRig();
    step();
    ASSERT_EQ(rig->m_Target, first);

    // Hidden with no other marker showing: the old target stays and is still followed.
    first->parent()->hide();
    // Moving the hidden aircraft shows that the rig really follows it and does not merely keep the
    // reference.
    first->parent()->placement().setPosition({20, 0, 0});
    runSeconds(3.0f);
    EXPECT_EQ(rig->m_Target, first);
    EXPECT_NEAR(rig->placement().position().x, 20.0f, 0.05f);

    // A cut scene swaps the aircraft: the rig moves to the one that shows.
    Ref<SceneObject> second = addMarker("Second", {-10, 0, 0});
    // The first aircraft is still hidden, so one frame is enough to switch to the second.
    step();
    EXPECT_EQ(rig->m_Target, second);
    runSeconds(3.0f);
    EXPECT_NEAR(rig->placement().position().x, -10.0f, 0.05f);
}

TEST_F(CameraTest, RollReachesTheRigSlowlyAndPitchOnlyWhenFollowingTilt) {
    for (const bool followTilt : {true, false}) {
        SCOPED_TRACE(followTilt ? "following tilt" : "level view");
        Ref<SceneObject> marker = addMarker("Aircraft", {0, 0, 0});
        marker->placement().setEulerAngles({330, 0, 30});  // nose 30° up, left wing down
        Ref<PlaneCamera> rig = addRig();
        rig->m_FollowTilt = followTilt;
        step();
        // One tick moves the rig's up by 0.2 × 0.02 of the way.
        const float rolled = std::acos(glm::dot(glm::normalize(rig->m_RollUp), engine::axis::up));
        // This is the whole tilt, pitch and roll together: the dot product is cos 30° × cos 30° =
        // 0.75, so the angle is about 0.723 rad and one tick covers about 0.0029 rad.
        const float full = std::acos(glm::dot(marker->placement().up(), engine::axis::up));
        EXPECT_NEAR(rolled, full * 0.004f, 1e-4f);

        // The roll closes only 0.4 % of its gap per tick, so even 1000 ticks leave about 2 % of
        // it.
        runSeconds(20.0f);
        const float pitch = std::asin(rig->placement().forward().y) * kDegreesPerRadian;
        EXPECT_NEAR(pitch, followTilt ? 30.0f : 0.0f, 0.5f);
        world.destroyNow(*marker->parent());
        world.destroyNow(rig->object());
    }
}

TEST_F(CameraTest, VelocityFollowingPointsAlongTheBodyAboveTheLowerLimit) {
    // Here the tagged object itself carries the body whose velocity is followed, so addMarker with
    // its bare child does not fit.
    auto aircraft = SceneObject::create("Aircraft");
    aircraft->setTag("Followcam");
    auto body = aircraft->addComponent<engine::physics::Rigidbody>();
    body->useGravity = false;
    aircraft->addComponent<engine::physics::BoxCollider>();
    world.add(aircraft);
    Ref<PlaneCamera> rig = addRig();
    rig->m_FollowVelocity = true;
    body->setVelocity({10, 0, 0});  // flying sideways, nose still along z
    runSeconds(10.0f);
    // Velocity along +x is a heading of 90; a rig that followed the nose would read 0.
    EXPECT_NEAR(heading(rig->placement()), 90.0f, 1.0f);
    EXPECT_NEAR(rig->m_CurrentTurnAmount, 1.0f, 1e-3f);
}

TEST_F(CameraTest, TheRigStaysAboveTheGroundButNotAboveMovingBodies) {
    // A slab of ground, its top at y = 10, and an aircraft's body hanging over part of it.
    Ref<SceneObject> ground = world.createObject("Ground");
    // Centred on the origin, the slab reaches from -10 to 10 in height and from -50 to 50 in x and
    // z. It has no Rigidbody, unlike the aircraft.
    ground->addComponent<engine::physics::BoxCollider>()->size = Vec3(100, 20, 100);
    Ref<SceneObject> aircraft = world.createObject("Aircraft");
    aircraft->placement().setPosition({30, 40, 0});
    aircraft->addComponent<engine::physics::Rigidbody>()->isKinematic = true;
    aircraft->addComponent<engine::physics::BoxCollider>()->size = Vec3(10, 4, 10);
    struct Case {
        const char* where;
        Vec3 at;
        float height;
    };
    // With a clearance of 2 the lowest height over the slab is 10 + 2 = 12, which lifts both the
    // rig at 11 and the one at -4. At x = 30 the aircraft's box spans 38 to 42 overhead and must
    // not push the rig up; x = 80 is past the slab's edge.
    for (const Case& c : {Case{"high above the ground", {0, 30, 0}, 30.0f},
                          Case{"just above it, within the clearance", {0, 11, 0}, 12.0f},
                          Case{"sunk into it", {0, -4, 0}, 12.0f},
                          Case{"under the aircraft, above the ground", {30, 20, 0}, 20.0f},
                          Case{"beyond the ground, nothing under it", {80, -30, 0}, -30.0f}}) {
        SCOPED_TRACE(c.where);
        Ref<SceneObject> rig = world.createObject("Rig");
        rig->placement().setPosition(c.at);
        rig->addComponent<CameraGroundClearance>()->clearance = 2.0f;
        step();
        EXPECT_NEAR(rig->placement().position().y, c.height, 1e-3f);
        EXPECT_FLOAT_EQ(rig->placement().position().x, c.at.x);
        world.destroyNow(*rig);
    }
}

// ---------------------------------------------------------------------------------------------

class OrbitTest : public CameraTest {
  protected:
    OrbitTest() {
        addMarker("Aircraft", {0, 0, 0});
        auto orbit = SceneObject::create("Orbit");
        // Set before the object joins the world, so the camera's first frame starts from pitch 15
        // and heading 40.
        orbit->placement().setEulerAngles({15, 40, 0});
        drag = orbit->addComponent<DragCamera>();
        world.add(orbit);

        auto canvas = SceneObject::create("Canvas");
        canvas->addComponent<engine::ui::Canvas>();
        // The object's name matters: a drag on an area called TouchArea also stops a pending
        // disable.
        area = box("TouchArea", *canvas, {0, 0}, {400, 400})->addComponent<rotateArea>();
        area->Camera = Ref<SceneObject>(orbit);
        world.add(canvas);
    }
    /// A finger dragged by `move` pixels a frame for `frames` frames, then lifted.
    void dragFinger(Vec2 move, int frames) {
        Vec2 at{640, 360};
        // The same point is fed as touch 0 and as the pointer, so code reading either sees one
        // drag. Press and lift take a frame each, making frames + 2 in all.
        step([&](engine::Input& in) {
            in.touchDown(0, at);
            in.pointerDown(at);
        });
        for (int i = 0; i < frames; ++i) {
            at += move;
            step([&](engine::Input& in) {
                in.touchMove(0, at);
                in.pointerMove(at);
            });
        }
        step([&](engine::Input& in) {
            in.touchUp(0, at);
            in.pointerUp(at);
        });
    }

    Ref<DragCamera> drag;
    Ref<rotateArea> area;
};

TEST_F(OrbitTest, DragsCountOnlyOnceADragStartedOnARotateArea) {
    step();
    EXPECT_NEAR(drag->rotationYAxis, 40.0f, 1e-3f);
    // Pointer movement outside the interface, before any rotate area was dragged.
    step([](engine::Input& in) { in.pointerDown({10, 10}); });
    step([](engine::Input& in) { in.pointerMove({200, 10}); });
    step([](engine::Input& in) { in.pointerUp({200, 10}); });
    EXPECT_NEAR(drag->placement().eulerAngles().y, 40.0f, 1e-3f);
    EXPECT_FALSE(rotateArea::isRotating);

    dragFinger({20, 0}, 5);
    EXPECT_TRUE(rotateArea::isRotating);
    EXPECT_GT(drag->placement().eulerAngles().y, 41.0f) << "the heading orbits to the right";
}

TEST_F(OrbitTest, VerticalDragsNeverChangeThePitch) {
    // Armed by hand, so the camera already listens in the first frame and the vertical movement
    // has every chance to count.
    rotateArea::isRotating = true;
    dragFinger({0, 30}, 10);
    dragFinger({5, -40}, 10);
    runFrames(5);
    EXPECT_NEAR(drag->placement().eulerAngles().x, 15.0f, 1e-3f);
    EXPECT_EQ(drag->rotationXAxis, drag->startingVelocityX);
}

TEST_F(OrbitTest, ReleasedDragDecaysBy3PerSecond) {
    rotateArea::isRotating = true;
    dragFinger({20, 0}, 3);
    const float before = drag->velocityX;
    ASSERT_GT(before, 0.0f);
    // A frame without input multiplies the velocity by 1 - 3 × 0.02 = 0.94.
    step();
    EXPECT_NEAR(drag->velocityX, before * (1 - 3 * kStep), 1e-5f);
}

TEST_F(OrbitTest, TouchAreaDragStopsAPendingDisableOtherAreasOnlyArm) {
    area->disableDragCamera();
    // The drag lasts four frames, 0.08 s, so it arrives while the disable is still waiting; the
    // 2.5 s that follow outlast that wait.
    dragFinger({20, 0}, 2);
    runSeconds(2.5f);
    EXPECT_TRUE(drag->enabled()) << "the drag on TouchArea stopped the routine";

    // Another area still arms the camera but leaves a pending disable running.
    rotateArea::isRotating = false;
    // Renaming the same area is enough to make it another one.
    area->object().setName("SideArea");
    area->disableDragCamera();
    dragFinger({20, 0}, 2);
    EXPECT_TRUE(rotateArea::isRotating);
    runSeconds(2.5f);
    EXPECT_FALSE(drag->enabled());
}

TEST(DragCameraClampAngle, WrapsOnceThenClamps) {
    struct Case {
        float angle, min, max, result;
    };
    // One turn at most is added or removed: -800 becomes -440, not -80. Clamping comes after, so
    // 50 is cut to 30 and -10 raised to 0.
    for (const Case c :
         {Case{-400, -1000, 1000, -40}, Case{400, -1000, 1000, 40}, Case{-800, -1000, 1000, -440},
          Case{50, 0, 30, 30}, Case{-10, 0, 30, 0}, Case{370, 10, 10, 10}}) {
        EXPECT_FLOAT_EQ(DragCamera::ClampAngle(c.angle, c.min, c.max), c.result) << c.angle;
    }
}

// ---------------------------------------------------------------------------------------------

class ShakeTest : public CameraTest {
  protected:
    // Also points the camera member at the new object's camera, replacing the one from an earlier
    // call. The local position set here is the resting place that the tests measure from.
    Ref<CameraShake> addShake() {
        auto holder = SceneObject::create("MainCamera");
        holder->placement().setLocalPosition({1, 2, 3});
        camera = holder->addComponent<engine::render::Camera>();
        Ref<CameraShake> shake = holder->addComponent<CameraShake>();
        world.add(holder);
        return shake;
    }
    Ref<engine::render::Camera> camera;
};

TEST_F(ShakeTest, ShakesWithinItsRadiusWhileShaketimeDecays) {
    Ref<CameraShake> shake = addShake();
    step();
    shake->Shake();
    const Vec3 rest{1, 2, 3};
    bool moved = false;
    float expected = 10;
    for (int frame = 0; frame < 50; ++frame) {
        step();
        // The loss is proportional to what is left, a factor of 0.98 a frame: 10 falls to about
        // 3.64 after 50 frames and never reaches 0 this way.
        expected -= kStep * expected;
        const float offset = glm::length(shake->placement().localPosition() - rest);
        EXPECT_LE(offset, 0.1f + 1e-5f);
        // Collected over all frames, since a single offset may happen to be tiny.
        moved = moved || offset > 1e-4f;
    }
    EXPECT_TRUE(moved);
    EXPECT_NEAR(shake->shaketime, expected, 1e-3f);
    EXPECT_TRUE(shake->isshake) << "it only decays: the shake goes on";
}

TEST_F(ShakeTest, ShakeAfterTheTimeRanOutRestoresTheRestingPlaceAtOnce) {
    Ref<CameraShake> shake = addShake();
    step();
    shake->Shake();
    step();
    // Forced to 0 because the decay alone would not get there.
    shake->shaketime = 0;
    step();
    EXPECT_FALSE(shake->isshake);
    EXPECT_EQ(shake->placement().localPosition(), Vec3(1, 2, 3));
    // A new call does not refill shaketime, so the next frame ends the shake again and the camera
    // stays at rest.
    shake->Shake();
    step();
    EXPECT_FALSE(shake->isshake);
    EXPECT_EQ(shake->placement().localPosition(), Vec3(1, 2, 3));
}

TEST_F(ShakeTest, LowMemoryShortensTheFarClip) {
    for (const bool low : {false, true}) {
        // Set before the camera joins the world, so its first frame already sees the flag.
        RunValues::islowmemory = low;
        Ref<CameraShake> shake = addShake();
        step();
        EXPECT_EQ(camera->farClip, low ? 8000.0f : 1000.0f);
        world.destroyNow(shake->object());
    }
}

}  // namespace
}  // namespace contrail::testing
