/*
 * Builds a playable world on top of process-wide services and steps it frame by frame. The
 * constructor opens the log, installs the store and analytics, resets input and device and
 * registers the components before it creates the world and what hangs on it; the destructor takes
 * the world down before it puts the earlier services back. A frame goes from quit signals to
 * driver events, queued feeds, the world, the listeners and last the picture. The timed runs are
 * loops over that one frame, so they share its order and stop once a quit is requested.
 */
#include "app/runner.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>

#include "ads/ads.h"
#include "app/quit_signals.h"
#include "app/testflight_setup.h"
#include "art/art.h"
#include "art/physics_meshes.h"
#include "career/career.h"
#include "controls/controls.h"
#include "fighting/fighting.h"
#include "flight/flight.h"
#include "menu/menu.h"
#include "platform/analytics/analytics.h"
#include "platform/assets/assets.h"
#include "platform/audio/audio.h"
#include "platform/audio/generated_clips.h"
#include "platform/core/log.h"
#include "platform/device/device.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/scene/scene_file.h"
#include "platform/scene/template_library.h"
#include "platform/sequence/cut_scene.h"
#include "platform/store/data_dir.h"
#include "platform/store/store.h"
#include "platform/ui/pointer_input.h"
#include "platform/ui/ui.h"

namespace engine::app {

// Kept apart so the header does not pull in the scene loader.
struct Runner::SceneFiles {
    explicit SceneFiles(const std::filesystem::path& assetsDir)
        : templates(assetsDir), source(assetsDir, templates) {}
    // Declared before source, which is built from it: members are initialised in declaration order
    // and destroyed in reverse.
    scene::TemplateLibrary templates;
    scene::SceneFileSource source;
};

void registerAllComponents() {
    ui::registerComponents();
    physics::registerComponents();
    // Scenes name meshes and textures that art builds in code; colliders read the same meshes.
    contrail::art::ensureRegistered();
    contrail::art::installPhysicsMeshes();
    render::registerComponents();
    audio::registerComponents();
    audio::addGeneratedClips();
    sequence::registerComponents();
    contrail::registerFlightComponents();
    contrail::registerControlsComponents();
    contrail::registerAdsComponents();
    contrail::registerCareerComponents();
    contrail::registerFightingComponents();
    contrail::registerMenuComponents();
    registerTestFlightComponents();
}

std::filesystem::path defaultAssetsDir() {
    return assets::assetRoot();
}

std::string startSceneName(const std::filesystem::path& assetsDir) {
    // The start-up loading screen once it exists; until then the first playable scene, so the
    // game never opens on an empty picture.
    for (const char* name : {"Loading", "TestFlight"}) {
        if (assets::fileExists((assetsDir / "scenes" / (std::string(name) + ".json")).string())) {
            return name;
        }
    }
    return "Sample";
}

namespace {

// A data directory that cannot be used leaves the game running on memory only: the player
// loses this run's progress, which is better than no game at all.
template <typename Opened, typename Make>
std::unique_ptr<Opened> openOrInMemory(const std::filesystem::path& dataDir, const char* what,
                                       Make openInDirectory) {
    // No directory was asked for, so memory is the expected choice here and nothing is logged.
    if (dataDir.empty()) {
        return Opened::inMemory();
    }
    auto opened = openInDirectory(dataDir);
    if (!opened) {
        log::error("app", "cannot open the {} in {}: {}; keeping it in memory", what,
                   dataDir.string(), opened.error());
        return Opened::inMemory();
    }
    return std::move(opened).value();
}

}  // namespace

Runner::Runner(RunnerDef def) : def_(std::move(def)) {
    assetsDir_ = def_.assetsDir.empty() ? defaultAssetsDir() : def_.assetsDir;
    // The negated test also catches NaN, which fails every ordered comparison and would pass
    // through the clamp below; zero and negative deltas get the default as well.
    if (!(def_.frameDelta > 0.0f)) {
        def_.frameDelta = 1.0f / 60.0f;
    }
    // A delta of 0.00001 is raised to kMinFrameDelta, 0.0001.
    def_.frameDelta = std::clamp(def_.frameDelta, kMinFrameDelta, Time::kMaximumDelta);

    if (!def_.dataDir.empty()) {
        if (auto made = makeDataDir(def_.dataDir); !made) {
            log::error("app", "cannot use the data directory {}: {}", def_.dataDir.string(),
                       made.error());
        } else {
            const std::filesystem::path logFile = def_.dataDir / "contrail.log";
            logFileOpen_ = log::openFile(logFile);
            if (!logFileOpen_) {
                log::error("app", "cannot write the log {}: {}; the log goes to stderr only",
                           logFile.string(), std::strerror(errno));
            }
        }
    }
    // The store installed until now is handed back and kept, so the destructor can restore it;
    // analytics below work the same way.
    previousStore_ = installStore(openOrInMemory<Store>(
        def_.dataDir, "store",
        [](const std::filesystem::path& dir) { return Store::openInDirectory(dir); }));
    previousAnalytics_ = installAnalytics(openOrInMemory<Analytics>(
        def_.dataDir, "analytics queue",
        [](const std::filesystem::path& dir) { return Analytics::openInDirectory(dir); }));

    resetInput();
    resetDevice();
    if (def_.memoryMb) {
        device().setSystemMemoryMb(*def_.memoryMb);
    }
    if (def_.localTime) {
        device().setFixedTime(*def_.localTime);
    }
    // The player's graphics choice holds from the first frame of every launch.
    contrail::applyStoredQuality();

    registerAllComponents();
    world_ = std::make_unique<World>();
    physics_ = std::make_unique<physics::PhysicsWorld>(*world_);
    sceneFiles_ = std::make_unique<SceneFiles>(assetsDir_);
    // The world gets a plain pointer to the source, so sceneFiles_ has to stay alive until the
    // world is gone.
    world_->setSceneSource(&sceneFiles_->source);
    // The lambda holds a plain pointer into sceneFiles_; the destructor replaces it with an empty
    // function before freeing the templates.
    setTestFlightTemplates([templates = &sceneFiles_->templates](std::string_view name) {
        return templates->get(name);
    });
    dispatcher_ = &ui::installPointerInput(*world_);
    // The ad network shares the run's directory unless it was given its own. This has to be
    // settled before resetNetwork reads the definition.
    if (def_.adNetwork.dataDir.empty()) {
        def_.adNetwork.dataDir = def_.dataDir;
    }
    adsdk::resetNetwork(def_.adNetwork);
    adsdk::installAdNetwork(*world_);
}

Runner::~Runner() {
    // The world goes first: its behaviours may still write to the store as they are destroyed.
    world_.reset();
    setTestFlightTemplates({});
    sceneFiles_.reset();
    installAnalytics(std::move(previousAnalytics_));
    installStore(std::move(previousStore_));
    if (logFileOpen_) {
        log::closeFile();
    }
}

Result<void> Runner::loadScene(std::string_view name) {
    return world_->loadScene(name);
}

Result<void> Runner::loadSceneFile(const std::filesystem::path& file) {
    auto roots = scene::loadSceneFile(file, sceneFiles_->templates);
    if (!roots) {
        // Returning here leaves the running scene in place, as it is replaced only after the file
        // has loaded.
        return Error{roots.error()};
    }
    // A file "levels/Night.json" gives a scene named "Night".
    world_->replaceScene(file.stem().string(), std::move(roots).value());
    return {};
}

void Runner::queueInput(std::function<void(Input&)> feed) {
    queued_.push_back(std::move(feed));
}

void Runner::runFrame() {
    // The signal handler only sets a flag; the request is passed on to the device here, between
    // two world frames.
    if (quitSignalled()) {
        device().requestQuit();
    }
    Input& in = input();
    in.beginFrame();
    const std::optional<float> measured = driver_ ? driver_->feedFrame(in) : std::nullopt;
    std::vector<std::function<void(Input&)>> feeds;
    // A feed may call queueInput itself. The swap puts such input into the emptied queue for the
    // next frame and keeps the loop below from walking a vector that grows.
    feeds.swap(queued_);
    for (const auto& feed : feeds) {
        feed(in);
    }
    const float seconds = measured.value_or(def_.frameDelta);
    world_->runFrame(seconds);
    ++framesRun_;
    for (const auto& listener : frameListeners_) {
        listener(seconds);
    }
    if (driver_) {
        driver_->presentFrame();
    }
}

Result<void> Runner::saveScreenshot(const std::filesystem::path& file) {
    if (driver_ == nullptr) {
        return Error{"screenshots need the window"};
    }
    if (framesRun_ == 0) {
        runFrame();
    }
    return driver_->saveScreenshot(file);
}

void Runner::runFrames(std::uint64_t count) {
    // The quit test comes before each frame, so after a quit request not even the first one runs.
    for (std::uint64_t i = 0; i < count && !quitRequested(); ++i) {
        runFrame();
    }
}

void Runner::runFor(double gameSeconds) {
    // The condition never holds, which leaves the time limits and a quit as the ways to end.
    runUntil([] { return false; }, gameSeconds);
}

bool Runner::runUntil(const std::function<bool()>& condition, double gameSeconds) {
    // A condition that already holds costs no frame and returns true even when a quit is pending.
    if (condition()) {
        return true;
    }
    const Time& clock = world_->time();
    const double gameEnd = clock.now() + gameSeconds;
    // Waiting 2 game seconds allows 21 unscaled seconds. Waiting 0 allows 1, but the loop does not
    // start then, as the game clock is already at its end.
    const double cap = 10.0 * gameSeconds + 1.0;
    const double unscaledEnd = clock.unscaledNow() + cap;
    // The wall clock too: frame deltas that barely move the unscaled clock cannot stretch it.
    using Wall = std::chrono::steady_clock;
    // The wall limit stops growing at 36001 s, which also keeps a huge or infinite request from
    // overflowing the clock's integer ticks in the cast.
    const Wall::time_point wallEnd =
        Wall::now() + std::chrono::duration_cast<Wall::duration>(std::chrono::duration<double>(
                          std::min(cap, 10.0 * kMaxWaitSeconds + 1.0)));
    // A hair of slack, so 60 frames of 1/60 s make one second despite rounding.
    constexpr double kSlack = 1e-6;
    while (clock.now() + kSlack < gameEnd && clock.unscaledNow() < unscaledEnd &&
           !quitRequested() && Wall::now() < wallEnd) {
        runFrame();
        if (condition()) {
            return true;
        }
    }
    return false;
}

bool Runner::quitRequested() const {
    // The signal flag is read as well, because the device learns of a signal only at the start of
    // the next frame.
    return device().quitRequested() || quitSignalled();
}

}  // namespace engine::app
