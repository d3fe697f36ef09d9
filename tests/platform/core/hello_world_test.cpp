// The smallest use of the engine: a world, an object, a behaviour that moves it every frame.
#include <gtest/gtest.h>

#include "platform/core/world.h"

namespace engine {
namespace {

class Mover : public Behaviour {
  public:
    float speed = 2.0f;  // units per game second

  protected:
    void onFrameTick() override {
        placement().translate(axis::forward * speed * time().delta(), Space::World);
    }
};

TEST(HelloWorld, ABehaviourMovesItsObjectOnGameTime) {
    World world;
    Ref<SceneObject> aircraft = world.createObject("Aircraft");
    aircraft->addComponent<Mover>();

    for (int frame = 0; frame < 50; ++frame) {
        world.runFrame(0.02f);
    }

    // One second of game time at 2 units per second.
    EXPECT_NEAR(aircraft->placement().position().z, 2.0f, 1e-4f);
}

}  // namespace
}  // namespace engine
