// Automation scripts: a line-based way to drive the running game as a player would (tap, drag,
// keys, tilt, waits on game time) and to print or wait for what it shows and stores. A script
// is parsed whole before it runs, so a typo is reported before the game has moved.
// The format is described in docs/scripts.md.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "app/harness.h"
#include "platform/adsdk/local_network.h"
#include "platform/core/result.h"
#include "platform/device/date_time.h"
#include "platform/input/keys.h"

namespace engine::app {

enum class ScriptVerb {
    Tap,
    Press,
    Release,
    Drag,
    Key,
    Axis,
    Accel,
    Wait,
    Frames,
    WaitText,
    WaitKey,
    PrintText,
    PrintVisible,
    PrintKey,
    Screenshot,
    Clock,
    ClockAdvance,
    Ad,
    Quit,
};

struct ScriptCommand {
    ScriptVerb verb = ScriptVerb::Quit;
    int line = 0;
    std::string target;         ///< object path, axis name, stored key or screenshot file
    std::string text;           ///< the text or stored value waited for
    bool valueIsInt = false;    ///< wait-key: compare the stored integer, not the text
    std::int32_t intValue = 0;  ///< wait-key's integer
    Key key = Key::Escape;
    bool down = false;
    glm::vec3 numbers{0.0f};   ///< drag dx dy, accel x y z, axis value in x
    double seconds = 0.0;      ///< wait, the timeout of wait-text and wait-key, clock-advance
    DateTime time;             ///< clock
    std::uint64_t frames = 0;  ///< frames, and the steps of a drag
    /// ad: the setting of the local ad network, checked when the script was read.
    std::function<void(adsdk::LocalAdNetwork&)> adSetting;
};

struct Script {
    std::string fileName;  ///< as given, for FILE:LINE messages
    std::vector<ScriptCommand> commands;
};

/// Game seconds a wait-text or wait-key waits when the line gives no timeout.
inline constexpr double kDefaultWaitSeconds = 10.0;
/// Frames a drag takes when the line gives none.
inline constexpr int kDefaultDragFrames = 10;

/// Parses a whole script. The error is "FILE:LINE: message" for the first bad line.
Result<Script> parseScript(std::string_view text, std::string fileName);
/// Reads and parses a script file, with the asset reader's limits (a regular file, at most
/// assets::kMaxFileBytes); an unreadable one is "cannot read the script: FILE: why".
Result<Script> loadScript(const std::filesystem::path& file);

enum class ScriptEnd { Finished, Quit };

/// Runs the commands in order; each print writes one line to `out`, notes (a screenshot that
/// headless runs cannot take) go to `err`. A failed wait, a missing object, or the game quitting
/// before the script ends is an error "FILE:LINE: message".
Result<ScriptEnd> runScript(const Script& script, Harness& harness, std::ostream& out,
                            std::ostream& err);

}  // namespace engine::app
