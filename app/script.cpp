/*
 * Reads a script of player actions and checks, then plays it against a running game. Each line is
 * cut into words, the words are matched with a grammar table, and the values are converted at
 * once, so one malformed line rejects the whole script before anything runs. Playing walks the
 * commands in order: the Harness makes the gestures and reads the screen, the Runner passes the
 * time. The first command that fails ends the run, with the file name and line number in front of
 * its message. Printed values go to out, the note about a skipped screenshot to err.
 */
#include "app/script.h"

#include <charconv>
#include <cmath>
#include <ostream>
#include <type_traits>

#include <fmt/format.h>

#include "platform/assets/assets.h"
#include "platform/device/device.h"
#include "platform/store/store.h"

namespace engine::app {
namespace {

// ---------------------------------------------------------------------------------------------
// Lines into words

struct Word {
    std::string text;
    // Kept because quoting changes the meaning later: a quoted command name is not recognised, and
    // a quoted wait-key value is compared as text even when it looks like a number.
    bool quoted = false;
};

// Words are separated by spaces; "double quotes" keep spaces (object names have them) with \"
// and \\ inside; a '#' outside quotes starts a comment.
Result<std::vector<Word>> splitLine(std::string_view line) {
    // Stays empty for a blank line or one that holds only a comment; the caller skips those.
    std::vector<Word> words;
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        // The carriage return counts as a blank, so lines ending in CR LF parse the same as those
        // ending in LF.
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        // Tested only where a word would start: in a#b the '#' belongs to the word, while in a #b
        // it starts a comment.
        if (c == '#') {
            break;
        }
        Word word;
        if (c == '"') {
            word.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                const char q = line[i++];
                if (q == '"') {
                    closed = true;
                    break;
                }
                // Only a quote or another backslash can be escaped. Before any other character the
                // backslash stays in the text, so "a\n" holds three characters: a, the backslash
                // and n.
                if (q == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
                    word.text += line[i++];
                } else {
                    word.text += q;
                }
            }
            if (!closed) {
                return Error{"a quoted text is not closed"};
            }
            // Without this test "a"b would silently become two words and shift the arguments after
            // it.
            if (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
                return Error{"a closing quote must end its word"};
            }
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
                word.text += line[i++];
            }
        }
        // An empty pair of quotes also lands here and counts as an argument, so wait-text can wait
        // for an empty text.
        words.push_back(std::move(word));
    }
    return words;
}

// Converts the whole text or nothing: an empty text, trailing characters as in 12x and a value out
// of the type's range all give nullopt. A leading plus is stepped over first, because from_chars
// does not accept one.
template <typename Number>
std::optional<Number> toNumber(std::string_view text) {
    Number value{};
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (begin != end && *begin == '+') {
        ++begin;
    }
    const auto [at, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || at != end || begin == end) {
        return std::nullopt;
    }
    if constexpr (std::is_floating_point_v<Number>) {
        // from_chars reads "inf" and "nan" as valid numbers; they are refused here, so no later
        // range check has to deal with them.
        if (!std::isfinite(value)) {
            return std::nullopt;
        }
    }
    return value;
}

// ---------------------------------------------------------------------------------------------
// Words into a command

struct Grammar {
    std::string_view name;
    ScriptVerb verb;
    // Both counts leave out the command word. A row accepts from required up to required +
    // optional arguments, so drag, with 3 and 1, takes 3 or 4.
    std::size_t required;
    std::size_t optional;
    std::string_view arguments;  // for messages
};

