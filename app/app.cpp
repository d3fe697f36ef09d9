#include "app/app.h"

#include <chrono>
#include <memory>
#include <ostream>

#include "app/command_line.h"
#include "app/frame_loop.h"
#include "app/harness.h"
#include "app/runner.h"
#include "app/script.h"
#include "app/window_driver.h"
#include "controls/run_values.h"
#include "platform/audio/audio.h"
#include "platform/core/log.h"
#include "platform/store/data_dir.h"

namespace engine::app {
namespace {

// The sound device of a run. Opened after the runner, so its log line reaches the log file;
// sources that outlive it go quiet harmlessly.
struct SoundOutput {
    explicit SoundOutput(bool open) {
        if (open) {
            audio::openDevice();
        }
    }
    ~SoundOutput() { audio::closeDevice(); }
    SoundOutput(const SoundOutput&) = delete;
    SoundOutput& operator=(const SoundOutput&) = delete;
};

// What the frames of a run need. Kept off the stack: in the browser the frame loop outlives
// runApp's call.
struct Session {
    Session(RunnerDef def, bool sound) : runner(std::move(def)), sound(sound) {}
    Runner runner;
    SoundOutput sound;
    std::unique_ptr<WindowDriver> window;
};

// A window keeps its own pace; a run that wanted a window but could not open one keeps
// real-time pace too, instead of spinning through frames.
void runUntilQuit(std::shared_ptr<Session> session, bool realTime) {
    using Clock = std::chrono::steady_clock;
    const auto frame = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(session->runner.def().frameDelta));
    runFrameLoop([session = std::move(session), realTime, frame, next = Clock::now()]() mutable {
        if (session->runner.quitRequested()) {
            return false;
        }
        session->runner.runFrame();
        if (realTime) {
            next += frame;
            waitUntil(next);
        }
        return true;
    });
}

}  // namespace

int runApp(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
    auto parsed = parseCommandLine(args);
    if (!parsed) {
        err << "contrail: " << parsed.error() << '\n' << usage();
        return kExitUsage;
    }
    const Options& options = parsed.value().options;
    switch (parsed.value().action) {
        case Action::Help:
            out << usage();
            return kExitOk;
        case Action::Version:
            out << versionLine() << '\n';
            return kExitOk;
        case Action::Run:
            break;
    }
    // A typo in the script is reported before anything starts.
    std::optional<Script> script;
    if (!options.script.empty()) {
        auto loaded = loadScript(options.script);
        if (!loaded) {
            err << loaded.error() << '\n';
            return kExitFailed;
        }
        script = std::move(loaded).value();
    }

    RunnerDef def;
    if (!options.dataDir.empty()) {
        def.dataDir = options.dataDir;
    } else if (auto dir = defaultDataDir()) {
        def.dataDir = dir.value();
    } else {
        err << "contrail: no data directory (" << dir.error()
            << "); settings are kept in memory only\n";
    }
    def.frameDelta = options.frameDelta.value_or(def.frameDelta);
    def.memoryMb = options.memoryMb;
    if (options.plane) {
        contrail::RunValues::carno = *options.plane;
    }

    // Headless runs (tests, scripts, CI) stay silent and open no device.
    auto session = std::make_shared<Session>(def, !options.headless);
    Runner& runner = session->runner;
    std::unique_ptr<WindowDriver>& window = session->window;
    if (!options.headless) {
        WindowDriverDef windowDef;
        windowDef.window.fullscreen = options.fullscreen;
        windowDef.window.gles = options.gles;
        windowDef.fixedDelta = options.frameDelta.has_value();
        auto opened = WindowDriver::open(runner, windowDef);
        if (opened) {
            window = std::move(opened).value();
        } else if (!options.screenshot.empty()) {
            err << "contrail: " << opened.error() << '\n';
            return kExitFailed;
        } else {
            log::error("app", "{}; running headless", opened.error());
            err << "contrail: " << opened.error() << "; running headless\n";
        }
    }

    const Result<void> loaded =
        !options.sceneFile.empty()
            ? runner.loadSceneFile(options.sceneFile)
            : runner.loadScene(options.scene.empty() ? startSceneName(runner.assetsDir())
                                                     : options.scene);
    if (!loaded) {
        err << "contrail: " << loaded.error() << '\n';
        return kExitFailed;
    }
    log::info("app", "started scene '{}'", runner.world().sceneName());

    if (script) {
        Harness harness(runner);
        auto ended = runScript(*script, harness, out, err);
        if (!ended) {
            err << ended.error() << '\n';
            return kExitFailed;
        }
        if (ended.value() == ScriptEnd::Quit) {
            return kExitOk;
        }
    }
    if (options.frames) {
        for (std::uint64_t i = 0; i < *options.frames && !runner.quitRequested(); ++i) {
            runner.runFrame();
        }
    }
    if (options.screenshotTime) {
        runner.runFor(*options.screenshotTime);
    }
    if (!options.screenshot.empty()) {
        if (auto saved = runner.saveScreenshot(options.screenshot); !saved) {
            err << "contrail: " << saved.error() << '\n';
            return kExitFailed;
        }
        return kExitOk;
    }
    if (!options.frames && !script) {
        const bool realTime = !options.headless && !window;
        runUntilQuit(std::move(session), realTime);
    }
    return kExitOk;
}

}  // namespace engine::app
