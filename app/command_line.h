// The command line of the contrail executable: what to run (a scene by name or file, a script,
// a number of frames), where the player's data lives and the overrides tests need. Parsing
// never exits or prints; the caller decides what to do with a help, version or error result.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

#include "platform/core/result.h"
#include "platform/device/date_time.h"

namespace engine::app {

/// Exit codes of the executable.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;  ///< a scene, script or wait that failed
inline constexpr int kExitUsage = 2;   ///< a bad option or value

/// The scene whose --level is a fighting level.
inline constexpr const char* kFightingScene = "Gameplay 1";

struct Options {
    bool headless = false;
    std::optional<std::uint64_t> frames;  ///< frames to run (after the script, if any)
    std::filesystem::path dataDir;        ///< empty: the default data directory
    std::string assetDir;                 ///< empty: the asset root found at run time
    std::string scene;                    ///< empty: the start-up scene
    std::filesystem::path sceneFile;      ///< a scene file loaded directly, instead of a name
    std::filesystem::path script;
    std::optional<int> memoryMb;  ///< replaces the device's memory size, megabytes
    std::optional<int> plane;     ///< plane index 0..4 for scenes that let you choose
    /// Level 1..25: fighting with the scene kFightingScene, career otherwise ("Gameplay").
    std::optional<int> level;
    std::optional<float> frameDelta;  ///< seconds per frame in headless runs
    /// A PNG of the frame drawn after `frames` frames or `screenshotTime`; the run then ends.
    std::filesystem::path screenshot;
    /// Game seconds before the screenshot is taken.
    std::optional<double> screenshotTime;
    /// Stops the local clock at this time (the daily reward's tests and scripts).
    std::optional<DateTime> clock;
    /// The window's size in pixels; none keeps the window's default.
    std::optional<glm::ivec2> windowSize;
    bool fullscreen = false;
    /// OpenGL ES 3.0 instead of desktop OpenGL 3.3 core: the phone's path, on the desktop.
    bool gles = false;
    /// Quality preset index; empty: the stored "Quality", else the device's default.
    std::optional<int> quality;
    /// No vertical sync and no frame-rate cap: as many frames as the machine draws (benchmarks).
    bool uncapped = false;
    /// A WAV file that receives what the player hears, in place of the sound device.
    std::filesystem::path recordAudio;
};

enum class Action { Run, Help, Version };

struct CommandLine {
    Action action = Action::Run;
    Options options;
};

/// Parses the arguments after the program name. Both "--frames 5" and "--frames=5" work; a
/// later option of the same name replaces an earlier one. The error is one line, without the
/// usage text.
Result<CommandLine> parseCommandLine(std::span<const std::string> args);

/// The usage text, several lines ending with a newline.
std::string usage();

/// "contrail <version>".
std::string versionLine();

}  // namespace engine::app
