// Rigidbody: the drag rule, frozen axes, forces in every mode, local axes, inertia from the
// colliders, compound bodies, kinematic bodies, moves by game code, and determinism.
#include <cmath>

#include "tests/platform/physics/physics_fixture.h"

namespace engine::physics {
namespace {

using testing::kStep;
using testing::PhysicsTest;
using testing::Probe;

class BodyTest : public PhysicsTest {
  protected:
    void SetUp() override { physics.setGravity(Vec3(0.0f)); }
};

TEST_F(BodyTest, DragScalesVelocityByOneMinusDragTimesStepEachStep) {
    struct Case {
        float drag;
        float angularDrag;
        int steps;
    };
    for (const Case& c : {Case{0.5f, 1.0f, 50}, Case{0.0f, 0.0f, 20}, Case{3.0f, 0.05f, 10},
                          Case{80.0f, 120.0f, 1}}) {  // drag × dt above 1 stops the body
        SCOPED_TRACE(::testing::Message() << "drag " << c.drag << " angular " << c.angularDrag);
        Ref<Rigidbody> body = boxBody("Body", {0, 0, 0});
        body->drag = c.drag;
        body->angularDrag = c.angularDrag;
        body->setVelocity({10, 0, 0});
        body->setAngularVelocity({0, 2, 0});
        run(c.steps);
        const float keep = std::pow(std::max(0.0f, 1.0f - c.drag * kStep), c.steps);
        const float angularKeep = std::pow(std::max(0.0f, 1.0f - c.angularDrag * kStep), c.steps);
        EXPECT_NEAR(body->velocity().x, 10.0f * keep, 1e-4f);
        EXPECT_NEAR(body->angularVelocity().y, 2.0f * angularKeep, 1e-4f);
        world.destroyNow(body->object());
    }
}

// The turn from one pose to the next as a rotation vector (2 sin(angle / 2) about the axis)
// in the first pose's own axes: x right, y up, z forward.
Vec3 localTurn(const Quat& before, const Quat& after) {
    Quat delta = glm::inverse(before) * after;
    if (delta.w < 0.0f) {
        delta = -delta;
    }
    return 2.0f * Vec3(delta.x, delta.y, delta.z);
}

TEST_F(BodyTest, PositionFlagsFreezeWorldAxesAndRotationFlagsTheBodysOwn) {
    struct Case {
        int flags;
        glm::bvec3 frozenPosition;
        glm::bvec3 frozenRotation;  // right, up, forward
    };
    const Case cases[] = {
        {constraint::none, {false, false, false}, {false, false, false}},
        {constraint::freezePositionX, {true, false, false}, {false, false, false}},
        {constraint::freezePositionY, {false, true, false}, {false, false, false}},
        {constraint::freezePositionZ, {false, false, true}, {false, false, false}},
        {constraint::freezeRotationX, {false, false, false}, {true, false, false}},
        {constraint::freezeRotationY, {false, false, false}, {false, true, false}},
        {constraint::freezeRotationZ, {false, false, false}, {false, false, true}},
        {constraint::freezeRotation, {false, false, false}, {true, true, true}},
        {constraint::freezeAll, {true, true, true}, {true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "constraints " << c.flags);
        physics.setGravity({0, -9.81f, 0});
        // A long, tilted body: its inertia couples the axes, as an aircraft's does.
        Ref<Rigidbody> body = boxBody("Body", {1, 2, 3});
        body->object().component<BoxCollider>()->size = {4, 0.5f, 1};
        body->placement().setEulerAngles({10, 20, 30});
        body->constraints = c.flags;
        const Vec3 start = body->position();
        const Quat startRotation = body->rotation();
        // Game code pushes and spins it along every axis, directly and through forces.
        body->setVelocity({1, 1, 1});
        body->setAngularVelocity({1, 1, 1});
        Ref<Probe> probe = body->object().addComponent<Probe>();
        probe->tick = [&] {
            body->addForce({3, 3, 3});
            body->addTorque({0.5f, 0.5f, 0.5f});
        };
        run(10);
        const Vec3 moved = body->position() - start;
        const Vec3 velocity = body->velocity();
        const Vec3 spin = glm::inverse(body->rotation()) * body->angularVelocity();
        for (int axis = 0; axis < 3; ++axis) {
            SCOPED_TRACE(::testing::Message() << "axis " << axis);
            if (c.frozenPosition[axis]) {
                EXPECT_EQ(moved[axis], 0.0f);
                EXPECT_EQ(velocity[axis], 0.0f);
            } else {
                EXPECT_GT(std::fabs(moved[axis]), 0.05f);
            }
            if (c.frozenRotation[axis]) {
                EXPECT_NEAR(spin[axis], 0.0f, 1e-5f);
            } else {
                EXPECT_GT(std::fabs(spin[axis]), 0.3f);
            }
        }
        if ((c.flags & constraint::freezeRotation) == constraint::freezeRotation) {
            EXPECT_EQ(body->angularVelocity(), Vec3(0.0f));
            EXPECT_EQ(body->rotation(), startRotation);
        }
        world.destroyNow(body->object());
    }
}

TEST_F(BodyTest, RotationFlagsHoldTheBodysOwnAxesWhateverItsHeading) {
    // An uneven body (a hull and a turned, offset fin), so its principal axes are not its own:
    // spun by a torque about each of its axes, it turns about the free ones only, step by step.
    struct Case {
        int flags;
        glm::bvec3 frozen;  // right (pitch), up (yaw), forward (roll)
    };
    const Case cases[] = {
        {constraint::freezeRotationX, {true, false, false}},
        {constraint::freezeRotationY, {false, true, false}},
        {constraint::freezeRotationZ, {false, false, true}},
        {constraint::freezeRotationX | constraint::freezeRotationY, {true, true, false}},
        {constraint::freezeRotationY | constraint::freezeRotationZ, {false, true, true}},
        {constraint::freezeRotationX | constraint::freezeRotationZ, {true, false, true}},
        {constraint::freezeRotation, {true, true, true}},
    };
    for (const Case& c : cases) {
        for (const Vec3& pose : {Vec3(0, 0, 0), Vec3(0, 90, 0), Vec3(15, 200, -25)}) {
            for (int torqueAxis = 0; torqueAxis < 3; ++torqueAxis) {
                SCOPED_TRACE(::testing::Message()
                             << "constraints " << c.flags << ", pose " << pose.x << " " << pose.y
                             << " " << pose.z << ", torque about axis " << torqueAxis);
                Ref<SceneObject> plane = object("Plane", {0, 0, 0});
                plane->placement().setEulerAngles(pose);
                plane->addComponent<BoxCollider>()->size = {3, 0.6f, 4};
                Ref<SceneObject> fin = object("Fin", {0, 0, 0}, plane.get());
                fin->placement().setLocalPosition({1.2f, 0.5f, -1.5f});
                fin->placement().setLocalEulerAngles({0, 30, 20});
                fin->addComponent<BoxCollider>()->size = {1, 0.4f, 2};
                Ref<Rigidbody> body = plane->addComponent<Rigidbody>();
                body->constraints = c.flags;
                Vec3 torque(0.0f);
                torque[torqueAxis] = 2.0f;
                Ref<Probe> probe = plane->addComponent<Probe>();
                int ticks = 0;
                probe->tick = [&] {
                    body->addRelativeTorque(torque);
                    if (ticks++ == 0) {  // a kick at the start, through the instant path
                        body->addRelativeTorque(torque * kStep, ForceMode::Impulse);
                    }
                };
                const Quat start = body->rotation();
                for (int tick = 0; tick < 25; ++tick) {
                    const Quat before = body->rotation();
                    run(1);
                    const Vec3 turn = localTurn(before, body->rotation());
                    const Vec3 spin = glm::inverse(body->rotation()) * body->angularVelocity();
                    for (int axis = 0; axis < 3; ++axis) {
                        if (c.frozen[axis]) {
                            ASSERT_NEAR(turn[axis], 0.0f, 1e-6f) << "tick " << tick;
                            ASSERT_NEAR(spin[axis], 0.0f, 1e-5f) << "tick " << tick;
                        }
                    }
                }
                const Vec3 total = localTurn(start, body->rotation());
                if (c.frozen[torqueAxis]) {
                    EXPECT_LT(glm::length(total), 1e-5f);
                } else {
                    EXPECT_GT(std::fabs(total[torqueAxis]), 0.05f);
                }
                if (c.flags == constraint::freezeRotation) {
                    EXPECT_EQ(body->rotation(), start);
                }
                world.destroyNow(*plane);
            }
        }
    }
}

TEST_F(BodyTest, AHeldBodyTurnsAboutItsFreeAxisAtTheRateOfThatAxissInertia) {
    // A 4 × 0.5 × 1 box of mass 1 turned 45° about up inside its body: about the body's right
    // axis the moment is (Ix + Iz) / 2, yet a free body turns through the mean of 1/Ix and 1/Iz.
    const float ix = (0.25f + 1.0f) / 12.0f;
    const float iz = (16.0f + 0.25f) / 12.0f;
    const float heldRate = 2.0f / (ix + iz);
    const float freeRate = 0.5f * (1.0f / ix + 1.0f / iz);
    struct Case {
        int flags;
        float rate;  // turn about right per second, per unit of torque
    };
    const Case cases[] = {
        {constraint::none, freeRate},
        {constraint::freezeRotationY, freeRate},  // the up axis is not coupled with right
        {constraint::freezeRotationZ, heldRate},
        {constraint::freezeRotationY | constraint::freezeRotationZ, heldRate},
    };
    for (const Case& c : cases) {
        for (float heading : {0.0f, 90.0f}) {
            SCOPED_TRACE(::testing::Message()
                         << "constraints " << c.flags << ", heading " << heading);
            Ref<SceneObject> plane = object("Plane", {0, 0, 0});
            plane->placement().setEulerAngles({0, heading, 0});
            Ref<SceneObject> hull = object("Hull", {0, 0, 0}, plane.get());
            hull->placement().setLocalEulerAngles({0, 45, 0});
            hull->addComponent<BoxCollider>()->size = {4, 0.5f, 1};
            Ref<Rigidbody> body = plane->addComponent<Rigidbody>();
            body->angularDrag = 0.0f;
            body->constraints = c.flags;
            Ref<Probe> probe = plane->addComponent<Probe>();
            int ticks = 0;
            probe->tick = [&] {
                if (ticks++ == 0) {
                    body->addRelativeTorque({1, 0, 0});
                }
            };
            run(1);
            const Vec3 spin = glm::inverse(body->rotation()) * body->angularVelocity();
            EXPECT_NEAR(spin.x, c.rate * kStep, 1e-4f * c.rate * kStep);
            world.destroyNow(*plane);
        }
    }
}

TEST_F(BodyTest, ABodyHeldInRollStaysHeldThroughContacts) {
    // Dropped nose-down and banked on a corner of the ground, an uneven body heading east is
    // knocked about every axis; with roll frozen no step turns it about its forward axis (but
    // for the second-order rounding of Bullet's split position correction).
    physics.setGravity({0, -9.81f, 0});
    staticBox("Ground", {0, -0.5f, 0}, {50, 1, 50});
    Ref<SceneObject> plane = object("Plane", {0, 2, 0});
    plane->placement().setEulerAngles({25, 90, 20});
    plane->addComponent<BoxCollider>()->size = {3, 0.6f, 4};
    Ref<SceneObject> fin = object("Fin", {0, 0, 0}, plane.get());
    fin->placement().setLocalPosition({1.2f, 0.5f, -1.5f});
    fin->addComponent<BoxCollider>()->size = {1, 0.4f, 2};
    Ref<Rigidbody> body = plane->addComponent<Rigidbody>();
    body->constraints = constraint::freezeRotationZ;
    body->setVelocity({0, -3, 0});
    const Quat start = body->rotation();
    for (int tick = 0; tick < 100; ++tick) {
        const Quat before = body->rotation();
        run(1);
        const Vec3 turn = localTurn(before, body->rotation());
        ASSERT_NEAR(turn.z, 0.0f, 2e-6f + 1e-3f * glm::length(turn)) << "tick " << tick;
    }
    EXPECT_GT(glm::length(localTurn(start, body->rotation())), 0.1f);  // it did turn
}

TEST_F(BodyTest, ABodyThatDoesNotTurnKeepsItsRotationExactly) {
    // Bullet renormalises every rotation it steps; an object left still must not creep.
    for (int flags :
         {constraint::none, constraint::freezeRotationZ,
          constraint::freezeRotationY | constraint::freezeRotationZ, constraint::freezeRotation}) {
        SCOPED_TRACE(::testing::Message() << "constraints " << flags);
        Ref<Rigidbody> body = boxBody("Body", {3, 4, 5});
        body->placement().setEulerAngles({12, 37, 71});
        body->constraints = flags;
        body->setVelocity({0, 0, 2});
        const Quat start = body->rotation();
        run(20);
        EXPECT_EQ(body->rotation(), start);
        EXPECT_NEAR(body->position().z, 5.0f + 20 * 2.0f * kStep, 1e-4f);
        world.destroyNow(body->object());
    }
}

TEST_F(BodyTest, WritingTheConstraintsReplacesTheWholeSet) {
    Ref<Rigidbody> body = boxBody("Body", {0, 0, 0});
    body->constraints = constraint::freezePositionX;
    body->setVelocity({1, 1, 0});
    run(5);
    EXPECT_EQ(body->position().x, 0.0f);
    const float yBefore = body->position().y;

    body->constraints = constraint::freezePositionY;  // x is free again
    body->setVelocity({1, 1, 0});
    run(5);
    EXPECT_NEAR(body->position().x, 5 * kStep, 1e-5f);
    EXPECT_EQ(body->position().y, yBefore);

    // The flight model's landing sequence: 0, then 32, then 64 leaves only roll frozen, here
    // on a body heading east, whose forward axis is world x.
    body->placement().setEulerAngles({0, 90, 0});
    body->constraints = 0;
    body->constraints = 32;
    body->constraints = 64;
    body->setAngularVelocity({1, 1, 1});
    run(1);
    const float kept = 1.0f - body->angularDrag * kStep;
    EXPECT_NEAR(body->angularVelocity().x, 0.0f, 1e-5f);
    EXPECT_NEAR(body->angularVelocity().y, kept, 1e-4f);
    EXPECT_NEAR(body->angularVelocity().z, kept, 1e-4f);
}

TEST_F(BodyTest, ForceModesChangeVelocityAsDocumented) {
    // Continuous modes act every step they are added; instant modes once, at the call.
    struct Case {
        ForceMode mode;
        bool everyStep;
        float mass;
        float expected;  // velocity x after 10 steps for a value of 2
    };
    const Case cases[] = {
        {ForceMode::Force, true, 4.0f, 2.0f / 4.0f * 10 * kStep},
        {ForceMode::Acceleration, true, 4.0f, 2.0f * 10 * kStep},
        {ForceMode::Impulse, false, 4.0f, 2.0f / 4.0f},
        {ForceMode::VelocityChange, false, 4.0f, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << static_cast<int>(c.mode));
        Ref<Rigidbody> body = boxBody("Body", {0, 0, 0}, c.mass);
        Ref<Probe> probe = body->object().addComponent<Probe>();
        int ticks = 0;
        probe->tick = [&] {
            if (c.everyStep || ticks++ == 0) {
                body->addForce({2, 0, 0}, c.mode);
            }
        };
        run(10);
        EXPECT_NEAR(body->velocity().x, c.expected, 1e-5f);
        world.destroyNow(body->object());
    }
}

TEST_F(BodyTest, ContinuousForceIntegratesStepByStep) {
    // v grows by F/m·dt each step, and the position moves by the new velocity (a = F/m).
    Ref<Rigidbody> body = boxBody("Body", {0, 0, 0}, 4.0f);
    Ref<Probe> probe = body->object().addComponent<Probe>();
    probe->tick = [&] { body->addForce({0, 0, 2}); };
    const int steps = 25;
    run(steps);
    const float a = 2.0f / 4.0f;
    EXPECT_NEAR(body->velocity().z, a * steps * kStep, 1e-5f);
    EXPECT_NEAR(body->position().z, a * kStep * kStep * steps * (steps + 1) / 2.0f, 1e-5f);
}

TEST_F(BodyTest, RelativeForceAndTorqueUseTheBodysOwnAxes) {
    // A sphere of radius 0.5 and mass 1 has inertia 2/5·m·r² = 0.1 about every axis.
    Ref<SceneObject> ball = object("Ball", {0, 0, 0});
    ball->placement().setEulerAngles({0, 90, 0});  // nose to world +x, right wing to world -z
    ball->addComponent<SphereCollider>();
    Ref<Rigidbody> body = ball->addComponent<Rigidbody>();
    Ref<Probe> probe = ball->addComponent<Probe>();
    int ticks = 0;
    probe->tick = [&] {
        if (ticks++ == 0) {
            body->addRelativeForce({0, 0, 5});   // forward
            body->addRelativeTorque({1, 0, 0});  // about the right wing: nose down
        }
    };
    run(1);
    const Vec3 nose = ball->placement().forward();
    EXPECT_NEAR(nose.x, 1.0f, 1e-3f);
    EXPECT_NEAR(body->velocity().x, 5.0f * kStep, 1e-5f);
    EXPECT_NEAR(body->velocity().z, 0.0f, 1e-5f);
    EXPECT_NEAR(body->angularVelocity().z, -1.0f / 0.1f * kStep, 1e-4f);
    EXPECT_NEAR(body->angularVelocity().x, 0.0f, 1e-5f);
}

TEST_F(BodyTest, InertiaComesFromTheCollidersAndScalesWithMass) {
    // A unit cube: I = m (1 + 1) / 12 about each axis.
    for (float mass : {1.0f, 100.0f}) {
        SCOPED_TRACE(::testing::Message() << "mass " << mass);
        Ref<Rigidbody> body = boxBody("Body", {0, 0, 0});
        run(1);
        body->mass = mass;  // changed after the body exists: the inertia follows
        Ref<Probe> probe = body->object().addComponent<Probe>();
        int ticks = 0;
        probe->tick = [&] {
            if (ticks++ == 0) {
                body->addTorque({0, 1, 0});
            }
        };
        run(1);
        EXPECT_NEAR(body->angularVelocity().y, 1.0f / (mass / 6.0f) * kStep, 1e-4f);
        world.destroyNow(body->object());
    }
}

TEST_F(BodyTest, ChildCollidersJoinTheNearestBodyAbove) {
    // Two equal boxes: the centre of mass sits half-way between them.
    Ref<SceneObject> plane = object("Plane", {0, 0, 0});
    Ref<Rigidbody> body = plane->addComponent<Rigidbody>();
    object("Left", {-1, 0, 0}, plane.get())->addComponent<BoxCollider>();
    Ref<SceneObject> wing = object("Right", {3, 0, 0}, plane.get());
    wing->addComponent<BoxCollider>();
    // A child with a Rigidbody of its own is a separate body.
    Ref<SceneObject> drop = object("Drop", {0, 5, 0}, plane.get());
    drop->addComponent<SphereCollider>();
    Ref<Rigidbody> dropBody = drop->addComponent<Rigidbody>();
    run(1);
    EXPECT_EQ(physics.bodyCount(), 2u);
    EXPECT_NEAR(body->worldCenterOfMass().x, 1.0f, 1e-5f);
    EXPECT_EQ(wing->component<BoxCollider>()->attachedRigidbody(), body);
    EXPECT_EQ(drop->component<SphereCollider>()->attachedRigidbody(), dropBody);

    // Spinning about the centre of mass carries the children along with the root.
    body->setAngularVelocity({0, 1, 0});
    run(10);
    EXPECT_NEAR(glm::distance(wing->placement().position(), body->worldCenterOfMass()), 2.0f,
                1e-3f);
}

TEST_F(BodyTest, KinematicBodyFollowsItsPlacementAndIgnoresForces) {
    physics.setGravity({0, -9.81f, 0});
    Ref<Rigidbody> lift = boxBody("Lift", {0, 0, 0});
    lift->isKinematic = true;
    Ref<Rigidbody> crate = boxBody("Crate", {0, 1, 0});  // resting on the lift's top face
    Ref<Probe> probe = lift->object().addComponent<Probe>();
    probe->tick = [&] {
        lift->addForce({100, 0, 0});
        lift->placement().translate({0, 0.02f, 0}, Space::World);  // 1 unit per second up
    };
    run(50);
    EXPECT_NEAR(lift->position().y, 1.0f, 1e-4f);
    EXPECT_NEAR(lift->position().x, 0.0f, 1e-6f);
    EXPECT_NEAR(lift->velocity().y, 1.0f, 1e-2f);
    // The crate rides up on it.
    EXPECT_NEAR(crate->position().y - lift->position().y, 1.0f, 0.03f);
}

TEST_F(BodyTest, GameCodeMayPlaceADynamicBodyAndItKeepsItsVelocity) {
    Ref<Rigidbody> body = boxBody("Body", {0, 0, 0});
    body->setVelocity({0, 0, 3});
    run(5);
    body->placement().setPosition({10, 0, 0});
    body->placement().setEulerAngles({0, 0, 30});
    run(1);
    EXPECT_NEAR(body->position().x, 10.0f, 1e-5f);
    EXPECT_NEAR(body->position().z, 3.0f * kStep, 1e-5f);
    EXPECT_NEAR(body->object().placement().eulerAngles().z, 30.0f, 1e-3f);
    EXPECT_NEAR(body->velocity().z, 3.0f, 1e-5f);
}

TEST_F(BodyTest, AngularSpeedIsLimitedByMaxAngularVelocity) {
    Ref<Rigidbody> body = boxBody("Body", {0, 0, 0});
    body->angularDrag = 0.0f;
    body->setAngularVelocity({0, 50, 0});
    run(1);
    EXPECT_NEAR(glm::length(body->angularVelocity()), 7.0f, 1e-4f);
    body->maxAngularVelocity = 0.0f;  // no limit
    body->setAngularVelocity({0, 50, 0});
    run(1);
    EXPECT_NEAR(glm::length(body->angularVelocity()), 50.0f, 1e-3f);
}

TEST_F(BodyTest, ScaledObjectsScaleTheirColliders) {
    physics.setGravity({0, -9.81f, 0});
    staticBox("Ground", {0, -0.5f, 0}, {20, 1, 20});
    // A unit cube on an object scaled 3 is a 3-unit cube; the same under a scaled parent.
    Ref<Rigidbody> big = boxBody("Big", {-5, 3, 0});
    big->placement().setLocalScale(Vec3(3.0f));
    Ref<SceneObject> holder = object("Holder", {5, 3, 0});
    holder->placement().setLocalScale({1, 2, 1});
    Ref<Rigidbody> tall = holder->addComponent<Rigidbody>();
    object("Block", {5, 3, 0}, holder.get())->addComponent<BoxCollider>();
    run(100);
    EXPECT_NEAR(big->position().y, 1.5f, 0.02f);
    EXPECT_NEAR(tall->position().y, 1.0f, 0.02f);
}

TEST_F(BodyTest, SameInputsGiveTheSameResults) {
    auto simulate = [] {
        World world;
        PhysicsWorld physics(world);
        Ref<SceneObject> ground = world.createObject("Ground");
        ground->placement().setPosition({0, -0.5f, 0});
        ground->addComponent<BoxCollider>()->size = {20, 1, 20};
        std::vector<Ref<Rigidbody>> bodies;
        for (int i = 0; i < 6; ++i) {
            Ref<SceneObject> crate = world.createObject("Crate");
            crate->placement().setPosition({0.3f * static_cast<float>(i % 2), 0.6f + 1.1f * i, 0});
            crate->placement().setEulerAngles({0, 17.0f * i, 0});
            crate->addComponent<BoxCollider>();
            bodies.push_back(crate->addComponent<Rigidbody>());
        }
        for (int frame = 0; frame < 150; ++frame) {
            world.runFrame(kStep);
        }
        std::vector<Vec3> result;
        for (const Ref<Rigidbody>& body : bodies) {
            result.push_back(body->position());
            result.push_back(body->velocity());
        }
        return result;
    };
    EXPECT_EQ(simulate(), simulate());
}

}  // namespace
}  // namespace engine::physics
