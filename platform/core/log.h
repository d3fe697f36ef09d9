// Debug log: info, warning and error lines with a module tag.
// Lines are kept in memory (the newest few thousand, for tests and the in-game console) and,
// once a file is set, appended to it. Everything runs on the main thread; nothing locks.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

namespace engine::log {

enum class Level { Info, Warning, Error };

struct Line {
    Level level;
    std::string module;  ///< subsystem tag, e.g. "store" or "Gamemanager"
    std::string text;
};

/// Writes one line. Also echoed to stderr for warnings and errors unless echo is off.
void write(Level level, std::string_view module, std::string_view text);

template <typename... Args>
void info(std::string_view module, fmt::format_string<Args...> format, Args&&... args) {
    write(Level::Info, module, fmt::format(format, std::forward<Args>(args)...));
}
template <typename... Args>
void warning(std::string_view module, fmt::format_string<Args...> format, Args&&... args) {
    write(Level::Warning, module, fmt::format(format, std::forward<Args>(args)...));
}
template <typename... Args>
void error(std::string_view module, fmt::format_string<Args...> format, Args&&... args) {
    write(Level::Error, module, fmt::format(format, std::forward<Args>(args)...));
}

/// The lines kept in memory, oldest first.
const std::vector<Line>& lines();
/// Number of kept lines of the given level.
std::size_t count(Level level);
/// True when a kept line of this level contains the text.
bool contains(Level level, std::string_view text);
void clear();

/// Appends every later line to this file (created if needed). Returns false when it cannot.
bool openFile(const std::filesystem::path& path);
void closeFile();

/// Whether warnings and errors are also printed to stderr (on by default).
void setEcho(bool on);

std::string_view levelName(Level level);

}  // namespace engine::log
