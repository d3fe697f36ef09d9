// Components joining and leaving: scene files, late physics worlds, changes while running,
// and teardown in either order.
#include <filesystem>

#include "platform/core/component_type.h"
#include "platform/scene/scene_file.h"
#include "platform/scene/template_library.h"
#include "tests/platform/physics/physics_fixture.h"

namespace engine::physics {
namespace {

using testing::kStep;
using testing::PhysicsTest;

// No World or PhysicsWorld is made here, so this checks only how the text becomes components. A
// field is covered by a pair: a value in the JSON and an assertion below. A new component field
// needs both.
TEST(PhysicsScene, EveryFieldCanBeSetFromASceneFile) {
    // The text names components by class, so the types are registered before it is parsed.
    registerComponents();
    scene::TemplateLibrary templates(std::filesystem::temp_directory_path());
    auto roots = scene::parseScene(R"json({"objects": [
        {"name": "Plane", "components": [
            {"class": "Rigidbody", "fields": {"mass": 100, "drag": 0.2, "angularDrag": 0.5,
             "useGravity": false, "isKinematic": true, "constraints": 112,
             "maxAngularVelocity": 3, "automaticCenterOfMass": false,
             "centerOfMass": [0, 0.5, 1]}},
            {"class": "BoxCollider", "fields": {"center": [0, 1, 0], "size": [2, 3, 4],
             "isTrigger": true, "friction": 0.2, "bounciness": 0.5}},
            {"class": "SphereCollider", "fields": {"center": [1, 0, 0], "radius": 2}},
            {"class": "CapsuleCollider", "fields": {"center": [0, 0, 1], "radius": 0.3,
             "height": 3, "direction": 2}},
            {"class": "MeshCollider", "fields": {"mesh": "hangar", "convex": true}},
            {"class": "TerrainCollider", "fields": {"heightField": "", "rows": 2,
             "columns": 2, "cellSize": [5, 6], "heights": [0, 1, 2, 3]}}],
         "children": [{"name": "WheelFront", "components": [
            {"class": "WheelCollider", "fields": {"radius": 0.4, "suspensionDistance": 0.2,
             "spring": 9000, "damper": 800, "targetPosition": 0.3, "mass": 5,
             "motorTorque": 0.18, "brakeTorque": 40, "steerAngle": 12,
             "forwardStiffness": 2, "sidewaysStiffness": 3}}]}]}
    ]})json",
                                   "physics.json", templates);
    // An assertion that ends the test, since the next line already reads the first root; the
    // parser's message is printed with the failure.
    ASSERT_TRUE(roots) << roots.error();
    const SceneObject& plane = *roots.value()[0];
    const Rigidbody& body = *plane.component<Rigidbody>();
    EXPECT_EQ(body.mass, 100.0f);
    // 0.2 has no exact binary form, so it is compared within a few rounding steps. Whole numbers
    // such as 100 are held exactly by a float and can use EXPECT_EQ.
    EXPECT_FLOAT_EQ(body.drag, 0.2f);
    EXPECT_FLOAT_EQ(body.angularDrag, 0.5f);
    EXPECT_FALSE(body.useGravity);
    EXPECT_TRUE(body.isKinematic);
    EXPECT_EQ(body.constraints, 112);
    EXPECT_EQ(body.maxAngularVelocity, 3.0f);
    EXPECT_FALSE(body.automaticCenterOfMass);
    EXPECT_EQ(body.centerOfMass, Vec3(0, 0.5f, 1));
    const BoxCollider& box = *plane.component<BoxCollider>();
    EXPECT_EQ(box.center, Vec3(0, 1, 0));
    EXPECT_EQ(box.size, Vec3(2, 3, 4));
    EXPECT_TRUE(box.isTrigger);
    EXPECT_FLOAT_EQ(box.friction, 0.2f);
    EXPECT_FLOAT_EQ(box.bounciness, 0.5f);
    EXPECT_EQ(plane.component<SphereCollider>()->radius, 2.0f);
    EXPECT_EQ(plane.component<SphereCollider>()->center, Vec3(1, 0, 0));
    const CapsuleCollider& capsule = *plane.component<CapsuleCollider>();
    EXPECT_EQ(capsule.center, Vec3(0, 0, 1));
    EXPECT_FLOAT_EQ(capsule.radius, 0.3f);
    EXPECT_EQ(capsule.height, 3.0f);
    EXPECT_EQ(capsule.direction, 2);
    EXPECT_EQ(plane.component<MeshCollider>()->mesh, "hangar");
    EXPECT_TRUE(plane.component<MeshCollider>()->convex);
    const TerrainCollider& terrain = *plane.component<TerrainCollider>();
    EXPECT_EQ(terrain.rows, 2);
    EXPECT_EQ(terrain.columns, 2);
    EXPECT_EQ(terrain.cellSize, Vec2(5, 6));
    EXPECT_EQ(terrain.heights, std::vector<float>({0, 1, 2, 3}));
    // The wheel sits on a child object, so this also checks that children are read along with
    // their components.
    const WheelCollider& wheel = *plane.findChild("WheelFront")->component<WheelCollider>();
    EXPECT_FLOAT_EQ(wheel.radius, 0.4f);
    EXPECT_FLOAT_EQ(wheel.suspensionDistance, 0.2f);
    EXPECT_EQ(wheel.spring, 9000.0f);
    EXPECT_EQ(wheel.damper, 800.0f);
    EXPECT_FLOAT_EQ(wheel.targetPosition, 0.3f);
    EXPECT_EQ(wheel.mass, 5.0f);
    EXPECT_FLOAT_EQ(wheel.motorTorque, 0.18f);
    EXPECT_EQ(wheel.brakeTorque, 40.0f);
    EXPECT_EQ(wheel.steerAngle, 12.0f);
    EXPECT_EQ(wheel.forwardStiffness, 2.0f);
    EXPECT_EQ(wheel.sidewaysStiffness, 3.0f);
}

