// Triggers and collisions: what is delivered, to whom, and how often.
#include "tests/platform/physics/physics_fixture.h"

namespace engine::physics {
namespace {

using testing::PhysicsTest;
using testing::Probe;

class ContactTest : public PhysicsTest {
  protected:
    void SetUp() override { physics.setGravity(Vec3(0.0f)); }

    // An aircraft as the game builds one: a root with the body and a behaviour, and a child
    // collider object tagged "Player" with a behaviour of its own.
    struct Aircraft {
        Ref<SceneObject> root;
        Ref<SceneObject> hull;
        Ref<Rigidbody> body;
        Ref<Probe> rootProbe;
        Ref<Probe> hullProbe;
    };
    Aircraft aircraft(const Vec3& position) {
        Aircraft made;
        made.root = object("Aircraft", position);
        made.body = made.root->addComponent<Rigidbody>();
        made.rootProbe = made.root->addComponent<Probe>();
        made.hull = object("Hull", position, made.root.get());
        made.hull->setTag("Player");
        made.hull->addComponent<BoxCollider>()->size = {1, 1, 2};
        made.hullProbe = made.hull->addComponent<Probe>();
        return made;
    }
    Ref<SceneObject> ring(const Vec3& position) {
        Ref<SceneObject> made = object("Ring", position);
        made->setTag("Checkpoint");
        Ref<BoxCollider> volume = made->addComponent<BoxCollider>();
        volume->size = {6, 6, 0.5f};
        volume->isTrigger = true;
        return made;
    }
};

TEST_F(ContactTest, FlyingThroughATriggerEntersItOncePerPassOnBothSides) {
    Aircraft plane = aircraft({0, 0, 0});
    Ref<SceneObject> gate = ring({0, 0, 5});
    Ref<Probe> gateProbe = gate->addComponent<Probe>();
    plane.body->setVelocity({0, 0, 10});

    run(60);  // through the ring and well past it, several steps inside it
    ASSERT_EQ(gateProbe->triggers.size(), 1u);
    const Contact& seenByGate = gateProbe->triggers[0];
    EXPECT_EQ(seenByGate.otherObject.get(), plane.hull.get());
    EXPECT_EQ(seenByGate.otherCollider.get(), plane.hull->component<BoxCollider>().get());
    EXPECT_EQ(seenByGate.otherTag, "Player");
    EXPECT_TRUE(seenByGate.points.empty());
    EXPECT_NEAR(seenByGate.relativeVelocity.z, -10.0f, 1e-3f);

    // The collider's object and the body's object both hear of the ring.
    ASSERT_EQ(plane.hullProbe->triggers.size(), 1u);
    ASSERT_EQ(plane.rootProbe->triggers.size(), 1u);
    EXPECT_EQ(plane.rootProbe->triggers[0].otherObject.get(), gate.get());
    EXPECT_EQ(plane.rootProbe->triggers[0].otherTag, "Checkpoint");
    EXPECT_NEAR(plane.rootProbe->triggers[0].relativeVelocity.z, 10.0f, 1e-3f);

    // The trigger never pushed, and flying back is a second entry.
    EXPECT_NEAR(plane.body->velocity().z, 10.0f, 1e-3f);
    plane.body->setVelocity({0, 0, -10});
    run(60);
    EXPECT_EQ(gateProbe->triggers.size(), 2u);
    EXPECT_TRUE(plane.hullProbe->collisions.empty());
}

TEST_F(ContactTest, TriggersMeetKinematicBodiesAndStaticColliders) {
    // A kinematic body moved by its placement enters a static trigger.
    Ref<SceneObject> gate = ring({0, 0, 5});
    Ref<Probe> gateProbe = gate->addComponent<Probe>();
    Ref<Rigidbody> cart = boxBody("Cart", {0, 0, 0});
    cart->isKinematic = true;
    Ref<Probe> cartProbe = cart->object().addComponent<Probe>();
    cartProbe->tick = [&] { cart->placement().translate({0, 0, 0.2f}, Space::World); };

    // A trigger riding on a moving body enters a static collider (a runway marker).
    Ref<SceneObject> runway = staticBox("Runway", {20, 0, 5}, {4, 1, 4});
    Ref<Probe> runwayProbe = runway->addComponent<Probe>();
    Aircraft plane = aircraft({20, 0, 0});
    Ref<SceneObject> sensor = object("Sensor", {20, 0, 0}, plane.root.get());
    Ref<SphereCollider> sensorVolume = sensor->addComponent<SphereCollider>();
    sensorVolume->isTrigger = true;
    Ref<Probe> sensorProbe = sensor->addComponent<Probe>();
    plane.body->setVelocity({0, 0, 5});
    plane.hull->component<BoxCollider>()->setEnabled(false);  // only the sensor touches

    run(50);
    ASSERT_EQ(gateProbe->triggers.size(), 1u);
    EXPECT_EQ(gateProbe->triggers[0].otherObject.get(), &cart->object());
    ASSERT_EQ(cartProbe->triggers.size(), 1u);
    ASSERT_EQ(sensorProbe->triggers.size(), 1u);
    EXPECT_EQ(sensorProbe->triggers[0].otherObject.get(), runway.get());
    ASSERT_EQ(runwayProbe->triggers.size(), 1u);
    EXPECT_EQ(runwayProbe->triggers[0].otherCollider.get(), sensorVolume.get());
    EXPECT_EQ(plane.rootProbe->triggers.size(), 1u);
    // A trigger is not hurt by the body it rides on, nor does it hit the other trigger.
    EXPECT_TRUE(runwayProbe->collisions.empty());
}

TEST_F(ContactTest, ALandingIsOneCollisionEntryWithPointsNormalAndImpactSpeed) {
    physics.setGravity({0, -9.81f, 0});
    Ref<SceneObject> ground = staticBox("Ground", {0, -0.5f, 0}, {20, 1, 20});
    ground->setTag("Building");
    Ref<Probe> groundProbe = ground->addComponent<Probe>();
    Aircraft plane = aircraft({0, 2, 0});

    run(100);  // falls, lands, rests for over a second
    ASSERT_EQ(plane.hullProbe->collisions.size(), 1u);
    ASSERT_EQ(plane.rootProbe->collisions.size(), 1u);
    ASSERT_EQ(groundProbe->collisions.size(), 1u);
    const Contact& hit = plane.rootProbe->collisions[0];
    EXPECT_EQ(hit.otherObject.get(), ground.get());
    EXPECT_EQ(hit.otherTag, "Building");
    ASSERT_FALSE(hit.points.empty());
    for (const ContactPoint& point : hit.points) {
        EXPECT_NEAR(point.point.y, 0.0f, 0.05f);
        EXPECT_NEAR(point.normal.y, 1.0f, 1e-3f);  // from the ground towards the aircraft
    }
    // Falling 1.5 units: about sqrt(2 g h) = 5.4 units per second at impact.
    EXPECT_NEAR(hit.relativeVelocity.y, -5.4f, 0.3f);
    const Contact& felt = groundProbe->collisions[0];
    EXPECT_EQ(felt.otherObject.get(), plane.hull.get());
    ASSERT_FALSE(felt.points.empty());
    EXPECT_NEAR(felt.points[0].normal.y, -1.0f, 1e-3f);
    EXPECT_NEAR(felt.relativeVelocity.y, 5.4f, 0.3f);
}

TEST_F(ContactTest, AFastBodyDoesNotPassThroughAThinWall) {
    // 400 units a second is 8 units a step, far more than the wall and the body are thick.
    Ref<SceneObject> wall = staticBox("Wall", {0, 0, 20}, {20, 20, 0.2f});
    wall->setTag("Building");
    Aircraft plane = aircraft({0, 0, 0});
    plane.body->setVelocity({0, 0, 400});
    run(10);
    ASSERT_EQ(plane.rootProbe->collisions.size(), 1u);
    EXPECT_EQ(plane.rootProbe->collisions[0].otherTag, "Building");
    EXPECT_LT(plane.root->placement().position().z, 20.0f);
}

TEST_F(ContactTest, ACallbackMayDestroyWhatItTouched) {
    physics.setGravity({0, -9.81f, 0});
    staticBox("Ground", {0, -0.5f, 0}, {20, 1, 20});
    // A crash handler that removes the aircraft on its first collision, as a wreck swap does.
    class Wrecker : public Behaviour {
      protected:
        void onCollisionEntered(const Contact&) override { World::current().destroyNow(object()); }
    };
    Aircraft plane = aircraft({0, 2, 0});
    plane.root->addComponent<Wrecker>();
    plane.hull->addComponent<Wrecker>();
    run(60);
    EXPECT_FALSE(plane.root);
    EXPECT_EQ(physics.bodyCount(), 0u);
    EXPECT_EQ(physics.colliderCount(), 1u);
}

TEST_F(ContactTest, DisabledCollidersLeaveTheSimulationAndComeBack) {
    physics.setGravity({0, -9.81f, 0});
    Ref<SceneObject> ground = staticBox("Ground", {0, -0.5f, 0}, {20, 1, 20});
    Ref<Rigidbody> crate = boxBody("Crate", {0, 0.5f, 0});
    run(10);
    EXPECT_NEAR(crate->position().y, 0.5f, 0.02f);

    ground->component<BoxCollider>()->setEnabled(false);
    run(30);
    EXPECT_LT(crate->position().y, 0.0f);

    crate->placement().setPosition({0, 3, 0});
    ground->component<BoxCollider>()->setEnabled(true);
    run(100);
    EXPECT_NEAR(crate->position().y, 0.5f, 0.02f);

    // Hiding an object takes its body out; showing it brings it back with its velocity.
    crate->setVelocity({0, 0, 0});
    crate->object().hide();
    EXPECT_EQ(physics.bodyCount(), 0u);
    run(10);
    crate->object().show();
    run(10);
    EXPECT_NEAR(crate->position().y, 0.5f, 0.02f);
}

}  // namespace
}  // namespace engine::physics
