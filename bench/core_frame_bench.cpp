// Cost of the frame itself: a scene of 10,000 objects, 2,000 of them with a behaviour that has a
// frame tick doing almost nothing. What is measured is the engine's overhead per frame.
#include <benchmark/benchmark.h>

#include <memory>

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

// Tearing a world down, with every object a root (the worst case for the list of roots), and
// copying a chain of templates nested as deep as a tree may be: both grow linearly.
void teardownRoots(benchmark::State& state) {
    const auto roots = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<engine::World>();
        for (int i = 0; i < roots; ++i) {
            world->createObject("Root");
        }
        state.ResumeTiming();
        world.reset();
    }
    state.counters["per object ns"] = benchmark::Counter(
        static_cast<double>(roots), benchmark::Counter::kIsIterationInvariantRate |
                                        benchmark::Counter::kInvert);
}
BENCHMARK(teardownRoots)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void copyDeepTree(benchmark::State& state) {
    const auto depth = static_cast<int>(state.range(0));
    std::shared_ptr<engine::SceneObject> root = engine::SceneObject::create("Level");
    engine::SceneObject* deepest = root.get();
    for (int i = 1; i < depth; ++i) {
        std::shared_ptr<engine::SceneObject> next = engine::SceneObject::create("Level");
        next->setParent(deepest, false);
        deepest = next.get();
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine::World::copyTree(*root));
    }
}
BENCHMARK(copyDeepTree)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond);

}  // namespace
