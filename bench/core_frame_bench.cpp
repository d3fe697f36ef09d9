// Cost of the frame itself: a scene of 10,000 objects, 2,000 of them with a behaviour that has a
// frame tick doing almost nothing. What is measured is the engine's overhead per frame.
#include <benchmark/benchmark.h>

#include "platform/core/world.h"

namespace {

class Idle : public engine::Behaviour {
  public:
    int ticks = 0;

  protected:
    void onFrameTick() override { ++ticks; }
};

void buildScene(engine::World& world, int objects, int behaviours) {
    // Ten levels under each root, like aircraft and panels with their parts.
    engine::SceneObject* parent = nullptr;
    for (int i = 0; i < objects; ++i) {
        if (i % 10 == 0) {
            parent = nullptr;
        }
        engine::Ref<engine::SceneObject> made = world.createObject("Object", parent);
        if (i % (objects / behaviours) == 0) {
            made->addComponent<Idle>();
        }
        parent = made.get();
    }
}

void emptyFrame(benchmark::State& state) {
    engine::World world;
    buildScene(world, 10000, 2000);
    world.runFrame(1.0f / 60.0f);
    for (auto _ : state) {
        world.runFrame(1.0f / 60.0f);
    }
    state.counters["behaviours"] = static_cast<double>(world.liveBehaviourCount());
}
BENCHMARK(emptyFrame)->Unit(benchmark::kMillisecond);

}  // namespace
