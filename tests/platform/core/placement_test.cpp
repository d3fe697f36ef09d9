#include <gtest/gtest.h>

#include "platform/core/world.h"

namespace engine {
namespace {

void expectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

struct EulerCase {
    Vec3 degrees;
    Vec3 localAxis;
    Vec3 expectedWorld;
    const char* meaning;
};

TEST(Euler, AnglesTurnTheAxesAsThePilotExpects) {
    const EulerCase cases[] = {
        {{0, 90, 0}, axis::forward, axis::right, "heading +90 turns the nose right"},
        {{90, 0, 0}, axis::forward, -axis::up, "pitch +90 lowers the nose"},
        {{0, 0, 90}, axis::right, axis::up, "bank +90 raises the right wing"},
        // Bank first, then pitch, then heading: pitching down then turning leaves the nose down
        // and swings the right wing round to the back.
        {{90, 90, 0}, axis::forward, -axis::up, "pitch then heading, nose"},
        {{90, 90, 0}, axis::right, -axis::forward, "pitch then heading, wing"},
        {{0, 90, 90}, axis::right, axis::up, "bank then heading, wing"},
    };
    for (const EulerCase& c : cases) {
        SCOPED_TRACE(c.meaning);
        expectNear(quatFromEuler(c.degrees) * c.localAxis, c.expectedWorld);
    }
}

TEST(Euler, ReadingBackGivesAnglesInZeroTo360) {
    const Vec3 cases[] = {{10, 20, 30}, {350, 10, 200}, {0, 359, 1}, {45, 180, 270}, {0, 0, 0}};
    for (const Vec3& degrees : cases) {
        SCOPED_TRACE(testing::Message() << degrees.x << " " << degrees.y << " " << degrees.z);
        const Vec3 back = eulerFromQuat(quatFromEuler(degrees));
        expectNear(back, degrees, 2e-3f);
    }
    // Negative and over-range angles come back wrapped.
    expectNear(eulerFromQuat(quatFromEuler({-10, 370, -90})), {350, 10, 270}, 2e-3f);
    // A pitch beyond 90 has a second spelling; the rotation itself must survive.
    const Quat steep = quatFromEuler({120, 30, 40});
    const Quat again = quatFromEuler(eulerFromQuat(steep));
    EXPECT_NEAR(std::abs(glm::dot(steep, again)), 1.0f, 1e-4f);
}

TEST(Placement, ChildPlacementFollowsItsParent) {
    World world;
    Ref<SceneObject> parent = world.createObject("Parent");
    Ref<SceneObject> child = world.createObject("Child", parent.get());
    parent->placement().setPosition({10, 0, 0});
    parent->placement().setEulerAngles({0, 90, 0});
    parent->placement().setLocalScale({2, 2, 2});
    child->placement().setLocalPosition({0, 0, 5});

    expectNear(child->placement().position(), {20, 0, 0});
    expectNear(child->placement().forward(), axis::right);
    expectNear(parent->placement().transformPoint({0, 0, 5}), {20, 0, 0});
    expectNear(parent->placement().inverseTransformPoint({20, 0, 0}), {0, 0, 5});
    expectNear(parent->placement().inverseTransformDirection(axis::right), axis::forward);

    child->placement().setPosition({10, 4, 0});
    expectNear(child->placement().localPosition(), {0, 2, 0});
    expectNear(child->placement().lossyScale(), {2, 2, 2});

    // Moving to the root keeps the world placement.
    child->setParent(nullptr);
    expectNear(child->placement().position(), {10, 4, 0});
    expectNear(child->placement().forward(), axis::right);
}

TEST(Placement, LookAtPointsTheNoseAtTheTarget) {
    World world;
    Ref<SceneObject> camera = world.createObject("Camera");
    camera->placement().setPosition({0, 10, 0});
    camera->placement().lookAt({10, 10, 0});
    expectNear(camera->placement().forward(), axis::right);
    expectNear(camera->placement().up(), axis::up);

    camera->placement().lookAt({0, 0, 0});  // straight down: still a valid rotation
    expectNear(camera->placement().forward(), -axis::up);
}

TEST(Placement, RotateAndTranslateInOwnOrWorldAxes) {
    World world;
    Ref<SceneObject> plane = world.createObject("Plane");
    plane->placement().setEulerAngles({0, 90, 0});
    plane->placement().translate({0, 0, 3});  // along its own nose: world right
    expectNear(plane->placement().position(), {3, 0, 0});
    plane->placement().translate({0, 0, 3}, Space::World);
    expectNear(plane->placement().position(), {3, 0, 3});
    plane->placement().rotate({0, 0, 90});  // bank about its own nose
    // Heading east, a right bank tips the roof towards the north.
    expectNear(plane->placement().up(), axis::forward);
}

}  // namespace
}  // namespace engine
