// Cost of flying in the test-flight scene: one physics tick (the flight model, wheels, gear and
// pilot behaviours, then the Bullet step against the island, the runway and the sea) with one
// aircraft, 1000 ticks with all five aircraft on the runway at full throttle, taking off, and one
// tick with 1, 10, 50 and 200 aircraft, to show how the game's cost grows with their number.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/runner.h"
#include "app/testflight_setup.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "state/run_values.h"

namespace {

using engine::app::Runner;
using engine::app::TestFlightSetup;

// A frame of exactly one physics tick, so a frame's cost is a tick's.
std::unique_ptr<Runner> startScene(int aircraft) {
    engine::app::registerTestFlightComponents();
    engine::app::RunnerDef def;
    def.frameDelta = 0.02f;
    auto runner = std::make_unique<Runner>(def);
    contrail::RunValues::carno = 0;
    if (!runner->loadScene("TestFlight")) {
        return nullptr;
    }
    // The other aircraft start further down the runway, each from its own copy of the setup.
    auto setup = runner->world().findComponent<TestFlightSetup>();
    for (int plane = 1; plane < aircraft; ++plane) {
        engine::Ref<engine::SceneObject> marker =
            runner->world().createObject("Start " + std::to_string(plane));
        engine::Vec3 at = setup->runwayStart->placement().position();
        // Ten abreast, rows 160 apart down the runway and beyond.
        marker->placement().setPosition(
            at + engine::Vec3(30.0f * static_cast<float>(plane % 10 - (plane % 10 > 4 ? 10 : 0)),
                              0.0f, 160.0f * static_cast<float>(plane / 10 + (plane < 10))));
        engine::Ref<engine::SceneObject> holder =
            runner->world().createObject("TestFlight " + std::to_string(plane));
        auto copy = holder->addComponent<TestFlightSetup>();
        copy->planeTemplates = setup->planeTemplates;
        copy->plane = plane % 5;
        copy->runwayStart = marker;
        copy->aircraftLinks = setup->aircraftLinks;
        copy->aircraftLinkTargets = setup->aircraftLinkTargets;
        copy->firstRunControls = 0;
    }
    runner->runFrames(2);
    engine::input().virtualInput().setAxis("Vertical", 1.0f);
    return runner;
}

void BM_OneTickOneAircraft(benchmark::State& state) {
    auto runner = startScene(1);
    if (!runner) {
        state.SkipWithError("the TestFlight scene did not load");
        return;
    }
    runner->runFrames(50);
    for (auto _ : state) {
        runner->runFrame();
    }
}
BENCHMARK(BM_OneTickOneAircraft)->Unit(benchmark::kMicrosecond);

void BM_ThousandTicksFiveAircraft(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto runner = startScene(5);
        if (!runner) {
            state.SkipWithError("the TestFlight scene did not load");
            return;
        }
        state.ResumeTiming();
        runner->runFrames(1000);
        state.PauseTiming();
        runner.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ThousandTicksFiveAircraft)->Unit(benchmark::kMillisecond)->Iterations(3);

// One tick with N aircraft (the five kinds in turn), all at full throttle: the time per aircraft
// should stay flat as N grows.
void BM_OneTickManyAircraft(benchmark::State& state) {
    const auto aircraft = static_cast<int>(state.range(0));
    auto runner = startScene(aircraft);
    if (!runner) {
        state.SkipWithError("the TestFlight scene did not load");
        return;
    }
    runner->runFrames(20);
    for (auto _ : state) {
        runner->runFrame();
    }
    // Seconds of a tick per aircraft, printed with its unit (us, ms).
    state.counters["per_aircraft"] = benchmark::Counter(
        static_cast<double>(aircraft),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_OneTickManyAircraft)
    ->Arg(1)
    ->Arg(10)
    ->Arg(50)
    ->Arg(200)
    ->Unit(benchmark::kMillisecond);

}  // namespace
