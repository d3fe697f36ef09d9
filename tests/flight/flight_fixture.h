// A small world for the flight tests: a physics world without gravity, a fresh store, and an
// aircraft made the way the templates make one (body, box, flight model, visible parts) flown by
// a test pilot that can hold the body's velocity to pin the forward speed.
#pragma once

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "flight/aeroplane_controller.h"
#include "flight/flight.h"
#include "flight/mission_manager.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "platform/store/store.h"
#include "platform/ui/graphics.h"

namespace contrail::testing {

using engine::Ref;
using engine::SceneObject;
using engine::Vec3;
using engine::physics::Rigidbody;

/// Calls Move every physics tick, as the player's pilot component does.
class TestPilot : public engine::Behaviour {
  public:
    static void describe(engine::TypeBuilder<TestPilot>& type) {
        type.field("plane", &TestPilot::plane).field("throttle", &TestPilot::throttle);
    }

    Ref<AeroplaneController> plane;
    float roll = 0.0f;
    float pitch = 0.0f;
    float yaw = 0.0f;
    float throttle = 0.0f;
    bool airBrakes = false;
    /// Written into the body before each Move, with the spin stopped: the model then reads
    /// exactly this velocity.
    std::optional<Vec3> holdVelocity;

  protected:
    void onPhysicsTick() override {
        if (holdVelocity) {
            plane->body()->setVelocity(*holdVelocity);
            plane->body()->setAngularVelocity(Vec3(0.0f));
        }
        plane->Move(roll, pitch, yaw, throttle, airBrakes);
    }
};

struct Aircraft {
    Ref<SceneObject> object;
    Ref<AeroplaneController> plane;
    Ref<Rigidbody> body;
    Ref<TestPilot> pilot;
};

class FlightWorld : public ::testing::Test {
  protected:
    static constexpr float kStep = 0.02f;  // one physics tick per frame

    FlightWorld() {
        registerFlightComponents();
        engine::log::clear();
    }

    /// An aircraft at `position` with Euler angles `euler`; `setUp` runs before it joins the
    /// world, for fields the first frame reads.
    template <typename SetUp>
    Aircraft addAircraft(const Vec3& position, const Vec3& euler, SetUp&& setUp,
                         std::string name = "Aircraft") {
        auto root = SceneObject::create(std::move(name));
        root->placement().setPosition(position);
        root->placement().setEulerAngles(euler);
        Aircraft made;
        made.object = Ref<SceneObject>(root);
        made.body = root->addComponent<Rigidbody>();
        made.body->useGravity = false;
        made.body->drag = 0.0f;
        made.body->angularDrag = 0.0f;
        root->addComponent<engine::physics::BoxCollider>()->size = Vec3(2.0f, 1.0f, 4.0f);
        made.plane = root->addComponent<AeroplaneController>();
        made.plane->m_DragIncreaseFactor = 0.0f;
        made.plane->planeRotatingBody = part(*root, "RotatingBody", true);
        made.plane->PlaneBody = part(*root, "PlaneBody", true);
        made.plane->ExplodedBody = part(*root, "ExplodedBody", false);
        made.plane->Explosioneffect = part(*root, "Explosioneffect", false);
        made.pilot = root->addComponent<TestPilot>();
        made.pilot->plane = made.plane;
        setUp(made);
        world.add(root);
        return made;
    }
    Aircraft addAircraft(const Vec3& position = Vec3(0.0f), const Vec3& euler = Vec3(0.0f)) {
        return addAircraft(position, euler, [](Aircraft&) {});
    }

    static Ref<SceneObject> part(SceneObject& parent, const std::string& name, bool visible) {
        auto child = SceneObject::create(name);
        child->setActive(visible);
        child->setParent(&parent, false);
        return Ref<SceneObject>(child);
    }

    /// A stand-in mission manager with its two HUD texts.
    Ref<FlightHud> addHud(MissionRole role = MissionRole::Career) {
        Ref<SceneObject> holder = world.createObject("Hud");
        Ref<FlightHud> hud = holder->addComponent<FlightHud>();
        hud->playsRole = role;
        hud->SpeedText =
            world.createObject("Speed", holder.get())->addComponent<engine::ui::Text>();
        hud->AltitudeText =
            world.createObject("Altitude", holder.get())->addComponent<engine::ui::Text>();
        return hud;
    }

    void runFrames(int frames) {
        for (int i = 0; i < frames; ++i) {
            world.runFrame(kStep);
        }
    }
    void runSeconds(float seconds) { runFrames(static_cast<int>(seconds / kStep + 0.5f)); }

    static std::size_t errorLines() { return engine::log::count(engine::log::Level::Error); }

    engine::ScopedStore store;
    engine::World world;
    engine::physics::PhysicsWorld physics{world, {.gravity = Vec3(0.0f)}};
};

}  // namespace contrail::testing