// Runs the same scene twice and varies only which of the two worlds ends first. The physics world
// is made last, so the components have to be taken in while they are already live.
TEST(PhysicsWorldLife, TakesInLiveComponentsAndEndsInEitherOrder) {
    for (bool worldFirst : {true, false}) {
        SCOPED_TRACE(worldFirst ? "world destroyed first" : "physics destroyed first");
        // Held by pointer so that each branch below can end it at a chosen moment rather than at
        // the end of the scope.
        auto world = std::make_unique<World>();
        Ref<SceneObject> ground = world->createObject("Ground");
        ground->placement().setPosition({0, -0.5f, 0});
        ground->addComponent<BoxCollider>()->size = {10, 1, 10};
        Ref<SceneObject> crate = world->createObject("Crate");
        crate->placement().setPosition({0, 2, 0});
        crate->addComponent<BoxCollider>();
        Ref<Rigidbody> body = crate->addComponent<Rigidbody>();
        // Set while no physics world exists, so the component itself has to hold it. At 1 unit a
        // second the crate slides at most about 2 units in the 100 frames (2 s), well short of the
        // ground's edge at x = 5.
        body->setVelocity({1, 0, 0});

        // Made after the scene: it takes in what is already live.
        auto physics = std::make_unique<PhysicsWorld>(*world);
        EXPECT_EQ(PhysicsWorld::of(*world), physics.get());
        EXPECT_EQ(physics::world(), physics.get());
        // Only the crate has a Rigidbody; the ground is a collider alone and does not count as a
        // body.
        EXPECT_EQ(physics->bodyCount(), 1u);
        for (int frame = 0; frame < 100; ++frame) {
            world->runFrame(kStep);
        }
        // The ground's top is at -0.5 + 0.5 = 0 and the unit crate's centre is half a unit above
        // it.
        EXPECT_NEAR(crate->placement().position().y, 0.5f, 0.02f);
        if (worldFirst) {
            world.reset();
            // The physics world outlives its world here: it must already have let go of the
            // bodies, and its own end must cope with the world being gone.
            EXPECT_EQ(physics->bodyCount(), 0u);
            physics.reset();
        } else {
            // Copied before the physics world goes, so the check below compares against the last
            // simulated value, exactly and without a tolerance.
            const Vec3 velocity = body->velocity();
            physics.reset();
            // The body keeps its velocity for a later physics world; frames still run.
            EXPECT_EQ(body->velocity(), velocity);
            world->runFrame(kStep);
            PhysicsWorld again(*world);
            EXPECT_EQ(again.bodyCount(), 1u);
            // A further one takes the components over.
            PhysicsWorld third(*world);
            // Both physics worlds are alive at this point, and a body belongs to just one of them:
            // the count moves from 1 and 0 to 0 and 1.
            EXPECT_EQ(again.bodyCount(), 0u);
            EXPECT_EQ(third.bodyCount(), 1u);
            EXPECT_EQ(PhysicsWorld::of(*world), &third);
            world->runFrame(kStep);
            EXPECT_NEAR(crate->placement().position().y, 0.5f, 0.02f);
            // Both local physics worlds are still in scope, so they too outlive the world and are
            // destroyed after it.
            world.reset();
        }
    }
}

