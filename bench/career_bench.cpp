// Logic and physics of one frame of a career mission in flight, headless: the "Gameplay" scene
// with level 16 (the jet on its approach) after the briefing was closed, and the escort and
// refuelling levels once the AI pilots fly.
#include <benchmark/benchmark.h>

#include "app/runner.h"
#include "career/gamemanager.h"
#include "platform/core/log.h"
#include "state/run_values.h"

namespace {

void BM_CareerFrame(benchmark::State& state) {
    engine::log::setEcho(false);
    engine::app::Runner runner;
    contrail::RunValues::levelno = static_cast<int>(state.range(0));
    if (!runner.loadScene("Gameplay")) {
        state.SkipWithError("Gameplay did not load");
        return;
    }
    runner.runFrames(2);
    contrail::Gamemanager::Instance()->userCall();
    runner.runFrames(60);
    for (auto _ : state) {
        runner.runFrame();
    }
}
// Ten seconds of flight, so every frame measured is one with the aircraft in the air.
BENCHMARK(BM_CareerFrame)->Arg(16)->Arg(3)->Iterations(600)->Unit(benchmark::kMillisecond);

// The escort (6) and the refuelling (13) after the first ring: two aircraft flown by the AI
// pilot, the busiest frames of the career.
void BM_CareerHandOverFrame(benchmark::State& state) {
    engine::log::setEcho(false);
    engine::app::Runner runner;
    contrail::RunValues::levelno = static_cast<int>(state.range(0));
    if (!runner.loadScene("Gameplay")) {
        state.SkipWithError("Gameplay did not load");
        return;
    }
    runner.runFrames(2);
    engine::Ref<contrail::Gamemanager> manager = contrail::Gamemanager::Instance();
    manager->userCall();
    // The escorted aircraft shows 4 s into the flight; the ring's passage starts the switch.
    runner.runFor(5.5);
    manager->level6Trigger = true;
    runner.runFrames(60);
    if (manager->activeplane->activeSelf()) {
        state.SkipWithError("the hand-over did not run");
        return;
    }
    for (auto _ : state) {
        runner.runFrame();
    }
}
BENCHMARK(BM_CareerHandOverFrame)->Arg(6)->Arg(13)->Iterations(600)->Unit(benchmark::kMillisecond);

}  // namespace
