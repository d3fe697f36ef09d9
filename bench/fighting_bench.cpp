// Cost of a busy fighting level: logic and physics of one frame (one physics tick) with 200
// targets, 20 enemy gunners firing once a second and about 100 of their bullets in flight, each
// casting its ray every tick, plus the player's missile launcher searching every target each
// frame and the manager holding them all. The argument multiplies every count (1, 2, 4).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "fighting/bullet.h"
#include "fighting/enemies.h"
#include "fighting/fighting.h"
#include "fighting/fighting_manager.h"
#include "fighting/health.h"
#include "fighting/missiles.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "platform/store/store.h"
#include "state/run_values.h"

namespace {

using engine::Ref;
using engine::SceneObject;
using engine::Vec3;

struct Level {
    engine::ScopedStore store;
    engine::World world;
    engine::physics::PhysicsWorld physics{world, {.gravity = Vec3(0.0f)}};
    std::shared_ptr<SceneObject> bullet = SceneObject::create("Bullet");
};

std::unique_ptr<Level> makeLevel(int scale) {
    engine::physics::registerComponents();
    contrail::registerFightingComponents();
    contrail::RunValues::levelno = 1;
    auto level = std::make_unique<Level>();
    engine::World& world = level->world;

    level->bullet->addComponent<engine::physics::Rigidbody>()->useGravity = false;
    auto shot = level->bullet->addComponent<contrail::AS_Bullet>();
    shot->IgnoreTag = {"Enemy", "Truck"};
    shot->LifeTime = 5.0f;

    // The player flies high over the field without a collider, so the bullets fly on and keep
    // casting rays for their whole life.
    Ref<SceneObject> player = world.createObject("Player");
    player->setTag("Player");
    player->placement().setPosition(Vec3(0.0f, 300.0f, 0.0f));
    player->addComponent<contrail::carFire>()->Radius = 800.0f;

    std::vector<Ref<SceneObject>> targets;
    const int targetCount = 200 * scale;
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(targetCount))));
    for (int i = 0; i < targetCount; ++i) {
        Ref<SceneObject> target = world.createObject("Target");
        target->setTag(i % 4 == 0 ? "Truck" : "Enemy");
        target->placement().setPosition(Vec3(static_cast<float>(i % side) * 25.0f - side * 12.5f,
                                             1.5f,
                                             static_cast<float>(i / side) * 25.0f - side * 12.5f));
        target->addComponent<engine::physics::BoxCollider>()->size = Vec3(4.0f, 3.0f, 6.0f);
        target->addComponent<contrail::HealthbarAi>()->maxHealth = 1e9f;
        targets.push_back(target);
    }
    const int gunnerCount = 20 * scale;
    for (int i = 0; i < gunnerCount; ++i) {
        const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(gunnerCount);
        Ref<SceneObject> holder = world.createObject("Gunner");
        holder->placement().setPosition(
            Vec3(std::cos(angle) * 400.0f, 2.0f, std::sin(angle) * 400.0f));
        auto gunner = holder->addComponent<contrail::FireAi>();
        gunner->Bullets = Ref<SceneObject>(level->bullet);
        gunner->SemiAuto = true;
        gunner->LifeTimeBullet = 5.0f;
    }
    Ref<SceneObject> holder = world.createObject("FightingManager");
    auto manager = holder->addComponent<contrail::FightingManager>();
    contrail::AeroplaneData record;
    record.aeroplane = targets;
    record.time = 1e6f;
    manager->aerplanedata = {record};
    return level;
}

void BM_BusyFightingFrame(benchmark::State& state) {
    const int scale = static_cast<int>(state.range(0));
    auto level = makeLevel(scale);
    // 5 s until the gunners find the player, then 5 s more fill the air with bullets.
    for (int i = 0; i < 500; ++i) {
        level->world.runFrame(0.02f);
    }
    for (auto _ : state) {
        level->world.runFrame(0.02f);
    }
    state.counters["bullets"] =
        static_cast<double>(level->world.findComponents<contrail::AS_Bullet>().size());
    state.counters["targets"] = 200.0 * scale;
    state.counters["gunners"] = 20.0 * scale;
}
BENCHMARK(BM_BusyFightingFrame)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

// The trajectory prediction of one falling bullet over the same field: 2000 short rays.
void BM_TrajectoryPrediction(benchmark::State& state) {
    auto level = makeLevel(1);
    level->world.runFrame(0.02f);
    Ref<SceneObject> holder = level->world.createObject("Falling bullet");
    holder->placement().setPosition(Vec3(0.0f, 20.0f, -300.0f));
    auto bullet = holder->addComponent<contrail::AS_Bullet>();
    bullet->initialPosition = holder->placement().position();
    bullet->initialVelocity = Vec3(0.0f, 0.0f, bullet->MuzzleVelocity);
    for (auto _ : state) {
        benchmark::DoNotOptimize(bullet->PredictionTrajectory());
    }
}
BENCHMARK(BM_TrajectoryPrediction)->Unit(benchmark::kMillisecond);

}  // namespace