// The rows decide how many arguments parseCommand may read: its switch indexes them without
// further bounds checks, so a change to a count here needs a matching change in that verb's case.
constexpr Grammar kGrammar[] = {
    {"tap", ScriptVerb::Tap, 1, 0, "PATH"},
    {"press", ScriptVerb::Press, 1, 0, "PATH"},
    {"release", ScriptVerb::Release, 1, 0, "PATH"},
    {"drag", ScriptVerb::Drag, 3, 1, "PATH DX DY [FRAMES]"},
    {"key", ScriptVerb::Key, 2, 0, "NAME down|up"},
    {"axis", ScriptVerb::Axis, 2, 0, "NAME VALUE"},
    {"accel", ScriptVerb::Accel, 3, 0, "X Y Z"},
    {"wait", ScriptVerb::Wait, 1, 0, "SECONDS"},
    {"frames", ScriptVerb::Frames, 1, 0, "N"},
    {"wait-text", ScriptVerb::WaitText, 2, 1, "PATH \"TEXT\" [TIMEOUT]"},
    {"wait-key", ScriptVerb::WaitKey, 2, 1, "KEY VALUE [TIMEOUT]"},
    {"print-text", ScriptVerb::PrintText, 1, 0, "PATH"},
    {"print-visible", ScriptVerb::PrintVisible, 1, 0, "PATH"},
    {"print-key", ScriptVerb::PrintKey, 1, 0, "KEY"},
    {"screenshot", ScriptVerb::Screenshot, 1, 0, "PATH"},
    {"clock", ScriptVerb::Clock, 1, 0, "\"MM/DD/YYYY HH:MM:SS\""},
    {"clock-advance", ScriptVerb::ClockAdvance, 1, 0, "SECONDS"},
    {"ad", ScriptVerb::Ad, 1, 2, "SETTING [VALUE...]"},
    {"quit", ScriptVerb::Quit, 0, 0, ""},
};