// Each step changes live components between frames and looks at the result after a single frame.
// Gravity is off, so the centre of mass moves only because of the change, not through falling.
TEST_F(PhysicsTest, ChangesWhileRunningRebuildTheBody) {
    physics.setGravity(Vec3(0.0f));
    Ref<Rigidbody> body = boxBody("Plane", {0, 0, 0});
    run(1);
    EXPECT_NEAR(body->worldCenterOfMass().x, 0.0f, 1e-5f);

    // A collider added under the body joins it: the centre of mass moves towards it.
    object("Pod", {2, 0, 0}, &body->object())->addComponent<BoxCollider>();
    run(1);
    // Two equal unit cubes at x = 0 and x = 2 balance at (0 + 2) / 2 = 1.
    EXPECT_NEAR(body->worldCenterOfMass().x, 1.0f, 1e-4f);

    // Resized colliders and moved parts are picked up too.
    body->object().component<BoxCollider>()->size = Vec3(2.0f);  // 8 times the volume
    run(1);
    // Weighted by volume: (8 * 0 + 1 * 2) / 9 = 2/9, about 0.22.
    EXPECT_NEAR(body->worldCenterOfMass().x, 2.0f / 9.0f, 1e-4f);

    // Game code may place the centre of mass itself, say over the main wheels.
    body->automaticCenterOfMass = false;
    // The body stands unturned at the origin, so this local offset reads the same in world space.
    body->centerOfMass = {0.5f, 0, 0};
    run(1);
    EXPECT_NEAR(body->worldCenterOfMass().x, 0.5f, 1e-4f);

    // Without its Rigidbody the colliders are static ground, where they stand.
    world.destroyNow(*body);
    run(1);
    EXPECT_EQ(physics.bodyCount(), 0u);
    RaycastHit hit;
    // At x = 2 the ray can meet only the Pod, which spans 1.5 to 2.5; the enlarged box of the
    // former body ends at x = 1. The hit is used again below, so a miss ends the test.
    ASSERT_TRUE(physics.raycast({2, 5, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.object->name(), "Pod");
    EXPECT_FALSE(hit.body);

    // Moved under another body, a collider becomes part of it.
    Ref<Rigidbody> tug = boxBody("Tug", {-5, 0, 0});
    hit.object->setParent(&tug->object());
    run(1);
    EXPECT_EQ(hit.collider->attachedRigidbody(), tug);
}

// The change is made on the floor, not on the crate, yet the crate at rest has to start moving.
TEST_F(PhysicsTest, AColliderTurnedIntoATriggerStopsPushing) {
    Ref<SceneObject> floor = staticBox("Floor", {0, -0.5f, 0}, {10, 1, 10});
    Ref<Rigidbody> crate = boxBody("Crate", {0, 0.5f, 0});
    run(20);
    EXPECT_NEAR(crate->position().y, 0.5f, 0.02f);
    floor->component<BoxCollider>()->isTrigger = true;
    run(30);
    // Below -0.5 the crate's centre is past the middle of the floor, so it has sunk in, not just
    // settled. With gravity at 9.81, 30 steps (0.6 s) of free fall cover about 1.8 units.
    EXPECT_LT(crate->position().y, -0.5f);
}

}  // namespace
}  // namespace engine::physics
