// Headless runner: a world set up as the executable sets it up (components registered, scenes
// from the assets folder, the interface's pointer handling, store and analytics on a data
// directory or in memory), driven frame by frame at a fixed delta. Tests of every module use it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/adsdk/local_network.h"
#include "platform/core/result.h"
#include "platform/core/world.h"
#include "platform/device/date_time.h"
#include "platform/input/input.h"

namespace engine {
class Store;
class Analytics;
}  // namespace engine

namespace engine::physics {
class PhysicsWorld;
}  // namespace engine::physics

namespace engine::ui {
class PointerDispatcher;
}

namespace engine::app {

/// What drives the frames besides the world: the window pumps its events into the input and
/// shows what the frame drew. Headless runs have none.
class FrameDriver {
  public:
    virtual ~FrameDriver() = default;
    /// Right after input().beginFrame(), before queued input: feeds this frame's events.
    /// Returns the real seconds since the last frame, or nothing to keep the fixed delta.
    virtual std::optional<float> feedFrame(Input& input) = 0;
    /// After the world's frame: shows the picture and keeps the pace.
    virtual void presentFrame() = 0;
    /// Saves the last shown frame as a PNG.
    virtual Result<void> saveScreenshot(const std::filesystem::path& file) = 0;
};

struct RunnerDef {
    /// Settings, analytics and contrail.log live here (created when missing). Empty: store and
    /// analytics in memory, no log file.
    std::filesystem::path dataDir;
    /// The folder holding scenes/ and templates/. Empty: the asset root (assets::assetRoot()).
    std::filesystem::path assetsDir;
    /// Seconds per frame, usually 1/60; kept within kMinFrameDelta..Time::kMaximumDelta.
    float frameDelta = 1.0f / 60.0f;
    /// Replaces the device's memory size, megabytes.
    std::optional<int> memoryMb;
    /// Stops the device's local clock at this time (the daily reward's tests and scripts).
    std::optional<DateTime> localTime;
    /// The local ad network of the run: by default nobody is at the screen, so no consent is
    /// asked and full-screen ads close by themselves; window runs wait for the player.
    adsdk::NetworkDef adNetwork = adsdk::unattendedNetworkDef();
};

/// @name Limits of a run, so that no option or script line keeps the game running for ever
/// Shortest frame delta a run takes, seconds: shorter ones would let game time stand still.
inline constexpr float kMinFrameDelta = 1e-4f;
/// Longest wait, wait timeout and screenshot time, game seconds (an hour).
inline constexpr double kMaxWaitSeconds = 3600.0;
/// Most frames one option or script line may ask for (about 4.6 hours at 60 frames a second).
inline constexpr std::uint64_t kMaxFrames = 1'000'000;

/// Registers every component a scene may name: the interface's and the game's. Harmless twice.
void registerAllComponents();

/// The asset root (scenes/, templates/, fonts), found at run time: see platform/assets.
std::filesystem::path defaultAssetsDir();

/// The scene the game starts with: "Loading" once its file exists under assetsDir/scenes,
/// else "TestFlight" when it exists, else "Sample".
std::string startSceneName(const std::filesystem::path& assetsDir);

class Runner {
  public:
    /// Starts from fresh input and device state and a new current world; installs its store and
    /// analytics. Destroying the runner puts the previous store, analytics and world back.
    explicit Runner(RunnerDef def = {});
    ~Runner();
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    World& world() { return *world_; }
    const RunnerDef& def() const { return def_; }
    /// The folder scenes and templates are read from.
    const std::filesystem::path& assetsDir() const { return assetsDir_; }

    /// @name Scenes; both replace the running scene at once (outside a frame)
    /// A scene by name from assetsDir/scenes.
    Result<void> loadScene(std::string_view name);
    /// A scene file anywhere; the scene is named after the file's stem. Errors name the file.
    Result<void> loadSceneFile(const std::filesystem::path& file);

    /// @name Frames
    /// Feeds input in the next frame, after its input boundary, so went-down flags reach the
    /// frame's input step. Feeds run in the order queued.
    void queueInput(std::function<void(Input&)> feed);
    /// One frame: input().beginFrame(), the queued input, then world().runFrame(frameDelta),
    /// whose first step is the interface's pointer handling.
    void runFrame();
    /// Ends early when the game is asked to quit.
    void runFrames(std::uint64_t count);
    /// Runs frames until this much game time has passed, or the game is asked to quit. Also
    /// ends after 10 times as much unscaled time plus 1 s, so a paused game (time scale 0.0001)
    /// cannot hang a test, and after as much time on the wall clock, whatever the deltas.
    void runFor(double gameSeconds);
    /// Runs frames until `condition` holds (checked first, then after each frame), the game is
    /// asked to quit, or `gameSeconds` of game time passed (with the same caps as runFor).
    /// Returns whether it held.
    bool runUntil(const std::function<bool()>& condition, double gameSeconds);

    /// Called after every frame with the seconds it lasted (the real ones in a window): what
    /// follows the frames as they pass, such as a recording of the sound.
    void addFrameListener(std::function<void(float seconds)> listener) {
        frameListeners_.push_back(std::move(listener));
    }

    /// The game asked to quit (device().requestQuit(), the window closed, SIGTERM or SIGINT).
    bool quitRequested() const;

    /// @name The window
    /// Frames go through the driver from the next one on; null goes back to headless. The
    /// driver must outlive its use here.
    void setFrameDriver(FrameDriver* driver) { driver_ = driver; }
    FrameDriver* frameDriver() const { return driver_; }
    /// Saves the last drawn frame (after one frame, when none was drawn yet); an error without
    /// a window.
    Result<void> saveScreenshot(const std::filesystem::path& file);
    /// The world's pointer handling, to know which controls fingers hold.
    ui::PointerDispatcher& pointerDispatcher() { return *dispatcher_; }
    std::uint64_t framesRun() const { return framesRun_; }

  private:
    struct SceneFiles;

    RunnerDef def_;
    std::filesystem::path assetsDir_;
    std::unique_ptr<Store> previousStore_;
    std::unique_ptr<Analytics> previousAnalytics_;
    bool logFileOpen_ = false;
    std::unique_ptr<World> world_;
    std::unique_ptr<physics::PhysicsWorld> physics_;
    std::unique_ptr<SceneFiles> sceneFiles_;
    std::vector<std::function<void(Input&)>> queued_;
    std::vector<std::function<void(float)>> frameListeners_;
    FrameDriver* driver_ = nullptr;
    ui::PointerDispatcher* dispatcher_ = nullptr;
    std::uint64_t framesRun_ = 0;
};

}  // namespace engine::app