// Needs at least one word, as it reads the front one unchecked; parseScript skips empty lines for
// that reason. Each error returned here lacks the file and line, which the caller adds.
Result<ScriptCommand> parseCommand(const std::vector<Word>& words) {
    const std::string& verbName = words.front().text;
    const Grammar* grammar = nullptr;
    for (const Grammar& candidate : kGrammar) {
        if (!words.front().quoted && candidate.name == verbName) {
            grammar = &candidate;
        }
    }
    if (grammar == nullptr) {
        return Error{fmt::format("unknown command '{}'", verbName)};
    }
    const std::size_t given = words.size() - 1;
    if (given < grammar->required || given > grammar->required + grammar->optional) {
        return Error{fmt::format("{} takes {}{}, got {} argument{}", grammar->name,
                                 grammar->arguments.empty() ? "no arguments" : "",
                                 grammar->arguments, given, given == 1 ? "" : "s")};
    }

    ScriptCommand command;
    command.verb = grammar->verb;
    // Index 0 is the first argument, words[1], as words[0] is the command.
    auto arg = [&](std::size_t index) -> const std::string& { return words[index + 1].text; };
    auto number = [&](std::size_t index, std::string_view what) -> Result<double> {
        if (auto value = toNumber<double>(arg(index))) {
            return *value;
        }
        return Error{fmt::format("{}: '{}' is not a number ({})", grammar->name, arg(index), what)};
    };
    // Accepts 0 up to and including kMaxWaitSeconds. The text itself goes into the messages, so
    // the reader sees what the line said.
    auto seconds = [&](std::size_t index) -> Result<double> {
        auto value = number(index, "seconds");
        if (value && value.value() < 0.0) {
            return Error{
                fmt::format("{}: seconds cannot be negative ({})", grammar->name, arg(index))};
        }
        if (value && value.value() > kMaxWaitSeconds) {
            return Error{fmt::format("{}: {} seconds is longer than the longest wait, {} s",
                                     grammar->name, arg(index), kMaxWaitSeconds)};
        }
        return value;
    };
    auto count = [&](std::size_t index, std::uint64_t least) -> Result<std::uint64_t> {
        // Parsing as an unsigned whole number already refuses "-1" and "2.5"; only the bounds are
        // left to check.
        auto value = toNumber<std::uint64_t>(arg(index));
        if (!value || *value < least) {
            return Error{fmt::format("{}: '{}' is not a whole number of frames, {} or more",
                                     grammar->name, arg(index), least)};
        }
        if (*value > kMaxFrames) {
            return Error{fmt::format("{}: {} frames are more than the most a line may run, {}",
                                     grammar->name, arg(index), kMaxFrames)};
        }
        return *value;
    };

    switch (command.verb) {
        case ScriptVerb::Tap:
        case ScriptVerb::Press:
        case ScriptVerb::Release:
        case ScriptVerb::PrintText:
        case ScriptVerb::PrintVisible:
        case ScriptVerb::PrintKey:
        case ScriptVerb::Screenshot:
            command.target = arg(0);
            break;
        case ScriptVerb::Drag: {
            command.target = arg(0);
            for (std::size_t i = 0; i < 2; ++i) {
                auto value = number(1 + i, i == 0 ? "DX, pixels" : "DY, pixels");
                if (!value) {
                    return Error{value.error()};
                }
                command.numbers[static_cast<int>(i)] = static_cast<float>(value.value());
            }
            command.frames = kDefaultDragFrames;
            // The fourth argument exists only in this case. It must be at least 1, because
            // Harness::drag divides the offset by the number of frames and returns an error for
            // fewer.
            if (given == 4) {
                auto frames = count(3, 1);
                if (!frames) {
                    return Error{frames.error()};
                }
                command.frames = frames.value();
            }
            break;
        }
        case ScriptVerb::Key: {
            const auto key = keyFromName(arg(0));
            if (!key) {
                return Error{fmt::format("key: unknown key '{}'", arg(0))};
            }
            command.key = *key;
            // The comparison is exact, so "Down" is an error and is not taken as up.
            if (arg(1) != "down" && arg(1) != "up") {
                return Error{fmt::format("key: expected down or up, got '{}'", arg(1))};
            }
            command.down = arg(1) == "down";
            break;
        }
        case ScriptVerb::Axis: {
            command.target = arg(0);
            auto value = number(1, "the axis value");
            if (!value) {
                return Error{value.error()};
            }
            command.numbers.x = static_cast<float>(value.value());
            break;
        }
        case ScriptVerb::Accel:
            for (std::size_t i = 0; i < 3; ++i) {
                auto value = number(i, "g");
                if (!value) {
                    return Error{value.error()};
                }
                command.numbers[static_cast<int>(i)] = static_cast<float>(value.value());
            }
            break;
        case ScriptVerb::Wait: {
            auto value = seconds(0);
            if (!value) {
                return Error{value.error()};
            }
            command.seconds = value.value();
            break;
        }
        case ScriptVerb::Frames: {
            // Zero is allowed here, unlike in a drag, and runs no frame.
            auto frames = count(0, 0);
            if (!frames) {
                return Error{frames.error()};
            }
            command.frames = frames.value();
            break;
        }
        case ScriptVerb::WaitText:
        case ScriptVerb::WaitKey: {
            command.target = arg(0);
            command.text = arg(1);
            // Decides once how the stored value will be compared. A plain 5 is compared as an
            // integer and a quoted "5" as text; a plain word that is no number, or one beyond 32
            // bits such as 3000000000, stays text.
            if (command.verb == ScriptVerb::WaitKey && !words[2].quoted) {
                if (auto integer = toNumber<std::int32_t>(command.text)) {
                    command.valueIsInt = true;
                    command.intValue = *integer;
                }
            }
            command.seconds = kDefaultWaitSeconds;
            if (given == 3) {
                auto value = seconds(2);
                if (!value) {
                    return Error{value.error()};
                }
                command.seconds = value.value();
            }
            break;
        }
        case ScriptVerb::Clock: {
            auto time = parseDateTime(arg(0));
            if (!time) {
                return Error{fmt::format("clock: {}", time.error())};
            }
            command.time = time.value();
            break;
        }
        case ScriptVerb::ClockAdvance: {
            // Uses number rather than seconds: the clock may go back, and the longest wait does
            // not apply because no frames are run.
            auto value = number(0, "seconds, negative to go back");
            if (!value) {
                return Error{value.error()};
            }
            command.seconds = value.value();
            break;
        }
        case ScriptVerb::Ad: {
            // Takes the words after "ad" without their quoting. They are parsed now, so a bad
            // setting is reported with its line before the script starts.
            std::vector<std::string> setting;
            for (std::size_t i = 1; i < words.size(); ++i) {
                setting.push_back(words[i].text);
            }
            auto parsed = adsdk::parseScriptSetting(setting);
            if (!parsed) {
                return Error{parsed.error()};
            }
            command.adSetting = std::move(parsed).value();
            break;
        }
        case ScriptVerb::Quit:
            break;
    }
    return command;
}

