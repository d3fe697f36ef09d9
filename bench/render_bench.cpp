// Drawing speed of the test flight at 1280x720 in the game's window (offscreen unless the caller
// chose another SDL video driver): whole frames with the GL work finished, and apart from them
// the CPU time our renderer and interface drawer take to hand a frame to GL.
#include <epoxy/gl.h>
// epoxy before any SDL GL header.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "app/runner.h"
#include "app/window/window.h"
#include "platform/device/device.h"
#include "platform/render/interface/interface_renderer.h"
#include "platform/render/renderer.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Mesa's driver threads rasterise while ours submits; this thread's own CPU time tells our
// submission apart from the time it spends waiting on them.
double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

struct FrameTimes {
    double submit = 0.0;     // renderer and interface drawer, wall
    double submitCpu = 0.0;  // the same, this thread's CPU time
    double interface = 0.0;  // the interface drawer alone, wall
    double finish = 0.0;     // glFinish after the submission
    double present = 0.0;    // copy to the window and swap
};

// The window driver's frame without its frame-rate cap or event handling, so frames follow each
// other as fast as the drawing allows, with timers around each stage.
class TimedDriver : public engine::app::FrameDriver {
  public:
    static engine::Result<std::unique_ptr<TimedDriver>> open(engine::app::Runner& runner) {
        engine::window::WindowDef def;
        def.size = {1280, 720};
        def.hidden = true;
        auto window = engine::window::Window::open(def);
        if (!window) {
            return engine::Error{window.error()};
        }
        std::unique_ptr<TimedDriver> driver(new TimedDriver(runner));
        driver->window_ = std::move(window).value();
        driver->window_->setVerticalSync(false);
        const glm::ivec2 size = driver->window_->drawableSize();
        engine::device().setScreenSize(size);

        engine::render::RendererDef rendererDef;
        rendererDef.framebufferSize = size;
        rendererDef.outputFramebuffer = driver->window_->framebuffer();
        driver->renderer_ = std::make_unique<engine::render::Renderer>(rendererDef);

        engine::render::InterfaceRendererDef interfaceDef;
        interfaceDef.assetsDir = runner.assetsDir();
        auto drawer = engine::render::InterfaceRenderer::create(interfaceDef);
        if (!drawer) {
            return engine::Error{drawer.error()};
        }
        driver->interface_ = std::move(drawer).value();

        TimedDriver* self = driver.get();
        // Timed from the cameras to the end of the interface, as one submission.
        engine::World& world = runner.world();
        world.addSystem({std::string(engine::render::kRendererSystem), engine::FrameStage::kDraw,
                         [self](float) { self->drawCameras(); }});
        world.addSystem({std::string(engine::render::kInterfaceDrawSystem),
                         engine::FrameStage::kInterface, [self](float) { self->drawInterface(); }});
        runner.setFrameDriver(self);
        return driver;
    }

    ~TimedDriver() override {
        runner_.setFrameDriver(nullptr);
        engine::render::Renderer::uninstall(runner_.world());
        interface_.reset();
        renderer_.reset();
    }

    std::optional<float> feedFrame(engine::Input&) override {
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
        }
        window_->beginFrame(renderer_->ready());
        // Every frame advances the game by the runner's fixed step, so runs repeat.
        return std::nullopt;
    }

    void presentFrame() override {
        Clock::time_point start = Clock::now();
        glFinish();
        last_.finish = secondsSince(start);
        start = Clock::now();
        window_->present();
        last_.present = secondsSince(start);
    }

    engine::Result<void> saveScreenshot(const std::filesystem::path&) override {
        return engine::Error{"the benchmark saves no screenshots"};
    }

    const FrameTimes& last() const { return last_; }
    const engine::render::FrameStats& stats() const { return renderer_->stats(); }
    std::string rendererName() const {
        const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        return name != nullptr ? name : "";
    }

  private:
    explicit TimedDriver(engine::app::Runner& runner) : runner_(runner) {}

    void drawCameras() {
        submitCpuStart_ = threadCpuSeconds();
        submitStart_ = Clock::now();
        renderer_->drawCameras(runner_.world());
    }

    // Ends the submission that drawCameras began; the world's interface pass ran in between.
    void drawInterface() {
        const Clock::time_point start = Clock::now();
        interface_->drawWorld(runner_.world(), window_->drawableSize());
        last_.interface = secondsSince(start);
        last_.submit = secondsSince(submitStart_);
        last_.submitCpu = threadCpuSeconds() - submitCpuStart_;
    }

    engine::app::Runner& runner_;
    std::unique_ptr<engine::window::Window> window_;
    std::unique_ptr<engine::render::Renderer> renderer_;
    std::unique_ptr<engine::render::InterfaceRenderer> interface_;
    FrameTimes last_;
    Clock::time_point submitStart_;
    double submitCpuStart_ = 0.0;
};

// Two game seconds: the aircraft is placed, every mesh and glyph is on the GPU and the smoke
// has built up, so the measured frames are steady ones.
constexpr int kWarmUpFrames = 120;

// Argument: the quality preset index; -1 is the highest.
void testFlightFrame(benchmark::State& state) {
    // Keeps a driver the caller chose (x11, wayland); otherwise no display is needed.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::app::registerAllComponents();
    engine::app::Runner runner;
    auto opened = TimedDriver::open(runner);
    if (!opened) {
        state.SkipWithError(opened.error().c_str());
        return;
    }
    std::unique_ptr<TimedDriver> driver = std::move(opened).value();
    if (auto loaded = runner.loadScene("TestFlight"); !loaded) {
        state.SkipWithError(loaded.error().c_str());
        return;
    }
    const int presets = static_cast<int>(engine::device().qualityPresets().size());
    const int preset = state.range(0) < 0 ? presets - 1 : static_cast<int>(state.range(0));
    engine::device().setQualityIndex(preset);
    runner.runFrames(kWarmUpFrames);

    FrameTimes sum;
    double frameSeconds = 0.0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        runner.runFrame();
        const double seconds = secondsSince(start);
        state.SetIterationTime(seconds);
        frameSeconds += seconds;
        const FrameTimes& t = driver->last();
        sum.submit += t.submit;
        sum.submitCpu += t.submitCpu;
        sum.interface += t.interface;
        sum.finish += t.finish;
        sum.present += t.present;
    }

    const double frames = static_cast<double>(state.iterations());
    const auto perFrameMs = [frames](double seconds) { return seconds * 1000.0 / frames; };
    state.counters["fps"] = frames / frameSeconds;
    state.counters["ms_per_frame"] = perFrameMs(frameSeconds);
    state.counters["submit_ms"] = perFrameMs(sum.submit);
    state.counters["submit_cpu_ms"] = perFrameMs(sum.submitCpu);
    state.counters["interface_ms"] = perFrameMs(sum.interface);
    state.counters["finish_ms"] = perFrameMs(sum.finish);
    state.counters["present_ms"] = perFrameMs(sum.present);
    // What is left of the frame: input, behaviours, physics, particles.
    state.counters["game_ms"] = perFrameMs(frameSeconds - sum.submit - sum.finish - sum.present);
    const engine::render::FrameStats& stats = driver->stats();
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["triangles"] = stats.triangles;
    state.SetLabel(engine::device().quality().name + ", " + std::to_string(stats.targetSize.x) +
                   "x" + std::to_string(stats.targetSize.y) + ", " + driver->rendererName());
}
BENCHMARK(testFlightFrame)
    ->ArgName("preset")
    ->Arg(0)
    ->Arg(-1)
    ->Iterations(300)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
