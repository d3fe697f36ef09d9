#include "app/app.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <ostream>

#include "app/command_line.h"
#include "app/frame_loop.h"
#include "app/harness.h"
#include "app/quit_signals.h"
#include "app/runner.h"
#include "app/script.h"
#include "app/window/window.h"
#include "app/window_driver.h"
#include "platform/assets/assets.h"
#include "platform/audio/audio.h"
#include "platform/audio/recording.h"
#include "platform/core/log.h"
#include "platform/device/device.h"
#include "platform/store/data_dir.h"
#include "platform/store/store.h"
#include "state/keys.h"
#include "state/rules.h"
#include "state/run_values.h"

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
    std::unique_ptr<audio::AudioRecording> recording;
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
    installQuitSignals();
    if (!options.assetDir.empty()) {
        std::error_code ignored;
        if (!std::filesystem::is_directory(options.assetDir, ignored)) {
            err << "contrail: --asset-dir " << options.assetDir << ": there is no such folder\n";
            return kExitUsage;
        }
        assets::setAssetRoot(options.assetDir);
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

    // Without a display a window would open unseen and the run would never end.
    if (!options.headless) {
        if (auto display = window::Window::findDisplay(); !display) {
            err << "contrail: " << display.error() << '\n';
            return kExitFailed;
        }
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
    def.localTime = options.clock;
    if (!options.headless) {
        // Someone is at the window: ads wait for their close button, consent is asked.
        def.adNetwork = adsdk::NetworkDef{};
    }
    if (options.plane) {
        contrail::RunValues::carno = *options.plane;
    }

    // Headless runs (tests, scripts, CI) stay silent and open no device; a recording takes the
    // place of the device, in a window or headless.
    auto session = std::make_shared<Session>(def, !options.headless && options.recordAudio.empty());
    Runner& runner = session->runner;
    std::unique_ptr<WindowDriver>& window = session->window;
    std::unique_ptr<audio::AudioRecording>& recording = session->recording;
    // The store is open now: a saved choice counts unless the command line makes another.
    if (options.quality) {
        device().setQualityIndex(*options.quality);
    } else if (store().hasKey("Quality")) {
        device().setQualityIndex(store().getInt("Quality"));
    }
    log::info("app", "quality preset {} ({})", device().qualityIndex(), device().quality().name);
    if (options.level) {
        // As the menu would: its first-use defaults (sound, buttons), the scene's mode, then the
        // level. The mission's set-up takes the plane index from the level.
        contrail::RunValues::levelno = *options.level;
        state::applyFirstUseDefaults(device().systemMemoryMb());
        state::set(state::keys::Mode,
                   options.scene == kFightingScene ? state::mode::Fighting : state::mode::Career);
    }
    if (!options.recordAudio.empty()) {
        auto started = audio::AudioRecording::start(options.recordAudio);
        if (!started) {
            err << "contrail: " << started.error() << '\n';
            return kExitFailed;
        }
        recording = std::move(started).value();
        runner.addFrameListener([&recording = *recording](float seconds) {
            if (Result<void> written = recording.advance(seconds); !written) {
                log::error("app", "{}; the recording stops here", written.error());
                // The file is already at fault; finishing keeps what was written readable.
                (void)recording.finish();
            }
        });
    }
    // Every way out after this point finishes the recording, so its file is complete.
    auto finish = [&](int code) {
        if (recording) {
            if (Result<void> done = recording->finish(); !done) {
                err << "contrail: " << done.error() << '\n';
                return code == kExitOk ? kExitFailed : code;
            }
        }
        return code;
    };
    if (!options.headless) {
        WindowDriverDef windowDef;
        windowDef.window.fullscreen = options.fullscreen;
        if (options.windowSize) {
            windowDef.window.size = *options.windowSize;
        }
        windowDef.window.gles = options.gles;
        windowDef.fixedDelta = options.frameDelta.has_value();
        windowDef.uncapped = options.uncapped;
        auto opened = WindowDriver::open(runner, windowDef);
        if (opened) {
            window = std::move(opened).value();
        } else if (!options.screenshot.empty()) {
            err << "contrail: " << opened.error() << '\n';
            return finish(kExitFailed);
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
        return finish(kExitFailed);
    }
    log::info("app", "started scene '{}'", runner.world().sceneName());

    if (script) {
        Harness harness(runner);
        auto ended = runScript(*script, harness, out, err);
        if (!ended) {
            err << ended.error() << '\n';
            return finish(kExitFailed);
        }
        if (ended.value() == ScriptEnd::Quit) {
            return finish(kExitOk);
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
            return finish(kExitFailed);
        }
        return finish(kExitOk);
    }
    if (!options.frames && !script) {
        const bool realTime = !options.headless && !window;
        // A copy: the loop owns the session in the browser, and runApp still finishes the
        // recording through it on desktop.
        runUntilQuit(session, realTime);
    }
    return finish(kExitOk);
}

}  // namespace engine::app
