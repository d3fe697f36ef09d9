/*
 * Turns the argument list into an Options value in two stages. The loop takes one option per
 * round, splits off an inline value, checks the name, then converts the text and checks its range.
 * Once every argument is read, the level is converted and the rules between options are applied,
 * so the order in which options are given does not matter there. The first problem found ends the
 * parse with an Error, and no partly filled result reaches the caller.
 */
#include "app/command_line.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "app/runner.h"
#include "platform/core/parse_number.h"
#include "platform/core/time.h"
#include "platform/device/date_time.h"
#include "platform/device/device.h"

namespace engine::app {

std::string versionLine() {
    return fmt::format("contrail {}", CONTRAIL_VERSION);
}

// The limits here are plain text, while the parser takes several of them from constants such as
// kMaxFrames and kMinFrameDelta. A change to one of those constants needs the matching line edited
// by hand.
std::string usage() {
    return "usage: contrail [options]\n"
           "  --help               show this text and exit\n"
           "  --version            print the version and exit\n"
           "  --headless           run without a window (no drawing, no sound)\n"
           "  --frames N           run N frames (at most 1000000), then exit (after the\n"
           "                       script, if one is given)\n"
           "  --frame-delta S      seconds per headless frame, 0.0001 <= S <= 0.25 (default 1/60)\n"
           "  --data-dir DIR       keep settings, analytics and the log in DIR\n"
           "  --asset-dir DIR      read scenes, templates and fonts from DIR\n"
           "  --scene NAME         start with the scene NAME from assets/scenes\n"
           "  --scene-file PATH    start with the scene file PATH\n"
           "  --script FILE        drive the game with an automation script (docs/scripts.md)\n"
           "  --memory-mb N        pretend the device has N megabytes of memory\n"
           "  --clock \"MM/DD/YYYY HH:MM:SS\"  stop the local clock at this time (daily reward)\n"
           "  --window-size WxH    the window's size in pixels (default 1280x720)\n"
           "  --plane N            fly aircraft N (0..4) where a scene lets you choose\n"
           "  --level N            play level N (1..25): career with --scene Gameplay, fighting\n"
           "                       with --scene \"Gameplay 1\"\n"
           "  --fullscreen         open the window full screen (F11 switches)\n"
           "  --gles               draw with OpenGL ES 3.0, as phones do\n"
           "  --quality N          graphics quality preset N, 0 (lowest) to 5 (highest);\n"
           "                       default: the stored \"Quality\", else 2\n"
           "  --uncapped           no vertical sync and no frame-rate cap, for benchmarks\n"
           "  --screenshot PATH    save a drawn frame as PNG and exit: the last of --frames N,\n"
           "                       the first after --screenshot-time S, else the first frame\n"
           "  --screenshot-time S  game seconds to run before the screenshot (at most 3600)\n"
           "  --record-audio FILE  write what the player hears to FILE (WAV) instead of playing\n"
           "                       it; works headless too\n";
}

Result<CommandLine> parseCommandLine(std::span<const std::string> args) {
    CommandLine parsed;
    Options& options = parsed.options;
    bool help = false;
    bool version = false;
    // Holds the raw text of the last --level. Since only that text is converted, "--level 99
    // --level 3" gives level 3, whereas a bad value for another numeric option fails at once, even
    // if a good one follows.
    std::optional<std::string> levelText;

    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        std::string_view name = arg;
        std::optional<std::string_view> inlineValue;
        // Splits at the first '=' only, so "--data-dir=a=b" gives the name "--data-dir" and the
        // value "a=b". An argument without leading dashes stays whole.
        if (const auto equals = arg.find('='); arg.starts_with("--") && equals != arg.npos) {
            name = arg.substr(0, equals);
            inlineValue = arg.substr(equals + 1);
        }

        // Rejects "--headless=0" instead of ignoring the value, which would switch on what the
        // user meant to switch off.
        auto flag = [&]() -> Result<void> {
            if (inlineValue) {
                return Error{fmt::format("option {} takes no value", name)};
            }
            return {};
        };
        // Without an inline value this moves i onto the next argument, so it must run just once
        // per option; a second call would swallow the following one. The next argument is taken
        // whatever it looks like: a leading "--" does not stop it.
        auto value = [&]() -> Result<std::string> {
            if (inlineValue) {
                return std::string(*inlineValue);
            }
            if (i + 1 >= args.size()) {
                return Error{fmt::format("option {} needs a value", name)};
            }
            return args[++i];
        };
        auto bad = [&](std::string_view text, std::string_view expected) {
            return Error{fmt::format("bad value '{}' for {}: expected {}", text, name, expected)};
        };

        if (name == "--help" || name == "--version" || name == "--headless" ||
            name == "--fullscreen" || name == "--gles" || name == "--uncapped") {
            if (auto ok = flag(); !ok) {
                return Error{ok.error()};
            }
            // Or-ing keeps flags set in earlier rounds: in each round just one of these
            // comparisons is true, and plain assignment would clear the other five.
            help |= name == "--help";
            version |= name == "--version";
            options.headless |= name == "--headless";
            options.fullscreen |= name == "--fullscreen";
            options.gles |= name == "--gles";
            options.uncapped |= name == "--uncapped";
            continue;
        }
        if (!name.starts_with("--")) {
            return Error{fmt::format("unexpected argument '{}'", arg)};
        }

        // The name is checked before a value is fetched, so a mistyped last option is reported as
        // unknown and not as lacking a value. A name added here also needs a branch in the chain
        // below, or its value is read and dropped.
        static constexpr std::string_view kValued[] = {
            "--frames",     "--frame-delta",     "--data-dir",    "--asset-dir",
            "--scene",      "--scene-file",      "--script",      "--memory-mb",
            "--screenshot", "--screenshot-time", "--plane",       "--quality",
            "--level",      "--clock",           "--window-size", "--record-audio"};
        if (std::find(std::begin(kValued), std::end(kValued), name) == std::end(kValued)) {
            return Error{fmt::format("unknown option {}", name)};
        }
        auto text = value();
        if (!text) {
            return Error{text.error()};
        }
        const std::string& v = text.value();
        // Catches "--scene=" as well as an empty argument. Later checks, and the users of Options,
        // can therefore read an empty string or path as "not given".
        if (v.empty()) {
            return bad(v, "a value that is not empty");
        }

        if (name == "--frames") {
            const auto frames = parseNumber<std::uint64_t>(v);
            if (!frames || *frames > kMaxFrames) {
                return bad(v, fmt::format("a whole number of frames from 0 to {}", kMaxFrames));
            }
            options.frames = *frames;
        } else if (name == "--frame-delta") {
            const auto delta = parseNumber<float>(v);
            // NaN compares false with both bounds, so the range tests alone would let it through;
            // isfinite stops it.
            if (!delta || !std::isfinite(*delta) || *delta < kMinFrameDelta ||
                *delta > Time::kMaximumDelta) {
                return bad(
                    v, fmt::format("seconds from {} to {}", kMinFrameDelta, Time::kMaximumDelta));
            }
            options.frameDelta = *delta;
        } else if (name == "--memory-mb") {
            const auto megabytes = parseNumber<int>(v);
            if (!megabytes || *megabytes <= 0) {
                return bad(v, "a whole number of megabytes above 0");
            }
            options.memoryMb = *megabytes;
        } else if (name == "--plane") {
            const auto plane = parseNumber<int>(v);
            if (!plane || *plane < 0 || *plane > 4) {
                return bad(v, "a plane index from 0 to 4");
            }
            options.plane = *plane;
        } else if (name == "--quality") {
            const auto quality = parseNumber<int>(v);
            // The upper bound follows the preset table: six presets would allow 0 to 5.
            const int last = static_cast<int>(defaultQualityPresets().size()) - 1;
            if (!quality || *quality < 0 || *quality > last) {
                return bad(v, fmt::format("a quality preset from 0 to {}", last));
            }
            options.quality = *quality;
        } else if (name == "--level") {
            // Checked once every option is read: the scene, given before or after, names the
            // mode the level belongs to.
            levelText = v;
        } else if (name == "--clock") {
            auto time = parseDateTime(v);
            if (!time) {
                return bad(v, "a local time \"MM/DD/YYYY HH:MM:SS\"");
            }
            options.clock = time.value();
        } else if (name == "--window-size") {
            const auto x = v.find('x');
            const auto width = parseNumber<int>(std::string_view(v).substr(0, x));
            // For "1280x720" x is 4, which gives "1280" and "720". Without an 'x' the width is
            // read from the whole text, and npos + 1 would wrap to 0 and read it again as the
            // height, turning "800" into 800 by 800. The npos test makes the height empty, so the
            // value is refused.
            const auto height =
                x == v.npos ? std::nullopt : parseNumber<int>(std::string_view(v).substr(x + 1));
            if (!width || !height || *width < 64 || *height < 64 || *width > 8192 ||
                *height > 8192) {
                return bad(v, "WIDTHxHEIGHT in pixels, each 64 to 8192");
            }
            options.windowSize = glm::ivec2(*width, *height);
        } else if (name == "--data-dir") {
            options.dataDir = v;
        } else if (name == "--asset-dir") {
            options.assetDir = v;
        } else if (name == "--scene") {
            options.scene = v;
        } else if (name == "--scene-file") {
            options.sceneFile = v;
        } else if (name == "--script") {
            options.script = v;
        } else if (name == "--screenshot") {
            options.screenshot = v;
        } else if (name == "--record-audio") {
            options.recordAudio = v;
        } else if (name == "--screenshot-time") {
            const auto seconds = parseNumber<double>(v);
            if (!seconds || !std::isfinite(*seconds) || *seconds < 0.0 ||
                *seconds > kMaxWaitSeconds) {
                return bad(v, fmt::format("game seconds from 0 to {}", kMaxWaitSeconds));
            }
            options.screenshotTime = *seconds;
        }
    }

