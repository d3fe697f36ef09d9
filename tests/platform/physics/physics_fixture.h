// A world with its physics world, object builders and a probe behaviour that records contacts,
// for the physics tests. Frames are one fixed step (0.02 s) each.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/world.h"
#include "platform/physics/physics.h"

namespace engine::physics::testing {

inline constexpr float kStep = 0.02f;

/// Records what the physics layer delivers to its object, and runs code in physics ticks.
class Probe : public Behaviour {
  public:
    std::vector<Contact> triggers;
    std::vector<Contact> collisions;
    std::function<void()> tick;

  protected:
    void onPhysicsTick() override {
        if (tick) {
            tick();
        }
    }
    void onTriggerEntered(const Contact& other) override { triggers.push_back(other); }
    void onCollisionEntered(const Contact& other) override { collisions.push_back(other); }
};

class PhysicsTest : public ::testing::Test {
  protected:
    World world;
    PhysicsWorld physics{world};

    Ref<SceneObject> object(const std::string& name, const Vec3& position,
                            SceneObject* parent = nullptr) {
        Ref<SceneObject> made = world.createObject(name, parent);
        made->placement().setPosition(position);
        return made;
    }
    /// A static box collider of `size` centred at `position`.
    Ref<SceneObject> staticBox(const std::string& name, const Vec3& position, const Vec3& size) {
        Ref<SceneObject> made = object(name, position);
        made->addComponent<BoxCollider>()->size = size;
        return made;
    }
    /// A body with a unit box collider.
    Ref<Rigidbody> boxBody(const std::string& name, const Vec3& position, float mass = 1.0f) {
        Ref<SceneObject> made = object(name, position);
        made->addComponent<BoxCollider>();
        Ref<Rigidbody> body = made->addComponent<Rigidbody>();
        body->mass = mass;
        return body;
    }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) {
            world.runFrame(kStep);
        }
    }
};

}  // namespace engine::physics::testing