// One print is one line, whatever the text holds.
std::string oneLine(std::string_view text) {
    std::string flat;
    for (const char c : text) {
        // A line break is written as a backslash and an n, and carriage returns are dropped: a
        // text of two lines split by CR LF prints as first\nsecond.
        if (c == '\n') {
            flat += "\\n";
        } else if (c != '\r') {
            flat += c;
        }
    }
    return flat;
}

}  // namespace

Result<Script> parseScript(std::string_view text, std::string fileName) {
    Script script;
    script.fileName = std::move(fileName);
    int lineNumber = 0;
    while (!text.empty()) {
        // Counts blank and comment lines too, so the numbers in messages match those of the file.
        ++lineNumber;
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        // On a last line without a line break, find gives npos: the line is then the whole rest,
        // and the emptied text ends the loop.
        text = end == text.npos ? std::string_view() : text.substr(end + 1);

        auto words = splitLine(line);
        if (!words) {
            return Error{fmt::format("{}:{}: {}", script.fileName, lineNumber, words.error())};
        }
        if (words.value().empty()) {
            continue;
        }
        auto command = parseCommand(words.value());
        if (!command) {
            return Error{fmt::format("{}:{}: {}", script.fileName, lineNumber, command.error())};
        }
        // Kept for errors that show up only when the command runs.
        command.value().line = lineNumber;
        script.commands.push_back(std::move(command).value());
    }
    return script;
}

Result<Script> loadScript(const std::filesystem::path& file) {
    Result<std::string> text = assets::readFile(file.string());
    if (!text) {
        return Error{fmt::format("cannot read the script: {}", text.error())};
    }
    return parseScript(text.value(), file.string());
}

