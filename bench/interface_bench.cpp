// The interface drawer alone, at 1280x720 in the game's window (offscreen unless the caller chose
// another SDL video driver): the test flight's HUD, the career HUD in flight (level 3 after the
// briefing), the fighting HUD (level 1) and the main menu, drawn over a cleared frame while the
// game runs on at its fixed step. What our side costs (building vertices, laying out texts,
// handing them to GL) apart from what the GL driver then spends filling the pixels.
// INTERFACE_BENCH_SHOT=PREFIX saves each case's last frame as PREFIX<case>.png, for comparing
// the pictures of two builds pixel by pixel.
#include <epoxy/gl.h>
// epoxy before any SDL GL header.
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/runner.h"
#include "app/window/png.h"
#include "app/window/window.h"
#include "career/gamemanager.h"
#include "fighting/fighting_manager.h"
#include "platform/core/log.h"
#include "platform/device/device.h"
#include "platform/render/interface/interface_renderer.h"
#include "state/run_values.h"

namespace {

using Clock = std::chrono::steady_clock;

double cpuSeconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

enum class Hud { TestFlight, Career, Fighting, Menu };

void interfaceFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::log::setEcho(false);
    engine::app::registerAllComponents();
    engine::window::WindowDef def;
    def.size = {1280, 720};
    def.hidden = true;
    auto opened = engine::window::Window::open(def);
    if (!opened) {
        state.SkipWithError(opened.error().c_str());
        return;
    }
    std::unique_ptr<engine::window::Window> window = std::move(opened).value();
    window->setVerticalSync(false);
    engine::app::Runner runner;
    const glm::ivec2 size = window->drawableSize();
    engine::device().setScreenSize(size);
    engine::render::InterfaceRendererDef interfaceDef;
    interfaceDef.assetsDir = runner.assetsDir();
    auto made = engine::render::InterfaceRenderer::create(interfaceDef);
    if (!made) {
        state.SkipWithError(made.error().c_str());
        return;
    }
    std::unique_ptr<engine::render::InterfaceRenderer> drawer = std::move(made).value();

    const auto hud = static_cast<Hud>(state.range(0));
    if (hud == Hud::TestFlight) {
        if (!runner.loadScene("TestFlight")) {
            state.SkipWithError("TestFlight did not load");
            return;
        }
    } else if (hud == Hud::Career) {
        contrail::RunValues::levelno = 3;
        if (!runner.loadScene("Gameplay")) {
            state.SkipWithError("Gameplay did not load");
            return;
        }
        runner.runFrames(2);
        contrail::Gamemanager::Instance()->userCall();
    } else if (hud == Hud::Fighting) {
        contrail::RunValues::levelno = 1;
        if (!runner.loadScene("Gameplay 1")) {
            state.SkipWithError("Gameplay 1 did not load");
            return;
        }
        runner.runFrames(2);
        contrail::FightingManager::Instance()->userCall();
    } else if (!runner.loadScene("Mainmenu")) {
        state.SkipWithError("Mainmenu did not load");
        return;
    }
    // Two seconds: every glyph of the HUD is in the atlas and the counters run.
    runner.runFrames(120);

    double cpu = 0.0;
    double allCpu = 0.0;
    double wall = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        runner.runFrame();
        window->beginFrame();
        glClearColor(0.4f, 0.6f, 0.9f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glFinish();
        state.ResumeTiming();
        const double cpuStart = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        const double allCpuStart = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        const Clock::time_point start = Clock::now();
        drawer->drawWorld(runner.world(), size);
        cpu += cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - cpuStart;
        glFinish();
        allCpu += cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - allCpuStart;
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        wall += seconds;
        state.SetIterationTime(seconds);
    }
    const double frames = static_cast<double>(state.iterations());
    // cpu_ms: this thread building and submitting; all_cpu_ms: every thread of the process,
    // Mesa's rasteriser threads filling the pixels included, which a busy machine disturbs less
    // than the wall time.
    state.counters["cpu_ms"] = cpu * 1000.0 / frames;
    state.counters["all_cpu_ms"] = allCpu * 1000.0 / frames;
    state.counters["ms"] = wall * 1000.0 / frames;
    state.counters["draw_calls"] = drawer->lastDrawCalls();
    state.counters["quads"] = drawer->lastQuads();
    if (const char* shot = std::getenv("INTERFACE_BENCH_SHOT")) {
        const std::string file = std::string(shot) + std::to_string(state.range(0)) + ".png";
        if (auto written = engine::window::writePng(file, window->readPixels()); !written) {
            state.SkipWithError(written.error().c_str());
        }
    }
    drawer.reset();
}
BENCHMARK(interfaceFrame)
    ->ArgName("hud")
    ->Arg(static_cast<int>(Hud::TestFlight))
    ->Arg(static_cast<int>(Hud::Career))
    ->Arg(static_cast<int>(Hud::Fighting))
    ->Arg(static_cast<int>(Hud::Menu))
    ->Iterations(300)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
