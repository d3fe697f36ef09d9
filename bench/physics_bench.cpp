// Cost of the physics layer: a ground, a runway and aircraft-like bodies (four colliders and
// three wheels each) driven every tick by forces, torques and drag writes as the flight model
// does. One tick with one aircraft (alone, and among 300 buildings), and 1000 ticks with five.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/core/world.h"
#include "platform/physics/physics.h"

namespace {

using namespace engine;
using namespace engine::physics;

constexpr float kStep = 0.02f;

// Throttle, drag and a little pitch and roll every tick, like the flight model's pipeline.
class Pilot : public Behaviour {
  public:
    Ref<Rigidbody> body;
    int ticks = 0;

  protected:
    void onPhysicsTick() override {
        ++ticks;
        const float throttle = (ticks / 100) % 2 == 0 ? 1.0f : -1.0f;
        body->drag = 0.1f + glm::length(body->velocity()) * 0.001f;
        body->angularDrag = 0.05f;
        body->addRelativeForce({0, 0, 300.0f * throttle});
        body->addRelativeTorque({0.5f * throttle, 0, 0.2f});
    }
};

void addBox(World& world, SceneObject* parent, const Vec3& position, const Vec3& size) {
    Ref<SceneObject> part = world.createObject("Part", parent);
    part->placement().setPosition(position);
    part->addComponent<BoxCollider>()->size = size;
}

void addAircraft(World& world, const Vec3& position) {
    Ref<SceneObject> root = world.createObject("Aircraft");
    root->placement().setPosition(position);
    Ref<Rigidbody> body = root->addComponent<Rigidbody>();
    body->mass = 100.0f;
    root->addComponent<Pilot>()->body = body;
    addBox(world, root.get(), position, {1, 1, 6});                                  // fuselage
    addBox(world, root.get(), position + Vec3(0, 0.2f, 0.5f), {9, 0.15f, 1.4f});     // wings
    addBox(world, root.get(), position + Vec3(0, 0.8f, -2.8f), {2.8f, 0.1f, 0.8f});  // tail
    Ref<SceneObject> nose = world.createObject("Nose", root.get());
    nose->placement().setPosition(position + Vec3(0, 0, 3.1f));
    nose->addComponent<SphereCollider>();
    for (const Vec3& spot :
         {Vec3(0, -0.5f, 2.0f), Vec3(-1.2f, -0.5f, -0.5f), Vec3(1.2f, -0.5f, -0.5f)}) {
        Ref<SceneObject> holder = world.createObject("Wheel", root.get());
        holder->placement().setPosition(position + spot);
        Ref<WheelCollider> wheel = holder->addComponent<WheelCollider>();
        wheel->radius = 0.3f;
        wheel->motorTorque = 0.18f;
    }
}

struct Airfield {
    explicit Airfield(int aircraft, int buildings = 0) {
        Ref<SceneObject> ground = world.createObject("Ground");
        ground->placement().setPosition({0, -0.5f, 0});
        ground->addComponent<BoxCollider>()->size = {4000, 1, 4000};
        Ref<SceneObject> runway = world.createObject("LandingRunways");
        runway->placement().setPosition({0, 0.05f, 0});
        runway->addComponent<BoxCollider>()->size = {60, 0.1f, 2000};
        // Scenery around the field, as a mission scene has it: static boxes off the runway.
        for (int i = 0; i < buildings; ++i) {
            Ref<SceneObject> building = world.createObject("Building");
            building->placement().setPosition({100.0f + 30.0f * static_cast<float>(i % 20), 10,
                                               40.0f * static_cast<float>(i / 20)});
            building->addComponent<BoxCollider>()->size = {20, 20, 20};
        }
        for (int i = 0; i < aircraft; ++i) {
            addAircraft(world, {12.0f * static_cast<float>(i) - 24.0f, 1.4f, 0});
        }
        // Settle on the wheels before measuring.
        for (int frame = 0; frame < 50; ++frame) {
            world.runFrame(kStep);
        }
    }
    World world;
    PhysicsWorld physics{world};
};

void onePhysicsTick(benchmark::State& state) {
    Airfield field(1, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        field.world.runFrame(kStep);  // one physics tick per frame
    }
    state.counters["bodies"] = static_cast<double>(field.physics.bodyCount());
    state.counters["colliders"] = static_cast<double>(field.physics.colliderCount());
    state.counters["wheels"] = static_cast<double>(field.physics.wheelCount());
}
// The argument is the number of static buildings around the field.
BENCHMARK(onePhysicsTick)->Arg(0)->Arg(300)->Unit(benchmark::kMicrosecond);

void thousandTicksFiveAircraft(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto field = std::make_unique<Airfield>(5);
        state.ResumeTiming();
        for (int tick = 0; tick < 1000; ++tick) {
            field->world.runFrame(kStep);
        }
        state.PauseTiming();
        field.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(thousandTicksFiveAircraft)->Unit(benchmark::kMillisecond);

}  // namespace