Result<ScriptEnd> runScript(const Script& script, Harness& harness, std::ostream& out,
                            std::ostream& err) {
    Runner& runner = harness.runner();
    for (const ScriptCommand& command : script.commands) {
        auto fail = [&](std::string_view message) {
            return Error{fmt::format("{}:{}: {}", script.fileName, command.line, message)};
        };
        // Tested before each command, even quit: if a tap closes the game, the next line fails
        // whatever it is. After the last command there is no such test, so a game that quits there
        // can still finish the script.
        if (runner.quitRequested()) {
            return fail("the game quit before this line");
        }

        // Starts as success and is set only by the four gestures; the other commands either leave
        // it alone or return their failure themselves.
        Result<void> done;
        switch (command.verb) {
            case ScriptVerb::Tap:
                done = harness.tap(command.target);
                break;
            case ScriptVerb::Press:
                done = harness.press(command.target);
                break;
            case ScriptVerb::Release:
                done = harness.release(command.target);
                break;
            case ScriptVerb::Drag:
                done = harness.drag(command.target, {command.numbers.x, command.numbers.y},
                                    static_cast<int>(command.frames));
                break;
            case ScriptVerb::Key:
                // Only queued, as are axis and accel: the change arrives with the next command
                // that runs a frame. A key down and a key up with no such command between them
                // reach the same frame.
                harness.setKey(command.key, command.down);
                break;
            case ScriptVerb::Axis:
                harness.setAxis(command.target, command.numbers.x);
                break;
            case ScriptVerb::Accel:
                harness.setAcceleration(command.numbers);
                break;
            case ScriptVerb::Clock:
                // Acts on the device at once, with no frame in between.
                device().setFixedTime(command.time);
                break;
            case ScriptVerb::ClockAdvance:
                // Rounds to whole seconds, halves away from zero: 1.5 moves the clock by 2 and
                // -1.5 by -2.
                device().advanceClock(static_cast<std::int64_t>(std::llround(command.seconds)));
                break;
            case ScriptVerb::Wait:
                runner.runFor(command.seconds);
                break;
            case ScriptVerb::Frames:
                runner.runFrames(command.frames);
                break;
            case ScriptVerb::WaitText: {
                // Keeps the latest reading for the message below. The placeholder is gone before
                // it can be shown, as runUntil tests the condition before its first frame.
                Result<std::string> last = Error{""};
                const bool held = runner.runUntil(
                    [&] {
                        last = harness.text(command.target);
                        // A missing object or Text counts as not yet, so the command can also wait
                        // for a control that appears later.
                        return last && last.value() == command.text;
                    },
                    command.seconds);
                // False also when the game quit or the unscaled or wall clock cap was reached, not
                // only when the game time ran out.
                if (!held) {
                    return fail(
                        fmt::format("'{}' did not show \"{}\" within {} s ({})", command.target,
                                    oneLine(command.text), command.seconds,
                                    last ? fmt::format("it shows \"{}\"", oneLine(last.value()))
                                         : last.error()));
                }
                break;
            }
            case ScriptVerb::WaitKey: {
                const bool held = runner.runUntil(
                    [&] {
                        return command.valueIsInt
                                   ? store().getInt(command.target) == command.intValue
                                   : store().getText(command.target) == command.text;
                    },
                    command.seconds);
                if (!held) {
                    return fail(
                        fmt::format("stored key '{}' did not become {} within {} s "
                                    "(it is {})",
                                    command.target, command.text, command.seconds,
                                    oneLine(harness.storedValue(command.target))));
                }
                break;
            }
            case ScriptVerb::PrintText: {
                // Reads once, without running a frame, and fails at once where wait-text would
                // keep trying.
                auto text = harness.text(command.target);
                if (!text) {
                    return fail(text.error());
                }
                out << oneLine(text.value()) << '\n';
                break;
            }
            case ScriptVerb::PrintVisible: {
                auto visible = harness.visible(command.target);
                if (!visible) {
                    return fail(visible.error());
                }
                out << (visible.value() ? "true" : "false") << '\n';
                break;
            }
            case ScriptVerb::PrintKey:
                out << oneLine(harness.storedValue(command.target)) << '\n';
                break;
            case ScriptVerb::Screenshot:
                // Skipped with a note rather than failed, so a script with screenshots still runs
                // to its end without a window.
                if (harness.runner().frameDriver() == nullptr) {
                    err << fmt::format("{}:{}: screenshot {} skipped: headless runs draw nothing\n",
                                       script.fileName, command.line, command.target);
                } else if (auto saved = harness.runner().saveScreenshot(command.target); !saved) {
                    return fail(saved.error());
                }
                break;
            case ScriptVerb::Ad:
                // The words were turned into a function by the parser; it is applied to the live
                // network here and takes no frame.
                command.adSetting(adsdk::network());
                break;
            case ScriptVerb::Quit:
                // This return bypasses the flush after the loop, so it needs its own. The commands
                // after a quit are parsed but do not run.
                out.flush();
                return ScriptEnd::Quit;
        }
        // One check serves tap, press, release and drag, and adds the file and line to the
        // Harness's message.
        if (!done) {
            return fail(done.error());
        }
    }
    out.flush();
    return ScriptEnd::Finished;
}

}  // namespace engine::app