    if (levelText) {
        const auto level = parseNumber<int>(*levelText);
        if (!level || *level < 1 || *level > 25) {
            // The scene changes only the wording of this error; the range is the same for both
            // modes.
            return Error{fmt::format("bad value '{}' for --level: expected a {} level from 1 to 25",
                                     *levelText,
                                     options.scene == kFightingScene ? "fighting" : "career")};
        }
        options.level = *level;
    }
    // Needs no order of options, since both fields are final by now.
    if (!options.scene.empty() && !options.sceneFile.empty()) {
        return Error{"--scene and --scene-file cannot be used together"};
    }
    if (options.headless && !options.screenshot.empty()) {
        return Error{"--screenshot needs the window; it cannot be used with --headless"};
    }
    if (options.screenshotTime && options.screenshot.empty()) {
        return Error{"--screenshot-time needs --screenshot"};
    }
    if (options.headless && options.windowSize) {
        return Error{"--window-size needs the window"};
    }
    // One error is returned even when several of these flags are set, naming the first in the
    // order fullscreen, gles, uncapped.
    if (options.headless && (options.fullscreen || options.gles || options.uncapped)) {
        return Error{options.fullscreen ? "--fullscreen needs the window"
                     : options.gles     ? "--gles needs the window"
                                        : "--uncapped needs the window"};
    }
    // Help wins over version when both are given. Being last, this choice gives way to errors:
    // "--help --frames x" reports the bad value.
    parsed.action = help ? Action::Help : version ? Action::Version : Action::Run;
    return parsed;
}

}  // namespace engine::app
