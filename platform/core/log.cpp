/*
 * Keeps log lines in one shared state that the functions here read or change. A line goes through
 * write, which stores it, appends it to the open file if there is one, and echoes warnings and
 * errors to stderr. The queries look only at the stored lines, so they miss what was trimmed or
 * cleared.
 */
#include "platform/core/log.h"

#include <cstdio>

namespace engine::log {
namespace {

constexpr std::size_t kKeptLines = 4000;

struct LogState {
    std::vector<Line> lines;
    std::FILE* file = nullptr;
    bool echo = true;
};

// Built on first use, so logging works even during static initialisation.
LogState& state() {
    static LogState instance;
    return instance;
}

}  // namespace

std::string_view levelName(Level level) {
    switch (level) {
        case Level::Info:
            return "info";
        case Level::Warning:
            return "warning";
        case Level::Error:
            return "error";
    }
    return "?";
}

void write(Level level, std::string_view module, std::string_view text) {
    LogState& s = state();
    // Drops the oldest quarter at once: at 4000 lines, 1000 go and 3000 stay, so the costly shift
    // comes once per 1000 writes.
    if (s.lines.size() >= kKeptLines) {
        s.lines.erase(s.lines.begin(), s.lines.begin() + kKeptLines / 4);
    }
    s.lines.push_back(Line{level, std::string(module), std::string(text)});
    const std::string formatted = fmt::format("{}: [{}] {}\n", levelName(level), module, text);
    if (s.file != nullptr) {
        std::fputs(formatted.c_str(), s.file);
        // Flushed per line, so the file is current even if the program dies.
        std::fflush(s.file);
    }
    if (s.echo && level != Level::Info) {
        std::fputs(formatted.c_str(), stderr);
    }
}

const std::vector<Line>& lines() {
    return state().lines;
}

std::size_t count(Level level) {
    std::size_t n = 0;
    for (const Line& line : state().lines) {
        n += line.level == level ? 1 : 0;
    }
    return n;
}

bool contains(Level level, std::string_view text) {
    for (const Line& line : state().lines) {
        if (line.level == level && line.text.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

void clear() {
    state().lines.clear();
}

bool openFile(const std::filesystem::path& path) {
    // On a failed open the file stays null, and write just skips it.
    closeFile();
    state().file = std::fopen(path.c_str(), "a");
    return state().file != nullptr;
}

void closeFile() {
    if (state().file != nullptr) {
        std::fclose(state().file);
        state().file = nullptr;
    }
}

void setEcho(bool on) {
    state().echo = on;
}

}  // namespace engine::log
