// The menu's start-up, headless: the launch up to the loading screen's first frame, the
// background build of "Mainmenu" (in frames and time), and the menu's first frame once it is
// let in. The whole launch in the window is timed by the command in docs/menu.md.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/runner.h"
#include "platform/core/world.h"

namespace {

void BM_LaunchToLoadingScreen(benchmark::State& state) {
    for (auto _ : state) {
        engine::app::Runner runner;
        if (!runner.loadScene("Loading")) {
            state.SkipWithError("the loading scene did not load");
            return;
        }
        runner.runFrame();
    }
}
BENCHMARK(BM_LaunchToLoadingScreen)->Unit(benchmark::kMillisecond);

void BM_MenuBackgroundBuildAndFirstFrame(benchmark::State& state) {
    engine::app::Runner runner;
    if (!runner.loadScene("Loading")) {
        state.SkipWithError("the loading scene did not load");
        return;
    }
    std::uint64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!runner.loadScene("Loading")) {
            state.SkipWithError("the loading scene did not load");
            return;
        }
        runner.runFrame();
        state.ResumeTiming();
        auto load = runner.world().loadSceneInBackground("Mainmenu", false);
        frames = 0;
        while (load->progress() < 1.0f && !load->failed()) {
            runner.runFrame();
            ++frames;
        }
        load->setActivationAllowed(true);
        runner.runFrame();  // the switch
        runner.runFrame();  // the menu's first frame
    }
    state.counters["build_frames"] = static_cast<double>(frames);
}
BENCHMARK(BM_MenuBackgroundBuildAndFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace
