// The physics layer in a few lines: a world with a PhysicsWorld, static ground, a falling box.
#include "tests/platform/physics/physics_fixture.h"

namespace engine::physics {
namespace {

TEST(HelloPhysics, ABoxFallsOntoTheGroundAndRests) {
    World world;
    PhysicsWorld physics(world);  // now the world's physics ticks step the simulation

    // A collider without a Rigidbody above it is static ground: its top face is at y = 0.
    Ref<SceneObject> ground = world.createObject("Ground");
    ground->placement().setPosition({0, -0.5f, 0});
    ground->addComponent<BoxCollider>()->size = {20, 1, 20};

    // A Rigidbody makes its object's colliders one simulated body.
    Ref<SceneObject> crate = world.createObject("Crate");
    crate->placement().setPosition({0, 3, 0});
    crate->addComponent<BoxCollider>();  // a unit cube
    Ref<Rigidbody> body = crate->addComponent<Rigidbody>();
    body->mass = 5.0f;

    // Two seconds of 0.02 s frames; each runs one physics tick.
    for (int frame = 0; frame < 100; ++frame) {
        world.runFrame(0.02f);
    }

    // The body wrote its pose back to the object: resting on the ground, half a unit up.
    EXPECT_NEAR(crate->placement().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(crate->placement().position().x, 0.0f, 1e-3f);
    EXPECT_LT(glm::length(body->velocity()), 0.05f);
}

}  // namespace
}  // namespace engine::physics
